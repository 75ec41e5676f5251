#pragma once

// Generated accounts and a timer shared by the benchmarks. Every figure is the median of several
// runs, printed next to a baseline measured in the same run, so the ratio holds on a busy machine.

#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/Promise.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"
#include "core/settings/AppSettings.h"
#include "stores/TodoStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velto::bench {

inline const char* const words[] = {"Buy",      "milk",    "call",   "Anna",    "about", "the",     "report",
                                    "book",     "flights", "review", "budget",  "send",  "invoice", "fix",
                                    "bike",     "plan",    "trip",   "café",    "water", "plants",  "renew",
                                    "passport", "prepare", "slides", "Meeting", "notes"};

inline QString sentence(QRandomGenerator& random, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(QString::fromUtf8(words[random.bounded(int(std::size(words)))]));
    return parts.join(QLatin1Char(' '));
}

inline QString stamp(const QDateTime& now, qint64 offsetMinutes)
{
    return isoFractional(now.addSecs(offsetMinutes * 60));
}

// What the service holds for one person, generated: the open and completed to-dos, their own
// lists and the lists others share with them, the people, categories, connected mailboxes, the
// promises the service found in sent mail, and the feature names.
struct Account {
    std::vector<TodoTask> tasks;
    std::vector<TodoTask> completed;
    std::vector<TaskList> lists;
    std::vector<TaskList> sharedLists;
    std::vector<Person> people;
    std::vector<TaskCategory> categories;
    std::vector<Mailbox> mailboxes;
    std::vector<Promise> promises;
    QString me = QStringLiteral("5");
    QStringList features;
};

// The account's proportions at `count` open to-dos (the 50k case: 60,000 to-dos, 50,000 open,
// 18 lists in the sidebar, 10,000 open to-dos with steps, 7,500 promises), the same at any count.
inline int completedCount(int count) { return count / 5; }
inline int promiseCount(int count) { return (count + completedCount(count)) / 8; }
inline constexpr int ownListCount = 15;
inline constexpr int sharedListCount = 3;

