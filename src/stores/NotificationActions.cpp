#include "stores/NotificationActions.h"

#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"
#include "core/dates/ServerDate.h"
#include "core/settings/AppSettings.h"
#include "platform/AppEvents.h"
#include "platform/Calendar.h"
#include "stores/AssignmentNotice.h"
#include "stores/ReminderEngine.h"
#include "stores/StoreLog.h"

#include <QPointer>

namespace velto {

namespace {

/// Tomorrow at `time` in `calendar`, seen from `now`: the next existing time in a gap, the first
/// of a repeated time; tomorrow's start (else `now`) when even that cannot be had.
QDateTime tomorrowAt(const Calendar& calendar, const QDateTime& now, QTime time)
{
    const QDate tomorrow = calendar.dateOf(now).addDays(1);
    QDateTime at = calendar.atTime(tomorrow, time);
    if (!at.isValid())
        at = calendar.startOfDay(tomorrow);
    return at.isValid() ? at : now;
}

QCoro::Task<std::vector<TodoTask>> openTasksOrNone()
{
    try {
        co_return co_await TodoAPI::openTasks();
    } catch (...) {
        qCInfo(lcReminders) << "The open to-dos could not be loaded:" << currentFailure();
        co_return std::vector<TodoTask>{};
    }
}

/// False when the change was not saved.
QCoro::Task<bool> patchIgnoringFailure(QString id, Json fields)
{
    try {
        co_await TodoAPI::patch(std::move(id), std::move(fields));
        co_return true;
    } catch (...) {
        qCInfo(lcReminders) << "A change from a notification was not saved:" << currentFailure();
        co_return false;
    }
}

/// One field of a to-do change; built outside the coroutines (g++ 12 cannot keep braced JSON
/// initialisers in a coroutine frame).
Json field(const char* key, Json value)
{
    Json out = Json::object();
    out[key] = std::move(value);
    return out;
}

/// Carries the action out; false when the service did not take it (the notice then stays, so the
/// person can try again).
QCoro::Task<bool> carryOut(const QString& action, const QString& kind, const QString& id, Clock& clock,
                           AppSettings::PlanTime planTime)
{
    if (id.isEmpty())
        co_return true;
    if (action == ReminderEngine::doneAction) {
        if (kind == QLatin1String("promise")) {
            try {
                co_await TodoAPI::fulfillPromise(id);
            } catch (...) {
                qCInfo(lcReminders) << "A promise was not marked kept from its notification:"
                                    << currentFailure();
                co_return false;
            }
            co_return true;
        }
        Json fields = field("completed", true);
        const bool saved = co_await patchIgnoringFailure(id, std::move(fields));
        co_return saved;
    }
    if (kind != QLatin1String("task"))
        co_return true; // the service cannot move a promise
    const QDateTime now = clock.currentDateTime();
    if (action == ReminderEngine::inOneHourAction) {
        Json fields = field("reminder_at", TaskFields::date(now.addSecs(3600)));
        const bool saved = co_await patchIgnoringFailure(id, std::move(fields));
        co_return saved;
    }
    if (action != ReminderEngine::tomorrowAction)
        co_return true;

    const Calendar calendar = Calendar::current();
    const QDateTime reminder = tomorrowAt(calendar, now, QTime(planTime.hour, planTime.minute, 0));
    Json fields = field("reminder_at", TaskFields::date(reminder));
    const std::vector<TodoTask> open = co_await openTasksOrNone();
    const auto it =
        std::find_if(open.begin(), open.end(), [&](const TodoTask& t) { return t.id.value == id; });
    if (it != open.end()) {
        const std::optional<QDateTime> due = parseServerDate(it->due_at);
        if (due && *due < reminder) {
            // Tomorrow at five, but never before the new reminder (a plan time of 17:00 or later).
            QDateTime newDue = tomorrowAt(calendar, now, QTime(17, 0, 0));
            if (newDue < reminder)
                newDue = reminder;
            fields["due_at"] = TaskFields::date(newDue);
        }
    }
    const bool saved = co_await patchIgnoringFailure(id, std::move(fields));
    co_return saved;
}

} // namespace

QCoro::Task<> NotificationActions::handle(ReminderEngine& engine, NotificationResponse response)
{
    QPointer<ReminderEngine> self(&engine);
    const std::uint64_t generation = engine.generation();
    const QString kind = response.userInfo.value(QStringLiteral("kind"));
    const QString id = response.userInfo.value(QStringLiteral("id"));
    const bool ran =
        co_await carryOut(response.actionID, kind, id, engine.clock(), AppSettings::storedPlanTime());
    // Handled: the notice goes (critical ones never expire by themselves). Also after a plain
    // click, which a server may leave showing.
    if (self && ran && self->generation() == generation)
        self->withdraw(response.requestID);
    if (self)
        co_await BackgroundRefresh::syncAndReschedule(*self, generation);
    Q_EMIT AppEvents::shared().veltoDataChanged();
}

QCoro::Task<> BackgroundRefresh::syncAndReschedule(ReminderEngine& engine, std::uint64_t generation)
{
    QPointer<ReminderEngine> self(&engine);
    std::vector<TodoTask> tasks;
    try {
        tasks = co_await TodoAPI::openTasks();
    } catch (...) {
        qCInfo(lcReminders) << "The open to-dos could not be loaded:" << currentFailure();
        co_return; // the notifications stay as they are
    }
    if (!self)
        co_return;
    SharedPromises promises = self->sharedPromises();
    try {
        promises = std::make_shared<const std::vector<Promise>>(co_await TodoAPI::openPromises());
    } catch (...) {
        qCInfo(lcReminders) << "The promises could not be loaded:" << currentFailure();
        // Planning with none would drop every promise's notification until the next refresh: the
        // last known ones (taken above) stay.
    }
    if (!self)
        co_return;

    const bool anyAssigned =
        std::any_of(tasks.begin(), tasks.end(), [](const TodoTask& t) { return t.assigned_by.has_value(); });
    if (anyAssigned) {
        std::optional<TodoAPI::Lists> lists;
        try {
            lists = co_await TodoAPI::lists();
        } catch (...) {
            qCInfo(lcReminders) << "The lists could not be loaded:" << currentFailure();
        }
        if (!self)
            co_return;
        if (lists && lists->me) {
            // Only the account that was signed in when the action came is told anything.
            AssignmentNotice::Announce announce = [self, generation](const TodoTask& task,
                                                                     const std::optional<QString>& by) {
                if (self && self->generation() == generation)
                    return self->announceAssigned(task, by);
                return QCoro::Task<>([]() -> QCoro::Task<> { co_return; }());
            };
            const QString me = *lists->me;
            co_await AssignmentNotice::check(tasks, me, lists->people, std::move(announce));
        }
        if (!self)
            co_return;
    }
    const AppSettings::PlanTime at = AppSettings::storedPlanTime();
    co_await self->applyIn(generation, ReminderEngine::share(std::move(tasks)), std::move(promises), at.hour,
                           at.minute);
}

} // namespace velto
