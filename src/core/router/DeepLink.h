#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace velto {

/// A link on the application's URL scheme, read from its raw text.
///
/// QUrl lowercases the scheme and the host and repairs text that is no address at all, but the
/// links' rules compare scheme and host exactly, so links are read here instead: strictly, by the
/// generic URI syntax (RFC 3986), keeping the case of every part as written.
///
/// parse() refuses (gives none for) text longer than maxLength, text with any character outside
/// the printable ASCII characters that URIs allow (spaces, line breaks, control characters,
/// quotes, "<", ">", "{", "}", "|", "\", "^", "`" and every non-ASCII character), a missing or
/// malformed scheme, an authority holding anything but letters, digits, "-", ".", "_" and "~"
/// (no user, no port), "[" or "]" outside it, a second "#", a "%" not followed by two hex digits,
/// and percent escapes that do not decode to UTF-8.
struct DeepLink {
    /// The longest link read, in characters (all ASCII, so also bytes).
    static constexpr qsizetype maxLength = 4096;

    /// One query item: the name, and the value after the first "=" (none without "="); both
    /// percent-decoded ("+" stays "+").
    struct QueryItem {
        QString name;
        std::optional<QString> value;

        friend bool operator==(const QueryItem&, const QueryItem&) = default;
    };

    /// As written, before the first ":".
    QString scheme;
    /// As written, between "//" and the path; none without "//" or when empty.
    std::optional<QString> host;
    /// The path as written (still percent-encoded); empty when there is none.
    QString path;
    /// The query's items in order; none without "?".
    std::optional<std::vector<QueryItem>> queryItems;

    static std::optional<DeepLink> parse(QStringView text);

    /// The last component of the path, percent-decoded: trailing "/" are ignored; "/" for a path
    /// of slashes only; empty for no path.
    QString lastPathComponent() const;

    /// The value of the first query item named exactly `name`; none when there is no query, no
    /// such item, or it has no value.
    std::optional<QString> queryValue(QStringView name) const;

    friend bool operator==(const DeepLink&, const DeepLink&) = default;
};

} // namespace velto