// A to-do mix like a busy account, as the service sends it: every id a number; a third dated
// around now, some reminders, a few in Today or important; most in one of the person's own lists,
// some in the lists others share (theirs, some assigned to the person), a tenth in none (the
// inbox); an eighth from e-mail with the assistant's fields; one in five with steps, one in ten
// with files, a quarter with a category; positions for most. The completed to-dos (a fifth as
// many) are the same mix. Seeded: the same count gives the same account, its dates relative to
// `now`.
inline Account generate(int count, const QDateTime& now)
{
    QRandomGenerator random(20240612);
    Account account;
    const QString me = account.me;
    account.people = {{FlexibleID(QStringLiteral("7")), QStringLiteral("Anna Berg"),
                       QStringLiteral("anna.berg@example.com"), true},
                      {FlexibleID(QStringLiteral("8")), QStringLiteral("Bo Lind"), QStringLiteral("bo.lind@example.com"),
                       true},
                      {FlexibleID(QStringLiteral("9")), QStringLiteral("Chris Moe"),
                       QStringLiteral("chris.moe@example.com"), false}};
    account.mailboxes = {{FlexibleID(QStringLiteral("1")), QStringLiteral("me@example.com"), QStringLiteral("Me"), true,
                          std::nullopt},
                         {FlexibleID(QStringLiteral("2")), QStringLiteral("me@work.example.com"),
                          QStringLiteral("Work"), false, std::nullopt}};
    account.features = {QStringLiteral("reorder"),      QStringLiteral("custom_repeat"),
                        QStringLiteral("categories"),   QStringLiteral("files"),
                        QStringLiteral("list_background"), QStringLiteral("steps_inline"),
                        QStringLiteral("team")};
    const char* const colors[] = {"#4A90D9", "#E5A33A", "#5BAA6B", "#C4544D", "#8E6BBF", "#3FA7A3"};
    for (int i = 0; i < ownListCount; ++i) {
        TaskList list;
        list.id = FlexibleID(QString::number(i + 1));
        list.name = (i % 4 == 0 ? QStringLiteral("📁 ") : QString()) + sentence(random, 2);
        list.color = QString::fromLatin1(colors[i % 6]);
        if (i % 3 == 0)
            list.group_name = i % 2 ? QStringLiteral("Work") : QStringLiteral("Home");
        list.position = i;
        list.owner_id = FlexibleID(me);
        // Two own lists the person shares with others.
        if (i == 2)
            list.member_ids = std::vector<FlexibleID>{FlexibleID(QStringLiteral("7"))};
        if (i == 5)
            list.member_ids = std::vector<FlexibleID>{FlexibleID(QStringLiteral("7")), FlexibleID(QStringLiteral("8"))};
        if (i % 5 == 0)
            list.mailbox_id = FlexibleID(QStringLiteral("2"));
        account.lists.push_back(list);
    }
    for (int i = 0; i < sharedListCount; ++i) {
        TaskList list;
        list.id = FlexibleID(QString::number(901 + i));
        list.name = QStringLiteral("Team ") + sentence(random, 1);
        list.color = QString::fromLatin1(colors[(i + 2) % 6]);
        list.owner_id = FlexibleID(QString::number(7 + i % 2));
        list.member_ids = std::vector<FlexibleID>{FlexibleID(me), FlexibleID(QStringLiteral("9"))};
        list.position = i;
        account.sharedLists.push_back(list);
    }
    for (int i = 0; i < 12; ++i)
        account.categories.push_back({FlexibleID(QString::number(i + 1)), sentence(random, 2),
                                      QString::fromLatin1(colors[i % 6])});

    // Every field the service sends is present on some to-dos, in the proportions of a busy
    // account: e-mail to-dos carry their source and the assistant's fields, shared ones their
    // people, some have steps, files, categories, a repeat or a calendar entry.
    int stepIDs = 0;
    const auto make = [&](int i) {
        TodoTask task;
        task.id = FlexibleID(QString::number(100000 + i));
        task.title = sentence(random, 2 + random.bounded(5));
        if (random.bounded(3) == 0)
            task.notes = sentence(random, 10 + random.bounded(30));
        task.created_at = stamp(now, -random.bounded(60 * 24 * 400));
        if (random.bounded(3) == 0) {
            task.due_at = stamp(now, random.bounded(-60 * 24 * 30, 60 * 24 * 30));
            if (random.bounded(4) == 0)
                task.deadline_inferred = true;
        }
        if (random.bounded(5) == 0)
            task.reminder_at = stamp(now, random.bounded(-60 * 24 * 10, 60 * 24 * 20));
        if (random.bounded(12) == 0)
            task.repeat = random.bounded(2) ? QStringLiteral("daily") : QStringLiteral("weekly:2,4");
        if (random.bounded(10) == 0) {
            task.in_my_day = true;
            task.my_day_added_at = stamp(now, -random.bounded(60 * 24 * 3));
        }
        if (random.bounded(7) == 0)
            task.important = true;
        // A tenth in no list (the inbox), one in twelve in a shared list, the rest in own lists.
        const int place = random.bounded(120);
        const bool shared = place >= 12 && place < 22;
        if (shared)
            task.list_id = FlexibleID(QString::number(901 + random.bounded(sharedListCount)));
        else if (place >= 12)
            task.list_id = FlexibleID(QString::number(1 + random.bounded(ownListCount)));
        if (random.bounded(8) == 0) {
            task.source_message_id = QStringLiteral("msg-") + QString::number(i);
            task.source_thread_id = QStringLiteral("thr-") + QString::number(i / 3);
            task.source_from = QStringLiteral("anna.berg@example.com");
            task.mailbox_id = FlexibleID(random.bounded(2) ? QStringLiteral("1") : QStringLiteral("2"));
            task.auto_source = QStringLiteral("email");
            task.auto_evidence = sentence(random, 8);
            task.auto_summary = sentence(random, 12);
            task.auto_asked_of = QStringLiteral("me");
            task.auto_asked_name = QStringLiteral("Anna Berg");
            task.auto_position = QStringLiteral("top");
            if (random.bounded(4) == 0) {
                task.auto_event = true;
                task.auto_event_at = stamp(now, random.bounded(60 * 24 * 14));
                task.auto_event_all_day = random.bounded(2) == 0;
            }
            if (random.bounded(6) == 0) {
                task.auto_done_reason = QStringLiteral("reply_promised");
                task.auto_done_evidence = sentence(random, 6);
            }
        }
        if (random.bounded(20) == 0)
            task.suggested = true;
        if (random.bounded(5) != 0)
            task.position = random.bounded(count);
        if (i % 5 == 1) {
            std::vector<TaskStep> steps;
            for (int s = 0, n = 1 + random.bounded(4); s < n; ++s) {
                TaskStep step;
                step.id = FlexibleID(QString::number(1000000 + ++stepIDs));
                step.title = sentence(random, 3);
                if (random.bounded(3) == 0)
                    step.completed_at = stamp(now, -random.bounded(60 * 24 * 5));
                step.position = s;
                steps.push_back(step);
            }
            task.steps = steps;
        }
        if (random.bounded(10) == 0)
            task.file_count = 1 + random.bounded(3);
        if (random.bounded(4) == 0)
            task.category_ids = std::vector<FlexibleID>{FlexibleID(QString::number(1 + random.bounded(12)))};
        if (shared) {
            const QString owner = QString::number(7 + random.bounded(2));
            task.owner_id = FlexibleID(owner);
            task.created_by = FlexibleID(owner);
            if (random.bounded(3) == 0) {
                task.assigned_to = FlexibleID(me);
                task.assigned_by = FlexibleID(owner);
            }
        } else {
            task.owner_id = FlexibleID(me);
            task.created_by = FlexibleID(me);
        }
        if (random.bounded(40) == 0)
            task.calendar_added_at = stamp(now, -random.bounded(60 * 24 * 5));
        return task;
    };
    account.tasks.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        account.tasks.push_back(make(i));
    for (int i = 0; i < completedCount(count); ++i) {
        TodoTask task = make(count + i);
        task.completed_at = stamp(now, -random.bounded(60 * 24 * 30));
        task.completed_by = task.owner_id;
        account.completed.push_back(task);
    }

    // What the person said they would do in sent mail: a third undated, the rest due from three
    // weeks ago to ten weeks ahead (those before tomorrow are Today's "Promised" rows); some
    // events, a few answered or in the calendar already.
    const QString recipients[][2] = {{QStringLiteral("Anna Berg"), QStringLiteral("anna.berg@example.com")},
                                     {QStringLiteral("Bo Lind"), QStringLiteral("bo.lind@example.com")},
                                     {QString(), QStringLiteral("office@example.org")},
                                     {QStringLiteral("Dana Roe"), QStringLiteral("dana@example.net")}};
    for (int i = 0; i < promiseCount(count); ++i) {
        Promise promise;
        promise.id = FlexibleID(QString::number(500000 + i));
        const auto& to = recipients[random.bounded(4)];
        if (!to[0].isEmpty())
            promise.recipient_name = to[0];
        promise.recipient_email = to[1];
        promise.commitment_text = sentence(random, 4 + random.bounded(6));
        if (random.bounded(3) != 0) {
            promise.due_at = stamp(now, random.bounded(-60 * 24 * 21, 60 * 24 * 70));
            promise.due_text = QStringLiteral("by ") + sentence(random, 1);
        }
        if (random.bounded(30) == 0)
            promise.reply_received_at = stamp(now, -random.bounded(60 * 24 * 3));
        promise.source_message_id = QStringLiteral("sent-") + QString::number(i);
        if (random.bounded(6) == 0) {
            promise.is_event = true;
            promise.event_at = stamp(now, random.bounded(60 * 24 * 30));
            promise.event_all_day = random.bounded(2) == 0;
            if (random.bounded(4) == 0)
                promise.calendar_added_at = stamp(now, -random.bounded(60 * 24 * 2));
        }
        promise.mailbox_id = FlexibleID(random.bounded(3) ? QStringLiteral("1") : QStringLiteral("2"));
        account.promises.push_back(promise);
    }
    return account;
}

