#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

/// What a list page shows: one of the smart lists or one list of the person's. Its text key names
/// the page in the per-page settings and in deep links ("today", "from-email", "list-42").
class ListScope {
public:
    /// The cases in declaration order; the number of a case is part of its hash.
    enum class Kind {
        today,
        important,
        planned,
        all,
        completed,
        fromEmail,
        assigned,
        inbox,
        list,
    };

    static ListScope today() { return ListScope(Kind::today); }
    static ListScope important() { return ListScope(Kind::important); }
    static ListScope planned() { return ListScope(Kind::planned); }
    static ListScope all() { return ListScope(Kind::all); }
    static ListScope completed() { return ListScope(Kind::completed); }
    static ListScope fromEmail() { return ListScope(Kind::fromEmail); }
    static ListScope assigned() { return ListScope(Kind::assigned); }
    static ListScope inbox() { return ListScope(Kind::inbox); }
    /// The page of the list with id `listID` (compared as exact text).
    static ListScope list(QString listID) { return ListScope(Kind::list, std::move(listID)); }

    /// The smart-list page of `kind`; `Kind::list` gives the list with an empty id.
    explicit ListScope(Kind kind = Kind::all, QString listID = {});

    Kind kind() const { return m_kind; }
    bool isList() const { return m_kind == Kind::list; }
    /// The list's id for a list scope; nothing for a smart list.
    std::optional<QString> listID() const;

    /// The text key: "today", "important", "planned", "all", "completed", "from-email",
    /// "assigned", "inbox", or "list-" followed by the list's id unchanged.
    QString key() const;
    /// The page's identity, the same text as key().
    QString id() const { return key(); }

    /// The smart lists in sidebar order: today, important, planned, assigned, all, completed,
    /// from e-mail, inbox.
    static const std::vector<ListScope>& builtIn();
    /// The smart lists the person can hide: important, planned, assigned, all, completed, from
    /// e-mail.
    static const std::vector<ListScope>& hideable();

    /// The exact inverse of key(): a smart list's key, or "list-" followed by a non-empty id.
    /// Nothing for any other text (no trimming, capitals matter).
    static std::optional<ListScope> fromKey(const QString& key);
    /// The scope a deep link names: the first smart list of builtIn() whose key equals `name`
    /// exactly, else the list whose id is `name` unchanged (a leading "list-" is kept).
    static ListScope named(const QString& name);

    /// Same case, and for a list the same id. A list whose id reads like a smart list's key is
    /// still a list.
    friend bool operator==(const ListScope& a, const ListScope& b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::list || a.m_listID == b.m_listID);
    }

private:
    Kind m_kind;
    QString m_listID; // only for Kind::list
};

/// The case's number, then for a list its id: equal scopes hash alike.
size_t qHash(const ListScope& scope, size_t seed = 0) noexcept;

} // namespace velto

template <>
struct std::hash<velto::ListScope> {
    size_t operator()(const velto::ListScope& scope) const noexcept { return velto::qHash(scope); }
};
