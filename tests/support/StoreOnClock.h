#pragma once

// A to-do store with a clock, a reminder engine and a mailbox list of its own: the parts every
// store and page test builds first. The clock starts at the real time and moves only when told.

#include "platform/FakeClock.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QDateTime>

namespace velto::test {

struct StoreOnClock {
    FakeClock clock{Clock::Duration{0}, QDateTime::currentDateTimeUtc()};
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    TodoStore store{TodoStore::Services{&clock, &engine, &mailboxes}};
};

} // namespace velto::test
