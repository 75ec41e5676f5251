/*
 * Answers the window's API calls from canned JSON and builds the stores on top of that, so view
 * models can be tested without a network. The constructor registers the replies first and creates
 * the stores last; a test then calls load() and passes services() to the model under test. The
 * stores, the engine and the services struct all refer to members of the same fixture, so it must
 * outlive whatever is built from it. Results are checked through the store's contents or through
 * the requests the service recorded.
 */
#pragma once

// The main window's view models over a to-do store that talks to a fake service, with settings,
// a router and notifications of their own, and a fake clock for the refresh ticker.

#include "core/api/APIClient.h"
#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/router/AppRouter.h"
#include "core/settings/AppSettings.h"
#include "platform/AppEvents.h"
#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/EmailScanStore.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "window/MainWindowModel.h"
#include "window/SidebarModel.h"
#include "window/TaskPane.h"

#include <QTemporaryDir>

#include <memory>

namespace velto::test {

// To-do 1 has no list and to-do 2 sits in the shared list 20. Lists 10 to 13 hold one to-do each,
// and list 14 holds none. The list ids must match those in windowListsJson.
inline const QByteArray windowTasksJson = R"({"tasks":[
    {"id":1,"title":"Call the bank","in_my_day":true},
    {"id":2,"title":"Review the slides","list_id":20,"owner_id":7},
    {"id":3,"title":"Water the plants","list_id":10,"notes":"Twice a week"},
    {"id":4,"title":"Board pack","list_id":12},
    {"id":5,"title":"Interview Sam","list_id":13},
    {"id":6,"title":"Paint the fence","list_id":11}]})";

// Lists: 10 ungrouped; 11 with an emoji; 12 and 13 in "Work" (12 shared with Ann, 13 filed
// under the second mailbox); 14 owned by Ann. Shared with the person: 20.
inline const QByteArray windowListsJson = R"({"lists":[
    {"id":10,"name":"Home"},
    {"id":11,"name":"🏡 House"},
    {"id":12,"name":"Board","group_name":"Work","member_ids":[7]},
    {"id":13,"name":"Hiring","group_name":" Work ","mailbox_id":902},
    {"id":14,"name":"Borrowed","owner_id":7}],
    "shared_lists":[{"id":20,"name":"Team","owner_id":7}],
    "people":[{"id":7,"name":"Ann Lee","connected":true}],"me":5,"features":["team"]})";

// Id 902 is the mailbox_id of list 13 in windowListsJson, so change the two together.
inline const QByteArray windowAccountsJson = R"({"accounts":[
    {"id":901,"email":"me@example.com","isPrimary":true},
    {"id":902,"email":"work@example.com"}]})";

// Members are built in the order declared: the service before the client that needs its address,
// the clock before the engine, the folder before the defaults file inside it.
struct WindowFixture {
    FakeService service;
    APIClient client{service.baseUrl()};
    test::PickService pick{client};
    FakeClock clock{Clock::Duration{0}, QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC)};
    ReminderEngine engine{&clock};
    /// Each fixture starts without the caches an earlier one wrote.
    bool cachesCleared = clearCaches();
    // Declared after cachesCleared, whose initializer runs clearCaches(), so the old cache entries
    // are gone before this object and the stores exist.
    Mailboxes mailboxes;
    // Null until the constructor body has registered the replies, so a request made by a new store
    // already has its answer.
    std::unique_ptr<TodoStore> store;
    std::unique_ptr<PromisesStore> promises;
    EmailScanStore scan;
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    AppRouter router;
    AppEvents events;
    TaskPane taskPane;

    explicit WindowFixture(QByteArray listsJson = windowListsJson)
    {
        // The standard defaults belong to the whole process, so values left by an earlier test are
        // overwritten here.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
        service.on("GET", "/api/tasks", FakeReply::json(200, windowTasksJson));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, std::move(listsJson)));
        service.on("GET", "/api/accounts", FakeReply::json(200, windowAccountsJson));
        service.on("GET", "/api/commitments", FakeReply::json(200, R"({"commitments":[]})"));
        service.on("GET", "/api/me/todo-engine",
                   FakeReply::json(200, R"({"enabled":true,"available":true})"));
        // Renames and deletions succeed for lists 10 to 14. List 20 is the shared one and only has
        // a reply for leaving it.
        for (const char* id : {"10", "11", "12", "13", "14"}) {
            service.on("PATCH", QStringLiteral("/api/tasks/lists/") + id, FakeReply::json(200, "{}"));
            service.on("DELETE", QStringLiteral("/api/tasks/lists/") + id, FakeReply::json(200, "{}"));
        }
        service.on("DELETE", "/api/tasks/lists/20/members/me", FakeReply::json(200, "{}"));
        store = std::make_unique<TodoStore>(TodoStore::Services{&clock, &engine, &mailboxes});
        promises = std::make_unique<PromisesStore>(&mailboxes);
    }

    // Both stores go while every other member is still alive. Left to the normal reverse order,
    // members declared after them, such as the settings and the router, would go first.
    ~WindowFixture()
    {
        promises.reset();
        store.reset();
    }

    // Static because it runs as a member initializer, before the fixture is complete. The result
    // is true only to give cachesCleared a value.
    static bool clearCaches()
    {
        for (const char* name : {"tasks", "lists", "sharing", "mailboxes", "promises"})
            DiskCache::remove(QString::fromLatin1(name));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
        return true;
    }

    void load()
    {
        syncAwait(store->load());
        syncAwait(promises->load());
    }

    MainWindowModel::Services services()
    {
        MainWindowModel::Services s;
        s.todo = store.get();
        s.promises = promises.get();
        s.scan = &scan;
        s.settings = &settings;
        s.router = &router;
        s.taskPane = &taskPane;
        s.events = &events;
        s.clock = &clock;
        return s;
    }

    std::optional<TaskList> list(const QString& id) const { return store->list(id); }

    // Returns a copy of the to-do, or nullopt when the store's tasks hold no such id.
    std::optional<TodoTask> open(const QString& id) const
    {
        for (const auto& t : store->tasks()) {
            if (t.id.value == id)
                return t;
        }
        return std::nullopt;
    }

    // Both strings must match in full: a PATCH to "/api/tasks/lists/10" is not counted for
    // "/api/tasks/lists".
    int count(const QString& method, const QString& path) const
    {
        int n = 0;
        for (const auto& r : service.requests()) {
            if (r.method == method && r.rawPath == path)
                ++n;
        }
        return n;
    }
};

} // namespace velto::test