// The settings a person has after a while: every sort order on some of their lists (each key,
// both directions), the done to-dos hidden on every third list and shown on the others.
inline void applyPersonSettings(const Account& account)
{
    const auto& keys = ListSort::allKeys();
    for (std::size_t i = 0; i < account.lists.size(); ++i) {
        const QString key = ListScope::list(account.lists[i].id.value).key();
        AppSettings::shared().setSort(ListSort{keys[i % keys.size()], (i / keys.size()) % 2 == 0}, key);
        AppSettings::shared().setShowsCompleted(i % 3 != 1, key);
    }
}

// The service's JSON of a value: the codecs' form with every id a number, as the service sends
// them (the codecs write ids as text; both read back the same).
inline void numberIDs(Json& json, bool isID = false)
{
    static const std::set<std::string> idKeys{"id",          "list_id",     "owner_id",     "assigned_to",
                                              "assigned_by", "created_by",  "completed_by", "mailbox_id",
                                              "category_ids", "member_ids", "me"};
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it)
            numberIDs(it.value(), idKeys.count(it.key()) > 0);
    } else if (json.is_array()) {
        for (Json& element : json)
            numberIDs(element, isID);
    } else if (isID && json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (!text.empty() && text.size() < 18 && text[0] != '0' &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            json = std::stoll(text);
    }
}

