#pragma once

#include "core/demo/DemoState.h"
#include "core/model/EmailScanSettings.h"
#include "core/model/Mailbox.h"
#include "core/model/Promise.h"
#include "core/model/User.h"

#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace velto::Demo {

// ---- the switches (standard user defaults, set from outside the application) ----

/// "velto_demo_mode": every endpoint answers from the sample account. Read at every call.
bool isOn();
/// "velto_demo_fail_saves": creating a to-do or a list fails as if offline. Read at every call.
bool failSaves();
/// "velto_demo_signed_out": the session starts signed out. Read at every call.
bool signedOut();

// ---- the fixed parts of the sample account ----
//
// Each value is made once per process at its first use (the switches that shape it are read then)
// and lives until the process ends; nothing is stored on disk. Every read or change is one step
// under that value's lock, so the functions may be called from any thread.

/// The mail-reading state: off and unavailable with "velto_demo_no_mailbox"; otherwise available,
/// on unless "velto_demo_email_scan_off".
EmailScanSettings emailScan();
/// Replaces the mail-reading state for the rest of the run.
void setEmailScan(const EmailScanSettings& settings);

/// The connected sample mailboxes: "901" (primary), and "902" with "velto_demo_two_mailboxes".
std::vector<Mailbox> mailboxes();
/// Removes a mailbox that is not the primary one, then takes the id off every sample to-do (lists
/// keep theirs). Two steps: the mailboxes, then the account; never call it inside `withState`.
void removeMailbox(const QString& id);

/// The four sample promises, made afresh at every read with the dates of this moment, each filed
/// under the mailbox of its recipient when there are two mailboxes.
std::vector<Promise> promises();

/// The signed-in sample person: id "0", the owner's name and first address, the plan "pro".
User sampleUser();

/// How many days a new invitation stays valid, as the team reply reports it in demo mode.
inline constexpr int inviteDays = 14;

// ---- the one sample account ----

namespace detail {
struct StateSlot {
    std::mutex mutex;
    DemoState state;
};
/// The account with its lock, made once (built and filed by mailbox) at the first call.
StateSlot& stateSlot();
} // namespace detail

/// Runs `f(DemoState&)` with exclusive access to the one sample account and returns its result.
/// The account is made at the first call, by exactly one caller while any others wait. `f` must
/// not suspend, must not keep a reference to the account beyond the call, and must not call
/// `withState` or `removeMailbox` (the lock is not recursive). It may read `mailboxes()`,
/// `promises()` and `emailScan()`.
template <typename F>
auto withState(F&& f)
{
    auto& slot = detail::stateSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return std::forward<F>(f)(slot.state);
}

} // namespace velto::Demo
