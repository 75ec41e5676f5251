#pragma once

// A to-do store with a clock, a reminder engine and a mailbox list of its own: the parts every
// store and page test builds first. The clock starts at the real time and moves only when told.

#include "platform/FakeClock.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "support/LetWorkEnd.h"
#include "support/SyncAwait.h"

#include <QDateTime>

namespace velto::test {

struct StoreOnClock {
    FakeClock clock{Clock::Duration{0}, QDateTime::currentDateTimeUtc()};
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    TodoStore store{TodoStore::Services{&clock, &engine, &mailboxes}};

    // Edits a test made last are still queued for their turn: they end while the store lives.
    ~StoreOnClock() { letQueuedWorkRun(); }
};

/// The same over the sample account: demo mode on and its open to-dos loaded.
struct DemoStoreOnClock : StoreOnClock {
    DemoStoreOnClock()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        syncAwait(store.load());
    }
};

} // namespace velto::test
