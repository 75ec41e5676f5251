#pragma once

#include "core/scopes/ListScope.h"

#include <QString>

#include <optional>

namespace velto {

/// The page shown in the main window's detail column: Today, Upcoming, Promises, or the page of a
/// smart list or list. Equal when the same case with equal scopes.
///
/// Views name a pane by its key: "today", "upcoming", "promises", or "scope:" followed by the
/// scope's key ("scope:important", "scope:list-42").
class MacPane {
public:
    enum class Kind { today, upcoming, promises, scope };

    static MacPane today() { return MacPane(Kind::today); }
    static MacPane upcoming() { return MacPane(Kind::upcoming); }
    static MacPane promises() { return MacPane(Kind::promises); }
    static MacPane scope(ListScope scope) { return MacPane(Kind::scope, std::move(scope)); }

    Kind kind() const { return m_kind; }
    /// The scope of a scope pane; none for the other cases.
    std::optional<ListScope> scope() const;
    /// The list's id when this is the page of a list; none otherwise.
    std::optional<QString> listID() const;

    QString key() const;
    /// The exact inverse of key(); none for any other text.
    static std::optional<MacPane> fromKey(const QString& key);

    friend bool operator==(const MacPane& a, const MacPane& b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::scope || a.m_scope == b.m_scope);
    }

private:
    explicit MacPane(Kind kind, ListScope scope = ListScope())
        : m_kind(kind)
        , m_scope(std::move(scope))
    {
    }

    Kind m_kind;
    ListScope m_scope; // only for Kind::scope
};

size_t qHash(const MacPane& pane, size_t seed = 0) noexcept;

} // namespace velto
