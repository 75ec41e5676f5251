#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <vector>

namespace velto {

class AppEvents;
class AppRouter;
class SessionStore;
class TodoStore;

/// The application's four menu commands and their shortcuts. Each only posts its notification
/// (an AppEvents signal); the main window, when one is shown, turns it into an action. So the
/// commands need no reference to a window and do nothing while none is shown.
class MenuCommands : public QObject {
    Q_OBJECT
    /// The commands as maps for the menu bar: id, title, shortcut, menu.
    Q_PROPERTY(QVariantList commands READ commandList CONSTANT)
    /// "Import To-Dos…", next to Settings…: asks the router for the import sheet.
    Q_PROPERTY(QString importTitle READ importTitle CONSTANT)
    /// Signed in, and the account's features include "import_microsoft".
    Q_PROPERTY(bool importAvailable READ importAvailable NOTIFY importAvailableChanged)

public:
    /// The menu a command sits in.
    enum class Menu { file, edit, view };

    struct Command {
        /// "newTodo", "settings", "refresh", "find".
        QString id;
        /// The localised title ("New To-Do", "Settings…", "Refresh", "Find To-Dos").
        QString title;
        /// The shortcut in portable text: Ctrl and one character.
        QString shortcut;
        Menu menu = Menu::file;
        /// The notification the command posts ("velto.mac.newTodo", …).
        QString notification;

        friend bool operator==(const Command&, const Command&) = default;
    };

    /// Commands post on `events` (AppEvents::shared() when null).
    explicit MenuCommands(AppEvents* events = nullptr, QObject* parent = nullptr);
    ~MenuCommands() override;

    /// The four commands in menu order: New To-Do and Settings… (File), Find To-Dos (Edit),
    /// Refresh (View).
    static std::vector<Command> all();

    QVariantList commandList() const;
    /// The command's title and shortcut; empty for an unknown id.
    Q_INVOKABLE QString title(const QString& id) const;
    Q_INVOKABLE QString shortcut(const QString& id) const;

    /// A menu entry's shortcut as the desktop writes it ("Ctrl+N"): from portable text, a key
    /// sequence or a standard key (an action's `shortcut`); empty for none or one not understood.
    Q_INVOKABLE static QString shortcutText(const QVariant& shortcut);

    /// Posts the command's notification; nothing for an unknown id.
    Q_INVOKABLE void trigger(const QString& id);

    /// What the import command reads: the session, the store's features, and the router it asks.
    void setImportSources(SessionStore* session, TodoStore* todo, AppRouter* router);
    static QString importTitle();
    bool importAvailable() const;
    /// Makes the router's import request while the command is available; otherwise nothing.
    Q_INVOKABLE void importTodos();

Q_SIGNALS:
    void importAvailableChanged();

private:
    AppEvents* m_events;
    QPointer<SessionStore> m_session;
    QPointer<TodoStore> m_todo;
    QPointer<AppRouter> m_router;
    QList<QMetaObject::Connection> m_watches;
};

} // namespace velto
