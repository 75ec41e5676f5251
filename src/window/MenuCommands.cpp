/*
 * Serves a fixed table of commands to the menu bar and turns a chosen command's id into a signal
 * on an event object. The list and the lookups by id read the same table, while trigger() keeps
 * its own chain of ids, so a new command has to be added to both. The import entry stands apart:
 * whether it is available comes from the sources given to setImportSources(), and its request goes
 * to the router instead.
 */
#include "window/MenuCommands.h"

#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "platform/AppEvents.h"
#include "stores/TodoStore.h"

#include <QKeySequence>
#include <QVariantMap>

namespace velto {

// The event object is held as a raw pointer and is not owned, so one passed in must outlive this
// object.
MenuCommands::MenuCommands(AppEvents* events, QObject* parent)
    : QObject(parent)
    , m_events(events ? events : &AppEvents::shared())
{
}

MenuCommands::~MenuCommands() = default;

std::vector<MenuCommands::Command> MenuCommands::all()
{
    // Ctrl stands in for the Command key. "Settings…" ends with the one ellipsis character.
    return {
        {QStringLiteral("newTodo"), tr("New To-Do"), QStringLiteral("Ctrl+N"), Menu::file,
         QStringLiteral("velto.mac.newTodo")},
        {QStringLiteral("settings"), tr("Settings\u2026"), QStringLiteral("Ctrl+,"), Menu::file,
         QStringLiteral("velto.mac.settings")},
        {QStringLiteral("find"), tr("Find To-Dos"), QStringLiteral("Ctrl+F"), Menu::edit,
         QStringLiteral("velto.mac.find")},
        {QStringLiteral("refresh"), tr("Refresh"), QStringLiteral("Ctrl+R"), Menu::view,
         QStringLiteral("velto.mac.refresh")},
    };
}

QVariantList MenuCommands::commandList() const
{
    QVariantList out;
    for (const Command& command : all()) {
        QVariantMap map;
        map.insert(QStringLiteral("id"), command.id);
        map.insert(QStringLiteral("title"), command.title);
        map.insert(QStringLiteral("shortcut"), command.shortcut);
        // The enum travels as a plain number: file is 0, edit 1, view 2. Reordering Menu changes
        // what the views receive.
        map.insert(QStringLiteral("menu"), int(command.menu));
        out.push_back(map);
    }
    return out;
}

QString MenuCommands::title(const QString& id) const
{
    for (const Command& command : all()) {
        if (command.id == id)
            return command.title;
    }
    return {};
}

QString MenuCommands::shortcut(const QString& id) const
{
    for (const Command& command : all()) {
        if (command.id == id)
            return command.shortcut;
    }
    return {};
}

QString MenuCommands::shortcutText(const QVariant& shortcut)
{
    QKeySequence sequence;
    // Switches on the exact stored type, since a QVariant converts freely between text, numbers
    // and key sequences.
    switch (shortcut.typeId()) {
    case QMetaType::QKeySequence:
        sequence = shortcut.value<QKeySequence>();
        break;
    case QMetaType::QString:
        // Portable text is read the same way on every platform, so "Ctrl+N" parses whatever the
        // desktop's own notation.
        sequence = QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
        // A standard key (StandardKey.Quit) arrives as its enumerator's value.
        sequence = QKeySequence(QKeySequence::StandardKey(shortcut.toInt()));
        break;
    default:
        return {};
    }
    // An unknown key name parses to Qt::Key_unknown, which must not show as a stray symbol.
    for (int i = 0; i < sequence.count(); ++i) {
        if (sequence[i].key() == Qt::Key_unknown)
            return {};
    }
    // An empty sequence skips the loop and comes out as empty text.
    return sequence.toString(QKeySequence::NativeText);
}

void MenuCommands::trigger(const QString& id)
{
    if (id == QLatin1String("newTodo"))
        Q_EMIT m_events->newTodoRequested();
    else if (id == QLatin1String("settings"))
        Q_EMIT m_events->settingsRequested();
    else if (id == QLatin1String("refresh"))
        Q_EMIT m_events->refreshRequested();
    else if (id == QLatin1String("find"))
        Q_EMIT m_events->findRequested();
}

void MenuCommands::setImportSources(SessionStore* session, TodoStore* todo, AppRouter* router)
{
    // Drops the old connections first; otherwise a second call with the same session would
    // announce each change twice.
    for (const QMetaObject::Connection& c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    m_session = session;
    m_todo = todo;
    m_router = router;
    // The session and the store are watched because importAvailable() reads both. The router
    // isn't, as it plays no part in that answer.
    if (m_session)
        m_watches << connect(m_session, &SessionStore::phaseChanged, this,
                             &MenuCommands::importAvailableChanged);
    if (m_todo)
        m_watches << connect(m_todo, &TodoStore::featuresChanged, this,
                             &MenuCommands::importAvailableChanged);
    // Sent without comparing old and new answers, so bindings read again after every call.
    Q_EMIT importAvailableChanged();
}

QString MenuCommands::importTitle()
{
    return tr("Import To-Dos\u2026");
}

bool MenuCommands::importAvailable() const
{
    // The sources are QPointers, so one that has been destroyed reads as null and the answer
    // becomes false.
    return m_session && m_session->phase().isSignedIn() && m_todo &&
           m_todo->features().contains(QStringLiteral("import_microsoft"));
}

void MenuCommands::importTodos()
{
    // Availability is checked again at the moment of the call, and the router separately, since
    // importAvailable() can be true without one.
    if (importAvailable() && m_router)
        m_router->setPending(AppRouter::Request::importTodos());
}

} // namespace velto