template <typename T>
inline Json serviceJson(const T& value)
{
    Json json = encodeJson(value);
    numberIDs(json);
    return json;
}

// The service's replies, as bytes.
inline QByteArray tasksReply(const std::vector<TodoTask>& tasks)
{
    Json reply = Json::object();
    reply["tasks"] = serviceJson(tasks);
    return jsonBytes(reply);
}

inline QByteArray listsReply(const Account& account)
{
    Json reply = Json::object();
    reply["lists"] = serviceJson(account.lists);
    reply["shared_lists"] = serviceJson(account.sharedLists);
    reply["people"] = serviceJson(account.people);
    reply["me"] = account.me.toLongLong();
    Json features = Json::array();
    for (const QString& name : account.features)
        features.push_back(name.toStdString());
    reply["features"] = features;
    return jsonBytes(reply);
}

inline QByteArray promisesReply(const std::vector<Promise>& promises)
{
    Json reply = Json::object();
    reply["commitments"] = serviceJson(promises);
    return jsonBytes(reply);
}

inline QByteArray categoriesReply(const Account& account)
{
    Json reply = Json::object();
    reply["categories"] = serviceJson(account.categories);
    return jsonBytes(reply);
}

inline QByteArray mailboxesReply(const Account& account)
{
    Json reply = Json::object();
    reply["accounts"] = serviceJson(account.mailboxes);
    return jsonBytes(reply);
}

// Writes the account's cache files as the stores write them after a load (open to-dos, own lists,
// shared lists and people, mailboxes, promises), into the process's cache location: point
// XDG_CACHE_HOME at a throw-away folder first.
inline void writeStoreCache(const Account& account)
{
    DiskCache::write(QStringLiteral("tasks"), account.tasks);
    DiskCache::write(QStringLiteral("lists"), account.lists);
    DiskCache::write(QStringLiteral("sharing"), TodoStore::Sharing{account.sharedLists, account.people, account.me});
    DiskCache::write(QStringLiteral("mailboxes"), account.mailboxes);
    DiskCache::write(QStringLiteral("promises"), account.promises);
}

// A home of the program's own for one account: its folders, the store's cache as a load leaves
// it, and the first-run prompts answered, so nothing but the account's own pages shows at the start.
inline void prepareHomeFolders(const QDir& home, const Account& account)
{
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toUtf8());
    writeStoreCache(account);
    DiskCache::waitForWrites();
    AppSettings::shared().setAskedForReminders(true);
    AppSettings::shared().setAskedForEmailScan(true);
}

inline volatile std::size_t sink = 0;

// The cache and settings files of a benchmark go to a throw-away folder, never the person's own;
// made before the application object, which reads the variables.
class ThrowAwayHome {
public:
    ThrowAwayHome()
    {
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    }

private:
    QTemporaryDir m_dir;
};

// The number of runs asked for on the command line (the first argument), else `fallback`.
inline int repetitionsFrom(int argc, char* argv[], int fallback = 5)
{
    return argc > 1 ? std::max(1, atoi(argv[1])) : fallback;
}

// The median of `repetitions` runs, in milliseconds (the mean of the middle two for an even count):
// one slow run on a busy machine does not move it, nor does one lucky run.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

// A figure's spread: the median with the first and third quartiles (nearest rank), so a reader
// sees how far a busy machine scattered the runs.
struct Spread {
    double low = 0, median = 0, high = 0;
};

inline Spread spread(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::size_t(q * double(samples.size() - 1) + 0.5)]; };
    return {at(0.25), median(samples), at(0.75)};
}

// The calling thread's CPU time in milliseconds: what an operation keeps the window's thread busy
// with, apart from the work it waits for on other threads; steadier than wall time on a busy machine.
/// The wall-clock time `work` takes.
inline double wallMilliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double measure(int repetitions, const std::function<std::size_t()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = sink + work();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(samples));
}

} // namespace velto::bench
