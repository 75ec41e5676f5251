/*
 * Converts a detail pane to and from its text key, and hashes it. The three fixed pages have plain
 * words as keys, while a scope page puts a prefix before the key that ListScope makes and reads
 * back.
 */
#include "window/DetailPane.h"

#include <QHashFunctions>

namespace velto {

namespace {
const QString scopePrefix = QStringLiteral("scope:");
}

std::optional<ListScope> DetailPane::scope() const
{
    if (m_kind != Kind::scope)
        return std::nullopt;
    return m_scope;
}

std::optional<QString> DetailPane::listID() const
{
    // The other kinds hold a default-built scope that must not be read as a list.
    if (m_kind != Kind::scope)
        return std::nullopt;
    return m_scope.listID();
}

QString DetailPane::key() const
{
    switch (m_kind) {
    case Kind::today:
        return QStringLiteral("today");
    case Kind::upcoming:
        return QStringLiteral("upcoming");
    case Kind::promises:
        return QStringLiteral("promises");
    case Kind::scope:
        break;
    }
    return scopePrefix + m_scope.key();
}

std::optional<DetailPane> DetailPane::fromKey(const QString& key)
{
    if (key == QLatin1String("today"))
        return today();
    if (key == QLatin1String("upcoming"))
        return upcoming();
    if (key == QLatin1String("promises"))
        return promises();
    // For "scope:list-42" the prefix is cut off and "list-42" goes to ListScope::fromKey(), whose
    // refusal makes this fail too.
    if (!key.startsWith(scopePrefix))
        return std::nullopt;
    const std::optional<ListScope> scope = ListScope::fromKey(key.mid(scopePrefix.size()));
    if (!scope)
        return std::nullopt;
    return DetailPane::scope(*scope);
}

size_t qHash(const DetailPane& pane, size_t seed) noexcept
{
    const size_t kind = static_cast<size_t>(pane.kind());
    // The scope is mixed in only where operator== compares it, so equal panes hash alike.
    if (const auto scope = pane.scope())
        return qHashMulti(seed, kind, qHash(*scope));
    return qHashMulti(seed, kind);
}

} // namespace velto
