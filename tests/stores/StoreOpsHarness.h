#pragma once

// Shared set-up of the store operation tests: a store with its own clock, reminder engine and
// mailbox list, run either against the sample account (demo mode) or against the fake service
// with the endpoints redirected to it, where every request can be read back and refusals scripted.

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/json/Json.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/LetWorkEnd.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velto::test {

inline void setDemoMode(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

inline Json json(const char* text)
{
    return Json::parse(text);
}

/// The body of a recorded request as JSON (null for an empty body).
inline Json bodyOf(const RecordedRequest& request)
{
    if (request.body.isEmpty())
        return nullptr;
    return Json::parse(request.body.toStdString());
}

/// The store and the services it works with, made fresh for one test.
struct StoreRig {
    FakeClock clock;
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    std::unique_ptr<TodoStore> store;

    StoreRig()
        : store(std::make_unique<TodoStore>(TodoStore::Services{&clock, &engine, &mailboxes}))
    {
    }
    // Edits a test made last are still queued for their turn: they end while the store lives.
    ~StoreRig() { letQueuedWorkRun(); }

    TodoStore& operator*() { return *store; }
    TodoStore* operator->() { return store.get(); }

    void load() { syncAwait(store->load()); }

    std::optional<TodoTask> task(const QString& id) const
    {
        for (const TodoTask& t : store->tasks())
            if (t.id.value == id)
                return t;
        return std::nullopt;
    }
    std::optional<TodoTask> completedTask(const QString& id) const
    {
        for (const TodoTask& t : store->completed())
            if (t.id.value == id)
                return t;
        return std::nullopt;
    }
    std::optional<TaskList> ownList(const QString& id) const
    {
        for (const TaskList& l : store->lists())
            if (l.id.value == id)
                return l;
        return std::nullopt;
    }
    static QStringList titles(const std::vector<TodoTask>& tasks)
    {
        QStringList out;
        for (const TodoTask& t : tasks)
            out << t.title.value_or(QString());
        return out;
    }
};

/// The fake service with the endpoints sent to it; demo mode off and the disk caches cleared, so
/// a store made now starts empty. The account it serves is scripted per test.
struct FakeBackend {
    FakeService service;
    APIClient client;
    std::optional<PickService> pick;

    FakeBackend()
        : client(service.baseUrl())
    {
        setDemoMode(false);
        for (const char* name : {"tasks", "lists", "sharing", "mailboxes"})
            DiskCache::remove(QString::fromLatin1(name));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
        client.setTimeouts(std::chrono::seconds(10), std::chrono::seconds(10));
        pick.emplace(client);
        serveAccount(json(R"({"tasks": []})"), json(R"({"lists": []})"));
    }
    ~FakeBackend() { endOpenRequests(client); }

    /// What the load cycle reads: the open to-dos reply and the lists reply.
    void serveAccount(const Json& tasks, const Json& lists)
    {
        on("GET", "/api/tasks", 200, tasks);
        on("GET", "/api/tasks/lists", 200, lists);
    }
    void on(const QString& method, const QString& path, int status, const Json& body = Json::object())
    {
        service.on(method, path, FakeReply::json(status, QByteArray::fromStdString(body.dump())));
    }
    /// Every later request to `path` is answered with `{}` (accepted).
    void accept(const QString& method, const QString& path) { on(method, path, 200); }
    /// Every later request to `path` is refused with a 500.
    void refuse(const QString& method, const QString& path)
    {
        on(method, path, 500, json(R"({"error": "server_error", "message": "Refused"})"));
    }

    /// The requests that were not reads (writes of the store), in the order received.
    QList<RecordedRequest> writes() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : service.requests())
            if (r.method != QLatin1String("GET"))
                out << r;
        return out;
    }
    QList<RecordedRequest> requests(const QString& method, const QString& path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : service.requests())
            if (r.method == method && r.rawPath == path)
                out << r;
        return out;
    }
    /// Loads `open` as the open to-dos, then `completed` as the completed ones; afterwards the
    /// service answers with the open to-dos again. (Both readings share one path.)
    void loadWithCompleted(StoreRig& rig, const Json& open, const Json& completed)
    {
        on("GET", "/api/tasks", 200, open);
        rig.load();
        on("GET", "/api/tasks", 200, completed);
        syncAwait(rig->loadCompleted(true));
        on("GET", "/api/tasks", 200, open);
    }

    /// How many full loads reached the service (each reads the lists once).
    int loads() const { return int(requests("GET", "/api/tasks/lists").size()); }
    int count(const QString& method, const QString& path) const { return int(requests(method, path).size()); }

    /// Lets background tasks run for a moment, for checks that nothing was sent.
    static void settle() { QTest::qWait(100); }
};

} // namespace velto::test
