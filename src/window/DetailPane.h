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
class DetailPane {
public:
    enum class Kind { today, upcoming, promises, scope };

    static DetailPane today() { return DetailPane(Kind::today); }
    static DetailPane upcoming() { return DetailPane(Kind::upcoming); }
    static DetailPane promises() { return DetailPane(Kind::promises); }
    static DetailPane scope(ListScope scope) { return DetailPane(Kind::scope, std::move(scope)); }

    Kind kind() const { return m_kind; }
    /// The scope of a scope pane; none for the other cases.
    std::optional<ListScope> scope() const;
    /// The list's id when this is the page of a list; none otherwise.
    std::optional<QString> listID() const;

    QString key() const;
    /// The exact inverse of key(); none for any other text.
    static std::optional<DetailPane> fromKey(const QString& key);

    friend bool operator==(const DetailPane& a, const DetailPane& b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::scope || a.m_scope == b.m_scope);
    }

private:
    explicit DetailPane(Kind kind, ListScope scope = ListScope())
        : m_kind(kind)
        , m_scope(std::move(scope))
    {
    }

    Kind m_kind;
    ListScope m_scope; // only for Kind::scope
};

size_t qHash(const DetailPane& pane, size_t seed = 0) noexcept;

} // namespace velto
