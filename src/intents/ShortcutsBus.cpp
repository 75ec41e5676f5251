/*
 * Serves the shortcuts over D-Bus by turning each incoming call into an intent and the intent's
 * outcome into a reply or a named error. registerOn() has to succeed before calls arrive, since
 * replies go out on the connection it stores. A slot that takes the message first checks its
 * arguments and the session, and may answer there. Otherwise it hands a coroutine to
 * answerLater(), which sends the one reply when the work ends. Intents report trouble by throwing,
 * and problemReply() translates that. The values such slots return are placeholders, because the
 * reply is marked as delayed.
 */
#include "intents/ShortcutsBus.h"

#include "core/async/Launch.h"
#include "core/bridge/OutsideID.h"
#include "core/dates/ServerDate.h"
#include "intents/IntentProblem.h"
#include "intents/ShortcutDialogs.h"
#include "intents/ShortcutIntents.h"
#include "platform/Calendar.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcShortcutsBus, "velto.shortcuts.bus")

namespace velto {

// Writes the list as one D-Bus structure of two strings, signature (ss). The extraction operator
// below has to read the fields in this same order.
QDBusArgument& operator<<(QDBusArgument& argument, const BusList& list)
{
    argument.beginStructure();
    argument << list.id << list.name;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusList& list)
{
    argument.beginStructure();
    argument >> list.id >> list.name;
    argument.endStructure();
    return argument;
}

namespace {

constexpr const char* invalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

QDBusMessage problemReply(const QDBusMessage& call, const IntentProblem& problem)
{
    // Starts as the general error, so the `failed` case needs no assignment. The two not-found
    // cases share one error name and differ only in the text sent with it.
    const char* name = ShortcutsBus::failedError;
    switch (problem.problem()) {
    case IntentProblem::Case::notSignedIn:
        name = ShortcutsBus::notSignedInError;
        break;
    case IntentProblem::Case::noSuchTodo:
    case IntentProblem::Case::noSuchList:
        name = ShortcutsBus::notFoundError;
        break;
    case IntentProblem::Case::failed:
        break;
    }
    return call.createErrorReply(QString::fromLatin1(name), problem.text());
}

// Runs `work` (which answers the call itself) after the slot returned, so the bus sees the call
// as answered later; a failure that escapes becomes the problem's error reply. With
// `lookForSession` (the application's session still being checked), a call without a stored
// session is answered NotSignedIn before `work` sends anything.
template <typename Work>
void answerLater(QDBusConnection connection, const QDBusMessage& message, bool lookForSession, Work work)
{
    // Stops Qt from sending the slot's return value as the reply, which would otherwise reach the
    // caller before the work is done.
    message.setDelayedReply(true);
    // The call and the work are kept by value, because the coroutine can outlive the slot and the
    // references the slot was given.
    launch([connection, call = message, lookForSession, work = std::move(work)]() mutable -> QCoro::Task<> {
        std::optional<QDBusMessage> reply;
        std::exception_ptr failure;
        try {
            // Throwing here takes the same way out as a failing intent, so the missing session is
            // also answered through problemReply().
            if (lookForSession && !co_await sessionStored())
                throw IntentProblem(IntentProblem::Case::notSignedIn);
            reply = co_await work(call);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            reply = problemReply(call, IntentProblem::from(failure));
        // By now `reply` holds a value: either `work` returned one or the failure branch filled it
        // in. Each path through the coroutine therefore sends exactly one message.
        connection.send(*reply);
    });
}

// Answers the call at once with InvalidArgs: an argument from outside was refused, nothing was sent.
void refuse(QDBusConnection& connection, const QDBusMessage& message, const QString& text)
{
    // The slot still returns an empty value after this. Without the delayed mark Qt would send
    // that as a second reply.
    message.setDelayedReply(true);
    connection.send(message.createErrorReply(QString::fromLatin1(invalidArgs), text));
}

} // namespace

ShortcutsBus::ShortcutsBus(QObject* parent)
    : QObject(parent)
    , m_connection(QString())
{
    // Qt has to know both types before it can marshal them: the list type is what Lists() returns
    // and wraps in a QVariant for its reply.
    qDBusRegisterMetaType<BusList>();
    qDBusRegisterMetaType<QList<BusList>>();
}

ShortcutsBus::~ShortcutsBus()
{
    // The connection is stored only after both registrations succeeded, so an object that never
    // got onto the bus has nothing to take back here.
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(QString::fromLatin1(objectPath));
        m_connection.unregisterService(QString::fromLatin1(serviceName));
    }
}

bool ShortcutsBus::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected()) {
        qCInfo(lcShortcutsBus) << "no session bus; the shortcuts are not offered there";
        return false;
    }
    // The object goes on before the name is taken, so whoever finds the service name also finds
    // the object. Only slots marked Q_SCRIPTABLE are exported.
    if (!connection.registerObject(QString::fromLatin1(objectPath), this,
                                   QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcShortcutsBus) << "the shortcuts object could not be registered";
        return false;
    }
    if (!connection.registerService(QString::fromLatin1(serviceName))) {
        qCWarning(lcShortcutsBus) << "the bus name is taken:" << connection.lastError().message();
        // Undoes the first step, since the destructor will not do it while m_connection is unset.
        connection.unregisterObject(QString::fromLatin1(objectPath));
        return false;
    }
    m_connection = connection;
    return true;
}

