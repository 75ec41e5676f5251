/*
 * Translates between scopes and their text keys, with smartKey() as the one source of the smart
 * lists' names. key() writes from it, while fromKey() and named() find a scope by comparing the
 * text with the key of each scope in builtIn(). A smart list missing from builtIn() could
 * therefore be written but not read back.
 */
#include "core/scopes/ListScope.h"

namespace velto {

namespace {

const QLatin1String listPrefix("list-");

// Gives null for a list, whose key depends on its id; key() handles that case before calling.
const char* smartKey(ListScope::Kind kind)
{
    switch (kind) {
    case ListScope::Kind::today:
        return "today";
    case ListScope::Kind::important:
        return "important";
    case ListScope::Kind::planned:
        return "planned";
    case ListScope::Kind::all:
        return "all";
    case ListScope::Kind::completed:
        return "completed";
    case ListScope::Kind::fromEmail:
        return "from-email";
    case ListScope::Kind::assigned:
        return "assigned";
    case ListScope::Kind::inbox:
        return "inbox";
    case ListScope::Kind::list:
        break;
    }
    return nullptr;
}

} // namespace

ListScope::ListScope(Kind kind, QString listID)
    : m_kind(kind)
    , m_listID(kind == Kind::list ? std::move(listID) : QString())
{
}

std::optional<QString> ListScope::listID() const
{
    if (m_kind != Kind::list)
        return std::nullopt;
    return m_listID;
}

QString ListScope::key() const
{
    if (m_kind == Kind::list)
        return listPrefix + m_listID;
    return QString::fromLatin1(smartKey(m_kind));
}

const std::vector<ListScope>& ListScope::builtIn()
{
    static const std::vector<ListScope> scopes = {today(),          important(), planned(),   assigned(),
                                                  ListScope::all(), completed(), fromEmail(), inbox()};
    return scopes;
}

const std::vector<ListScope>& ListScope::hideable()
{
    static const std::vector<ListScope> scopes = {important(),      planned(),   assigned(),
                                                  ListScope::all(), completed(), fromEmail()};
    return scopes;
}

std::optional<ListScope> ListScope::fromKey(const QString& key)
{
    for (const ListScope& scope : builtIn()) {
        if (key == QLatin1String(smartKey(scope.kind())))
            return scope;
    }
    // The size test refuses a bare "list-", which would name a list with an empty id.
    if (key.startsWith(listPrefix) && key.size() > listPrefix.size())
        return list(key.mid(listPrefix.size()));
    return std::nullopt;
}

ListScope ListScope::named(const QString& name)
{
    for (const ListScope& scope : builtIn()) {
        if (name == QLatin1String(smartKey(scope.kind())))
            return scope;
    }
    // The prefix is not stripped: "list-42" becomes the list with id "list-42", whose key() is
    // "list-list-42", whereas fromKey() would give id "42".
    return list(name);
}

size_t qHash(const ListScope& scope, size_t seed) noexcept
{
    seed = qHashMulti(seed, int(scope.kind()));
    // The id is hashed under the same condition as operator== compares it, which keeps equal
    // scopes on equal hashes.
    if (scope.isList())
        seed = qHash(scope.listID().value_or(QString()), seed);
    return seed;
}

} // namespace velto
