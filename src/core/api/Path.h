#pragma once

// Request paths. A path is built from literal parts written in the code and from values (ids,
// codes, names). A value always becomes exactly one percent-escaped path segment, so no value can
// re-target a request: "/", "?", "#" and "%" are escaped, and the values that would still act as
// path syntax ("", ".", "..") make the path invalid, which fails the request before anything is sent.

#include "core/model/FlexibleID.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

/// One part of a Path; converts implicitly from each kind of part.
class PathPart {
public:
    /// Literal text written in the code, such as "api/tasks": taken as written, "/" separates
    /// segments, leading and trailing "/" are dropped. Never pass outside input as a literal.
    PathPart(const char* literal);
    /// A value: exactly one escaped segment.
    PathPart(const QString& value);
    PathPart(const FlexibleID& id);
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) PathPart(I value)
        : PathPart(QString::number(value))
    {
    }

private:
    friend class Path;
    QString m_text; // already in its wire form
    bool m_valid = true;
    bool m_value = false; // a value, not literal text of the code
};

/// A request path relative to the service's base address, with optional query items:
///
///     Path{"api/tasks", task.id, "steps"}                         // api/tasks/12/steps
///     Path{"api/commitments"}.query("status", "open")            // api/commitments?status=open
class Path {
public:
    Path() = default;
    Path(std::initializer_list<PathPart> parts);

    /// Appends one more part.
    Path& operator/=(const PathPart& part);
    friend Path operator/(Path path, const PathPart& part) { return path /= part; }

    /// Appends a query item; key and value are escaped.
    Path& query(const QString& key, const QString& value) &;
    Path query(const QString& key, const QString& value) &&;

    /// False when a value was empty, "." or "..": such a path is never sent.
    bool isValid() const { return m_valid; }
    /// The wire form, "api/tasks/a%2Fb?x=1"; without a leading "/".
    QString text() const;
    /// What the path names, for a log: its literal parts with each value as "…" and no query
    /// ("api/tasks/…/steps"), so no id, code or search word reaches the log.
    QString endpoint() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    QStringList m_segments;
    QStringList m_endpoint;
    std::vector<std::pair<QString, QString>> m_query;
    bool m_valid = true;
};

/// Escapes `value` as one path segment: every byte of its UTF-8 form other than letters, digits,
/// "-", ".", "_" and "~" is percent-encoded, so ordinary ids stay as they are.
QString escapePathSegment(const QString& value);

/// An address carried in a reply (a consent page, an import page, an invitation link) is used only
/// when it parses strictly as an absolute https address with a host.
std::optional<QUrl> httpsAddress(const QString& text);
/// As httpsAddress(), but fails with APIError::badURL() (500, "bad_url", "bad_url").
QUrl requireHttpsAddress(const QString& text);

} // namespace velto
