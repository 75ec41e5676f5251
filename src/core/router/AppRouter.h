#pragma once

#include "core/scopes/ListScope.h"

#include <QObject>
#include <QString>

#include <optional>

namespace velto {

/// The one pending navigation request. Links on the application's URL scheme (other than the
/// sign-in return), the settings sheet, the list-sharing sheet and the shortcuts set it; only the
/// main window reads it, carries it out and sets it back to none. A request made while no main
/// window is shown (signed out, still starting) waits, and a later one replaces it.
/// Lives on the GUI thread.
class AppRouter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
public:
    /// A navigation request: which page or sheet the main window should show.
    class Request {
    public:
        enum class Kind {
            list,        ///< the page of a smart list or list
            todo,        ///< a to-do in the inspector
            people,      ///< the people sheet, with an invitation when given
            newTodo,     ///< the quick-add sheet
            search,      ///< the search field
            today,       ///< the Today page
            upcoming,    ///< the Upcoming page
            promises,    ///< the promises page
            importTodos, ///< close the settings sheet and open the import sheet
        };

        static Request list(ListScope scope);
        static Request todo(QString id);
        static Request people(std::optional<QString> invite = std::nullopt);
        static Request newTodo() { return Request(Kind::newTodo); }
        static Request search() { return Request(Kind::search); }
        static Request today() { return Request(Kind::today); }
        static Request upcoming() { return Request(Kind::upcoming); }
        static Request promises() { return Request(Kind::promises); }
        static Request importTodos() { return Request(Kind::importTodos); }

        Kind kind() const { return m_kind; }
        /// The scope of a `list` request; none for the other kinds.
        std::optional<ListScope> scope() const;
        /// The to-do's id of a `todo` request; none for the other kinds.
        std::optional<QString> todoID() const;
        /// The invitation code of a `people` request, when it has one.
        const std::optional<QString>& invite() const { return m_invite; }

        /// Same kind with equal payloads: scopes, to-do ids, or invitation codes (both none, or
        /// equal texts).
        friend bool operator==(const Request& a, const Request& b);

    private:
        explicit Request(Kind kind)
            : m_kind(kind)
        {
        }

        Kind m_kind;
        ListScope m_scope;
        QString m_todoID;
        std::optional<QString> m_invite;
    };

    /// The process's router, made on first use.
    static AppRouter& shared();

    explicit AppRouter(QObject* parent = nullptr);

    const std::optional<Request>& pending() const { return m_pending; }
    bool hasPending() const { return m_pending.has_value(); }
    /// Replaces the pending request (none clears it). Every call announces pendingChanged, so a
    /// reader sees each request made, also one equal to the last.
    void setPending(std::optional<Request> request);
    /// The pending request, which is cleared: what the main window calls to carry it out.
    std::optional<Request> takePending();

    /// Follows a link given as its raw text: sets the pending request for a recognised link on
    /// the scheme "veltotodo", does nothing for any other text (see request()).
    Q_INVOKABLE void open(const QString& link);

    /// The request a link asks for, or none. The link is read from its raw text (DeepLink): the
    /// scheme must be exactly "veltotodo" and the host, compared exactly, one of "new", "search",
    /// "today", "upcoming", "promises" (no more is read), "todo" (the last path component as the
    /// to-do's id, none when it is empty or "/"), "list" (the last path component through
    /// scope()), or "invite" (the people sheet with InviteCode::clean() of the first "code" query
    /// value; an unusable code still asks for the sheet, without a code). Text that DeepLink
    /// refuses (overlong, junk) gives none.
    static std::optional<Request> request(const QString& link);

    /// The scope a link's name stands for: the first smart list whose key equals `name` exactly,
    /// else the list with `name` as its id, unchanged.
    static ListScope scope(const QString& name);

Q_SIGNALS:
    void pendingChanged();

private:
    std::optional<Request> m_pending;
};

} // namespace velto
