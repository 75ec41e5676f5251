/*
 * Narrows a pasted text to one candidate by successive cuts, then accepts it only when its length
 * and every character fit; a text that fails gives none.
 */
#include "core/router/InviteCode.h"

namespace velto::InviteCode {

namespace {

bool isCodeChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-';
}

} // namespace

std::optional<QString> clean(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // The view points into `trimmed`, so the cuts copy nothing and `trimmed` must outlive it.
    QStringView candidate(trimmed);
    // A "#" wins over "code=": "code=abc#xyz" leaves "xyz", which the length check then refuses.
    if (const qsizetype hash = candidate.lastIndexOf(u'#'); hash >= 0)
        candidate = candidate.mid(hash + 1);
    else if (const qsizetype code = candidate.lastIndexOf(u"code="); code >= 0)
        candidate = candidate.mid(code + 5);
    if (const qsizetype amp = candidate.indexOf(u'&'); amp >= 0)
        candidate = candidate.left(amp);

    if (candidate.size() < minLength || candidate.size() > maxLength)
        return std::nullopt;
    for (const QChar c : candidate) {
        if (!isCodeChar(c))
            return std::nullopt;
    }
    return candidate.toString();
}

} // namespace velto::InviteCode