std::optional<QDateTime> ShortcutsBus::readDate(const QString& text, bool& ok)
{
    // With an empty text the result is also empty but `ok` stays true. Callers must look at `ok`
    // to tell "no date" from "unreadable date".
    ok = true;
    if (text.isEmpty())
        return std::nullopt;
    if (const auto exact = parseServerDate(text))
        return exact;
    // A wall-clock time is read as day and time apart and joined by the calendar, which knows what
    // to do with a time a clock change skips or repeats.
    const QStringList parts = text.split(QLatin1Char('T'));
    // "2024-05-02T09:00" splits into "2024-05-02" and "09:00". A bare "2024-05-02" gives a single
    // part and is refused.
    if (parts.size() == 2) {
        const QDate day = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
        QTime time = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("HH:mm:ss"));
        if (day.isValid() && time.isValid())
            return Calendar::current().atTime(day, time);
    }
    ok = false;
    return std::nullopt;
}

bool ShortcutsBus::sessionChecking() const
{
    // Without a session function this is false, and the call goes to the service without a look
    // for a stored session.
    return m_session && m_session() == Session::checking;
}

bool ShortcutsBus::refusedSignedOut(const QDBusMessage& message)
{
    // Only a definite signedOut is refused here. While the state is `checking` the call goes on,
    // and answerLater() looks for a stored session.
    if (!m_session || m_session() != Session::signedOut)
        return false;
    message.setDelayedReply(true);
    m_connection.send(problemReply(message, IntentProblem(IntentProblem::Case::notSignedIn)));
    return true;
}

QString ShortcutsBus::AddTodo(const QString& text, const QString& list, const QString& due,
                              const QString& remind, bool important, bool today, const QDBusMessage& message)
{
    // Arguments are checked before the session, so a malformed call gets InvalidArgs even when
    // nobody is signed in.
    if (!AddTodoIntent::hasTitle(text)) {
        refuse(m_connection, message, AddTodoIntent::noTitleText());
        return {};
    }
    if (!AddTodoIntent::titleFits(text)) {
        refuse(m_connection, message, AddTodoIntent::titleTooLongText());
        return {};
    }
    AddTodoIntent intent;
    intent.text = text;
    if (!list.isEmpty()) {
        if (!isOutsideID(list)) {
            refuse(m_connection, message, QStringLiteral("Not a list id."));
            return {};
        }
        // Only the id is known from the call, so the name is left empty.
        intent.list = ListEntity{list, QString()};
    }
    bool dueOK = true;
    bool remindOK = true;
    // Each date has its own flag, because readDate() resets the flag to true at its start and a
    // shared one would lose a failure of the first date.
    intent.due = readDate(due, dueOK);
    intent.remind = readDate(remind, remindOK);
    if (!dueOK || !remindOK) {
        refuse(m_connection, message, QStringLiteral("A date must read like 2024-05-02T09:00."));
        return {};
    }
    intent.important = important;
    intent.today = today;
    if (refusedSignedOut(message))
        return {};
    answerLater(m_connection, message, sessionChecking(), [intent](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
        const QString dialog = co_await AddTodoIntent::perform(intent);
        co_return call.createReply(dialog);
    });
    return {};
}

