/*
 * Splits a link's raw text into scheme, host, path and query items, refusing the whole text when a
 * part is malformed. parse() cuts the parts apart first, checks their characters next and decodes
 * escapes last, so an escaped delimiter stays data. The path is stored still encoded and decoded
 * by lastPathComponent(), while query items are stored decoded for queryValue() to search.
 */
#include "core/router/DeepLink.h"

#include <QByteArray>
#include <QStringDecoder>

namespace velto {

namespace {

// ASCII letters only, unlike QChar::isLetter(); percentDecoded() relies on accepted text being
// ASCII.
bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHex(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isUnreserved(QChar c)
{
    return isAlpha(c) || isDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

bool isSubDelim(QChar c)
{
    switch (c.unicode()) {
    case u'!':
    case u'$':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u';':
    case u'=':
        return true;
    default:
        return false;
    }
}

/// A path character other than "%" (RFC 3986 pchar without pct-encoded).
bool isPathChar(QChar c)
{
    return isUnreserved(c) || isSubDelim(c) || c == u':' || c == u'@';
}

/// Every "%" starts a valid escape, and every other character passes `allowed`.
template <typename Allowed>
bool wellFormed(QStringView text, Allowed allowed)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // The bounds test comes first so that a cut-off escape such as "%4" is refused without
            // reading past the end.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

/// Decodes percent escapes of well-formed text; none when the bytes are not UTF-8.
std::optional<QString> percentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    // Well-formed text is pure ASCII, so toLatin1() loses nothing. A "+" stays a plus and does not
    // become a space.
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toLatin1());
    // Stateless makes a sequence cut off at the end, such as "%C3" alone, an error instead of
    // bytes kept for a next call; "%C3%A9" decodes to one letter.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work on conversion to QString, so hasError() means something only after
    // this line.
    QString out = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<DeepLink> DeepLink::parse(QStringView text)
{
    if (text.size() > maxLength)
        return std::nullopt;

    // Scheme: a letter, then letters, digits, "+", "-" and ".", then ":".
    const qsizetype colon = text.indexOf(u':');
    // Covers a missing colon (-1) and an empty scheme (0), and keeps text[0] from being read in
    // empty text.
    if (colon <= 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return std::nullopt;
    }

    DeepLink link;
    link.scheme = text.left(colon).toString();
    QStringView rest = text.mid(colon + 1);

    // Fragment, then query: both end the part before them.
    QStringView fragment;
    bool hasFragment = false;
    // The fragment has to go first: in "a:b#c?d" the "?" belongs to the fragment and starts no
    // query. The fragment is checked below but not stored.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        fragment = rest.mid(hash + 1);
        rest = rest.left(hash);
        hasFragment = true;
    }
    QStringView query;
    bool hasQuery = false;
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
        hasQuery = true;
    }

    // Without "//" the rest is all path and the host stays unset.
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView authority = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QStringView() : rest.mid(slash);
        for (const QChar c : authority) {
            // Only unreserved characters pass, so user info, a port or an escape in the authority
            // refuses the link.
            if (!isUnreserved(c))
                return std::nullopt;
        }
        if (!authority.isEmpty())
            link.host = authority.toString();
    }

    const auto queryChar = [](QChar c) { return isPathChar(c) || c == u'/' || c == u'?'; };
    if (!wellFormed(rest, [](QChar c) { return isPathChar(c) || c == u'/'; }))
        return std::nullopt;
    if (hasQuery && !wellFormed(query, queryChar))
        return std::nullopt;
    if (hasFragment && !wellFormed(fragment, queryChar))
        return std::nullopt;
    link.path = rest.toString();

    // Every path segment must decode, so a link whose id is not text is refused as a whole.
    for (const QStringView segment : rest.split(u'/')) {
        if (!percentDecoded(segment))
            return std::nullopt;
    }

    if (hasQuery) {
        std::vector<QueryItem> items;
        // Splitting comes before decoding: "code=a%26b" is one item whose value is "a&b".
        for (const QStringView piece : query.split(u'&')) {
            QueryItem item;
            const qsizetype equals = piece.indexOf(u'=');
            const auto name = percentDecoded(equals < 0 ? piece : piece.left(equals));
            if (!name)
                return std::nullopt;
            item.name = *name;
            // Only the first "=" separates, so "code=a=b" has the value "a=b". A piece without "="
            // leaves the value at its default.
            if (equals >= 0) {
                const auto value = percentDecoded(piece.mid(equals + 1));
                if (!value)
                    return std::nullopt;
                item.value = *value;
            }
            items.push_back(std::move(item));
        }
        link.queryItems = std::move(items);
    }
    return link;
}

QString DeepLink::lastPathComponent() const
{
    QStringView trimmed(path);
    // Trailing slashes do not count: "/x/abc/" gives "abc", while a path of slashes alone gives
    // "/".
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return path.isEmpty() ? QString() : QStringLiteral("/");
    // Without a slash the index is -1, and the component starts at 0. The cut is made on the
    // encoded path, so "/a%2Fb" gives "a/b".
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    // parse() checked that every segment decodes.
    return percentDecoded(trimmed.mid(slash + 1)).value_or(QString());
}

std::optional<QString> DeepLink::queryValue(QStringView name) const
{
    if (!queryItems)
        return std::nullopt;
    for (const QueryItem& item : *queryItems) {
        // The first item with the name decides, even when a later one repeats it; names are
        // compared decoded and case-sensitively.
        if (item.name == name)
            return item.value;
    }
    return std::nullopt;
}

} // namespace velto
