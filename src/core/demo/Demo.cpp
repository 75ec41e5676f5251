/*
 * Serves the sample account of demo mode from memory: mailboxes, scan settings, to-dos, promises
 * and the user. The switches that shape the mailboxes and scan settings are read once, when their
 * slot is first made, while isOn(), failSaves() and signedOut() read theirs on each call. Changes
 * live in the slots under their locks, whereas promises() builds its list anew each time and files
 * it by the mailboxes left at that moment.
 */
#include "core/demo/Demo.h"

#include "core/demo/SamplePeople.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace velto::Demo {

namespace {

bool flag(const char* key)
{
    return UserDefaults::standard().boolValue(QString::fromLatin1(key));
}

EmailScanSettings makeEmailScan()
{
    EmailScanSettings scan;
    // This switch wins: with it on, velto_demo_email_scan_off is not consulted.
    if (flag("velto_demo_no_mailbox")) {
        scan.enabled = false;
        scan.available = false;
        scan.needsMailbox = true;
    } else {
        scan.enabled = !flag("velto_demo_email_scan_off");
        scan.available = true;
    }
    return scan;
}

std::vector<Mailbox> makeMailboxes()
{
    std::vector<Mailbox> boxes;
    // The ids 901 and 902 are the ones promises() files under, so they change together. The
    // primary mark keeps this mailbox through removeMailbox().
    boxes.push_back(Mailbox{FlexibleID(QStringLiteral("901")), sample::ownerFirstAddress(),
                            sample::ownerName(), true, std::nullopt});
    if (flag("velto_demo_two_mailboxes"))
        boxes.push_back(Mailbox{FlexibleID(QStringLiteral("902")), sample::ownerSecondAddress(),
                                sample::ownerName(), false, std::nullopt});
    return boxes;
}

// Each value is made by the first caller (function-local statics are initialised exactly once,
// others wait) and then guarded by its own lock. The account's lock may be held while one of these
// is taken, never the other way round.
struct EmailScanSlot {
    std::mutex mutex;
    EmailScanSettings value;
};

EmailScanSlot& emailScanSlot()
{
    static EmailScanSlot slot{{}, makeEmailScan()};
    return slot;
}

struct MailboxesSlot {
    std::mutex mutex;
    std::vector<Mailbox> value;
};

MailboxesSlot& mailboxesSlot()
{
    static MailboxesSlot slot{{}, makeMailboxes()};
    return slot;
}

// Runs inside the initialisation of stateSlot()'s static, so nothing called here may come back to
// stateSlot(): entering that initialisation again on the same thread is undefined.
DemoState makeState()
{
    DemoState state = DemoState::init();
    state.fileByMailbox();
    return state;
}

} // namespace

bool isOn()
{
    return flag("velto_demo_mode");
}

bool failSaves()
{
    return flag("velto_demo_fail_saves");
}

bool signedOut()
{
    return flag("velto_demo_signed_out");
}

EmailScanSettings emailScan()
{
    auto& slot = emailScanSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // The copy is made before the lock is released, so the caller gets a value that a later
    // setEmailScan() does not touch.
    return slot.value;
}

void setEmailScan(const EmailScanSettings& settings)
{
    auto& slot = emailScanSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.value = settings;
}

std::vector<Mailbox> mailboxes()
{
    auto& slot = mailboxesSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.value;
}

void removeMailbox(const QString& id)
{
    {
        // The inner block gives up the mailboxes' lock before the account's state is entered, as
        // the lock order above demands.
        auto& slot = mailboxesSlot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        std::erase_if(slot.value, [&](const Mailbox& m) { return m.id.value == id && m.isPrimary != true; });
    }
    withState([&](DemoState& state) {
        for (TodoTask& task : state.tasks) {
            if (task.mailbox_id && task.mailbox_id->value == id)
                task.mailbox_id.reset();
        }
    });
}

std::vector<Promise> promises()
{
    // Read once, so that a call running over midnight counts every promise's days from the same
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Calendar calendar = Calendar::current();
    const auto date = [&](int days, int hour) { return sample::sampleDate(days, hour, now, calendar); };

    const auto promise = [](const char* id, const QString& recipient, const char* text, const QString& due) {
        Promise p;
        p.id = FlexibleID(QString::fromLatin1(id));
        p.recipient_name = recipient;
        p.commitment_text = QString::fromUtf8(text);
        p.due_at = due;
        p.source_message_id = QStringLiteral("sent-") + p.id.value;
        p.is_event = false;
        p.event_all_day = false;
        return p;
    };

    std::vector<Promise> out;
    out.push_back(promise("p1", sample::correspondentBName(), "Send the revised proposal", date(0, 17)));
    out.push_back(promise("p2", sample::correspondentAName(), "Share the meeting notes", date(1, 17)));
    // back() is the promise just added, p2 here and p4 below, so such lines have to stay right
    // behind their push_back().
    out.back().reply_received_at = isoFractional(now);
    out.push_back(
        promise("p3", sample::correspondentCName(), "Introduce her to the design agency", date(4, 17)));
    out.push_back(promise("p4", sample::newcomerName(), "Be available for the budget call", date(2, 15)));
    out.back().is_event = true;
    out.back().event_at = out.back().due_at;

    // With two mailboxes a second sender's promise goes to 902 and the others to 901; once
    // removeMailbox() has left one, the next call gives no promise a mailbox.
    const bool filed = mailboxes().size() >= 2;
    for (Promise& p : out) {
        if (!filed || !p.recipient_name)
            p.mailbox_id.reset();
        else
            p.mailbox_id = FlexibleID(sample::isSecondSender(*p.recipient_name) ? QStringLiteral("902")
                                                                                : QStringLiteral("901"));
    }
    return out;
}

User sampleUser()
{
    User user;
    user.id = FlexibleID(QStringLiteral("0"));
    user.email = sample::ownerFirstAddress();
    user.displayName = sample::ownerName();
    user.effectivePlan = QStringLiteral("pro");
    return user;
}

namespace detail {

// Stands outside the unnamed namespace, unlike the other two slots, so code beyond this source
// file can reach the state.
StateSlot& stateSlot()
{
    static StateSlot slot{{}, makeState()};
    return slot;
}

} // namespace detail

} // namespace velto::Demo