QStringList ShortcutsBus::TodayTodos(const QDBusMessage& message, QString&)
{
    if (refusedSignedOut(message))
        return {};
    answerLater(m_connection, message, sessionChecking(), [](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
        const TitlesAnswer answer = co_await TodayTodosIntent::perform();
        // The two entries become two output arguments of the reply: the titles, then the dialog
        // that the slot's unused reference parameter stands for.
        co_return call.createReply(QVariantList{answer.titles, answer.dialog});
    });
    return {};
}

QStringList ShortcutsBus::ImportantTodos(const QDBusMessage& message, QString&)
{
    if (refusedSignedOut(message))
        return {};
    answerLater(m_connection, message, sessionChecking(), [](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
        const TitlesAnswer answer = co_await ImportantTodosIntent::perform();
        co_return call.createReply(QVariantList{answer.titles, answer.dialog});
    });
    return {};
}

void ShortcutsBus::OpenList(const QString& id, const QDBusMessage& message)
{
    if (!isOutsideID(id)) {
        refuse(m_connection, message, QStringLiteral("Not a list id."));
        return;
    }
    const ListEntity list{id, QString()};
    // Signed out is no error for this method. The reply is not delayed on this path, so Qt answers
    // the call itself when the slot returns.
    if (m_session && m_session() == Session::signedOut) {
        Q_EMIT activationRequested();
        OpenListIntent::perform(list);
        return;
    }
    // Passes false for `lookForSession`, as a missing session must not turn into NotSignedIn here.
    // The work makes that check itself.
    answerLater(m_connection, message, false,
                [self = QPointer<ShortcutsBus>(this), list,
                 checking = sessionChecking()](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
                    // Nobody's lists to look in yet: the page waits for the sign-in.
                    if (!checking || co_await sessionStored())
                        co_await OpenListIntent::requireKnown(list.id);
                    // Comes after requireKnown(), which leaves by an exception for an unknown
                    // list, so the window is not brought forward for it.
                    if (self)
                        Q_EMIT self->activationRequested();
                    OpenListIntent::perform(list);
                    co_return call.createReply();
                });
}

void ShortcutsBus::OpenToday()
{
    // Nothing is awaited and no message is taken, so Qt sends the empty reply once the slot
    // returns.
    Q_EMIT activationRequested();
    OpenTodayIntent::perform();
}

QList<BusList> ShortcutsBus::Lists(const QString& matching, const QDBusMessage& message)
{
    if (refusedSignedOut(message))
        return {};
    answerLater(m_connection, message, sessionChecking(), [matching](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
        std::vector<ListEntity> found = co_await ListQuery::suggestedEntities();
        // Filtering uses the names as the query gave them. The conversion to shown names follows
        // only when the reply is built.
        if (!matching.isEmpty())
            found = ListQuery::matching(found, matching);
        QList<BusList> lists;
        for (const ListEntity& entity : found)
            lists.append({entity.id, ShortcutDialogs::shownListName(entity.name)});
        co_return call.createReply(QVariant::fromValue(lists));
    });
    return {};
}

void ShortcutsBus::CompleteTodo(const QString& id, const QDBusMessage& message)
{
    if (!isOutsideID(id)) {
        refuse(m_connection, message, QStringLiteral("Not a to-do id."));
        return;
    }
    if (refusedSignedOut(message))
        return;
    answerLater(m_connection, message, sessionChecking(), [id](const QDBusMessage& call) -> QCoro::Task<QDBusMessage> {
        const CompleteTodoIntent::Answer answer = co_await CompleteTodoIntent::perform(id);
        // A completion that was not taken comes back as an answer, not as an exception. Throwing
        // its problem lets answerLater() send the error reply.
        if (const std::optional<IntentProblem> problem = CompleteTodoIntent::problemOf(answer))
            throw *problem;
        co_return call.createReply();
    });
}

} // namespace velto
