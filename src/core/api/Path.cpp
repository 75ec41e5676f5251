/*
 * Builds request paths from parts and checks addresses that arrive in replies. A part takes its
 * wire form when it is made; appending it fills two parallel lists, one for sending and one with
 * values masked. A part that fails its check marks the whole path invalid.
 */
#include "core/api/Path.h"

#include "core/api/APIError.h"

namespace velto {

QString escapePathSegment(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

PathPart::PathPart(const char* literal)
{
    QString text = QString::fromUtf8(literal);
    Q_ASSERT_X(!text.contains(QLatin1Char('?')) && !text.contains(QLatin1Char('#')), "Path",
               "query items go through Path::query()");
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    m_text = std::move(text);
}

PathPart::PathPart(const QString& value)
    : m_text(escapePathSegment(value))
    // Dot segments would be removed while the address is resolved (and QUrl decodes "%2E" back to
    // "."), and an empty one would name the collection instead of one element.
    , m_valid(!value.isEmpty() && value != QLatin1String(".") && value != QLatin1String(".."))
    , m_value(true)
{
}

PathPart::PathPart(const FlexibleID& id)
    : PathPart(id.description())
{
}

Path::Path(std::initializer_list<PathPart> parts)
{
    for (const PathPart& part : parts)
        *this /= part;
}

Path& Path::operator/=(const PathPart& part)
{
    // Invalidity sticks: with an id of ".." between "api/tasks" and "steps", the later valid part
    // does not restore the path.
    m_valid = m_valid && part.m_valid;
    // A literal that was only slashes is empty by now and adds no segment, so no "//" appears.
    if (!part.m_text.isEmpty()) {
        m_segments.append(part.m_text);
        m_endpoint.append(part.m_value ? QStringLiteral("…") : part.m_text);
    }
    return *this;
}

Path& Path::query(const QString& key, const QString& value) &
{
    m_query.emplace_back(escapePathSegment(key), escapePathSegment(value));
    return *this;
}

Path Path::query(const QString& key, const QString& value) &&
{
    // Inside this body the object is an lvalue, so the call picks the & overload instead of
    // recursing.
    query(key, value);
    return std::move(*this);
}

QString Path::text() const
{
    QString out = m_segments.join(QLatin1Char('/'));
    for (std::size_t i = 0; i < m_query.size(); ++i) {
        out += QLatin1Char(i == 0 ? '?' : '&');
        out += m_query[i].first + QLatin1Char('=') + m_query[i].second;
    }
    return out;
}

QString Path::endpoint() const
{
    return m_endpoint.join(QLatin1Char('/'));
}

std::optional<QUrl> httpsAddress(const QString& text)
{
    // Strict parsing rejects malformed text that the default mode would try to repair.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl requireHttpsAddress(const QString& text)
{
    if (auto url = httpsAddress(text))
        return *url;
    throw APIError::badURL();
}

} // namespace velto
