#include "stores/PromisesStore.h"

#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/async/Worker.h"
#include "core/cache/DiskCache.h"
#include "core/calendar/CalendarDraft.h"
#include "core/dates/ServerDate.h"
#include "platform/Clock.h"
#include "stores/MailLog.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace velto {

namespace {
const QString cacheName = QStringLiteral("promises");

/// From this many promises a reply is compared with the held ones on a worker: thousands of
/// promises took the window's thread milliseconds at every refresh, for the common answer that
/// nothing changed.
constexpr std::size_t compareAsideFrom = 1024;

/// A reply compared with the promises held when it came.
struct Compared {
    std::vector<Promise> reply;
    SharedPromises against;
    /// The reply held the promises of `against`; it was then freed on the worker and is empty.
    bool same = false;
};

/// Compares `reply` with `against` on a worker of the global pool: the held list is immutable and
/// shared, so the window's thread may go on meanwhile. A reply equal to it is freed there too.
QCoro::Task<Compared> compareAside(std::vector<Promise> reply, SharedPromises against)
{
    auto compared = std::make_shared<Compared>();
    compared->reply = std::move(reply);
    compared->against = std::move(against);
    // The work and its future are named: temporaries inside an awaited expression do not live
    // as long as they should with g++ 12, and the work holds the comparison.
    std::function<void()> compare = [compared] {
        compared->same = compared->reply == *compared->against;
        if (compared->same)
            std::vector<Promise>().swap(compared->reply);
    };
    QFuture<void> done = runOnWorker(std::move(compare));
    co_await done;
    co_return std::move(*compared);
}

} // namespace

PromisesStore::PromisesStore(Mailboxes* mailboxes, QObject* parent)
    : PromisesStore(Services{nullptr, nullptr, mailboxes}, parent)
{
}

PromisesStore::PromisesStore(const Services& services, QObject* parent)
    : QObject(parent)
    , m_clock(services.clock ? services.clock : &Clock::system())
    , m_reminders(services.reminders ? services.reminders : &ReminderEngine::shared())
    , m_mailboxes(services.mailboxes ? services.mailboxes : &Mailboxes::shared())
{
    // The engine learns of the promises at the first load or change, not from the cache.
    if (auto cached = DiskCache::read<std::vector<Promise>>(cacheName)) {
        m_items = std::make_shared<const std::vector<Promise>>(std::move(*cached));
        m_loaded = true;
    }
    connect(m_mailboxes, &Mailboxes::changed, this, [this] {
        // Another mailbox shows other promises.
        m_sorted.reset();
        Q_EMIT changed();
    });
}

PromisesStore::~PromisesStore() = default;

const std::vector<Promise>& PromisesStore::sortedPromises() const
{
    // Kept until the promises or the shown mailbox change: the sidebar asks for the count at every
    // change of the to-dos.
    if (m_sorted)
        return *m_sorted;
    const std::optional<Mailbox> shown = m_mailboxes->shown();
    // Each due date is read once, not at every comparison.
    struct Keyed {
        std::optional<qint64> due;
        const Promise* promise;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_items->size());
    for (const Promise& promise : *m_items) {
        if (shown) {
            const bool matches =
                promise.mailbox_id ? *promise.mailbox_id == shown->id : shown->isPrimary.value_or(false);
            if (!matches)
                continue;
        }
        const auto due = parseServerDate(promise.due_at);
        keyed.push_back({due ? std::optional<qint64>(due->toMSecsSinceEpoch()) : std::nullopt, &promise});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.due && b.due)
            return *a.due < *b.due;
        return a.due.has_value() && !b.due.has_value();
    });
    std::vector<Promise> out;
    out.reserve(keyed.size());
    for (const Keyed& each : keyed)
        out.push_back(*each.promise);
    m_sorted = std::move(out);
    return *m_sorted;
}

std::vector<Promise> PromisesStore::sorted() const
{
    return sortedPromises();
}

std::vector<Promise> PromisesStore::dueNow() const
{
    return dueNow(m_clock->currentDateTime(), Calendar::current());
}

std::vector<Promise> PromisesStore::dueNow(const QDateTime& now, const Calendar& calendar) const
{
    QDateTime limit = calendar.addDays(calendar.startOfDay(now), 1);
    if (!limit.isValid())
        limit = now;
    std::vector<Promise> out;
    for (const Promise& promise : sortedPromises()) {
        const auto due = parseServerDate(promise.due_at);
        if (due && *due < limit)
            out.push_back(promise);
    }
    return out;
}

QCoro::Task<> PromisesStore::load()
{
    (void)co_await loadAnswered();
}

QCoro::Task<bool> PromisesStore::loadAnswered()
{
    QPointer<PromisesStore> self(this);
    const quint64 account = m_account;
    std::vector<Promise> reply;
    try {
        reply = co_await TodoAPI::openPromises();
    } catch (...) {
        logDropped("Loading the promises");
        co_return false;
    }
    if (!self || self->m_account != account)
        co_return false;
    if (reply.size() < compareAsideFrom || reply.size() != self->m_items->size()) {
        // Compared in place: short, or of another length (no comparison to speak of).
        self->m_reloadOwed = false;
        self->handOn(std::move(reply));
    } else {
        // Named, as whatever an awaited call is given (g++ 12, see the work in compareAside).
        SharedPromises against = self->m_items;
        Compared compared = co_await compareAside(std::move(reply), std::move(against));
        if (!self || self->m_account != account)
            co_return false;
        self->m_reloadOwed = false;
        // The reply as a list: the held one itself when it held the same promises.
        SharedPromises incoming = compared.against;
        if (!compared.same)
            incoming = std::make_shared<const std::vector<Promise>>(std::move(compared.reply));
        // The answer holds while the promises compared with are still those held; a keep or
        // dismiss meanwhile made others, which are compared with here.
        std::optional<bool> differs;
        if (compared.against == self->m_items)
            differs = !compared.same;
        self->handOn(std::move(incoming), differs);
    }
    self->setLoaded(true);
    co_return true;
}

QCoro::Task<> PromisesStore::reloadIfOwed()
{
    if (std::exchange(m_reloadOwed, false))
        co_await load();
}

void PromisesStore::fulfill(const Promise& promise)
{
    remove(promise, Removal::fulfill);
}

void PromisesStore::dismiss(const Promise& promise)
{
    remove(promise, Removal::dismiss);
}

void PromisesStore::remove(const Promise& promise, Removal removal)
{
    // `promise` may be one of the store's own items, gone once the new list is handed on: only
    // its id is read, and read first.
    const FlexibleID removed = promise.id;
    // Where it stood, for a refusal whose reload fails too.
    const std::vector<Promise>& before = *m_items;
    const auto at =
        std::find_if(before.begin(), before.end(), [&](const Promise& p) { return p.id == removed; });
    std::optional<std::pair<std::size_t, Promise>> held;
    if (at != before.end())
        held.emplace(std::size_t(at - before.begin()), *at);
    std::vector<Promise> items;
    items.reserve(before.size());
    std::copy_if(before.begin(), before.end(), std::back_inserter(items),
                 [&](const Promise& p) { return !(p.id == removed); });
    // `before` and `promise` may be gone from here on.
    handOn(std::move(items));

    QPointer<PromisesStore> self(this);
    const quint64 account = m_account;
    const QString id = removed.value;
    launch([self, account, id, removal, held]() -> QCoro::Task<> {
        bool refused = false;
        try {
            if (removal == Removal::fulfill)
                co_await TodoAPI::fulfillPromise(id);
            else
                co_await TodoAPI::dismissPromise(id);
        } catch (...) {
            logDropped(removal == Removal::fulfill ? "Keeping a promise" : "Dismissing a promise");
            refused = true;
        }
        // The service's list wins: a promise it still holds open comes back. When the list
        // does not come either, the promise comes back as the service last had it, so a refused
        // removal never looks done (nor stays so in the cache), and the next answer reloads.
        if (refused && self && self->m_account == account) {
            const bool answered = co_await self->loadAnswered();
            if (!answered && self && self->m_account == account) {
                self->m_reloadOwed = true;
                const std::vector<Promise>& now = *self->m_items;
                const bool back =
                    std::any_of(now.begin(), now.end(), [&](const Promise& p) { return p.id.value == id; });
                if (held && !back) {
                    std::vector<Promise> items = now;
                    items.insert(items.begin() + qsizetype(std::min(held->first, items.size())), held->second);
                    self->handOn(std::move(items));
                }
            }
        } else if (!refused && self && self->m_account == account) {
            co_await self->reloadIfOwed();
        }
        if (self)
            Q_EMIT self->requestSettled();
    });
}

void PromisesStore::setInCalendar(const Promise& promise)
{
    // As in remove(): `promise` may be one of the items replaced below.
    const FlexibleID id = promise.id;
    const std::vector<Promise>& held = *m_items;
    const auto it = std::find_if(held.begin(), held.end(), [&](const Promise& p) { return p.id == id; });
    if (it == held.end())
        return;
    const std::optional<QString> before = it->calendar_added_at;
    const QString mark = isoFractional(m_clock->currentDateTime());
    std::vector<Promise> items = held;
    items[std::size_t(it - held.begin())].calendar_added_at = mark;
    handOn(std::move(items));

    QPointer<PromisesStore> self(this);
    const quint64 account = m_account;
    launch([self, account, id, before, mark]() -> QCoro::Task<> {
        bool refused = false;
        try {
            co_await TodoAPI::promiseInCalendar(id.value);
        } catch (...) {
            logDropped("Marking a promise as in the calendar");
            refused = true;
        }
        // A mark the service did not take is not shown as done. Only this request's own mark is
        // taken back: a load that arrived meanwhile has the service's word already.
        if (refused && self && self->m_account == account) {
            std::vector<Promise> items = *self->m_items;
            bool changed = false;
            for (Promise& p : items) {
                if (p.id == id && p.calendar_added_at == mark) {
                    p.calendar_added_at = before;
                    changed = true;
                }
            }
            if (changed)
                self->handOn(std::move(items));
        } else if (!refused && self && self->m_account == account) {
            co_await self->reloadIfOwed();
        }
        if (self)
            Q_EMIT self->requestSettled();
    });
}

void PromisesStore::calendarSaved(const CalendarDraft& draft)
{
    if (const Promise* promise = draft.promise())
        setInCalendar(*promise);
}

void PromisesStore::clear()
{
    ++m_account;
    m_reloadOwed = false;
    if (!m_items->empty())
        setItems(std::make_shared<const std::vector<Promise>>());
    DiskCache::remove(cacheName);
    setLoaded(false);
}

void PromisesStore::handOn(std::vector<Promise> items)
{
    if (items == *m_items) {
        // The promises held: their list stays, and these copies are freed off the window's
        // thread (thousands of promises whose texts were made on the decoding thread).
        freeAside(std::move(items));
        handOn(m_items, false);
    } else {
        handOn(std::make_shared<const std::vector<Promise>>(std::move(items)), true);
    }
}

void PromisesStore::handOn(SharedPromises items, std::optional<bool> differs)
{
    const bool change = differs ? *differs : items != m_items && *items != *m_items;
    SharedPromises replaced;
    if (change) {
        replaced = m_items;
        setItems(std::move(items));
    } else if (items != m_items) {
        freeAside(std::move(items));
    }
    // Encoded and written on the cache's thread, as the to-dos are, from the held list itself: at
    // thousands of promises the encoding was most of what a refresh cost the window's thread, and
    // a copy for the writer most of the rest. A reload that brought the promises held leaves the
    // file as it is.
    DiskCache::writeLaterWith(
        cacheName, [name = cacheName, list = m_items] { return DiskCache::encodeFile(name, *list); }, change);
    // The engine takes the same list; the held one again is no change to it.
    m_reminders->setPromises(m_items);
    // The list replaced, once the engine let go of it too.
    freeAside(std::move(replaced));
}

void PromisesStore::setItems(SharedPromises items)
{
    m_items = std::move(items);
    m_sorted.reset();
    Q_EMIT itemsChanged();
    Q_EMIT changed();
}

void PromisesStore::setLoaded(bool loaded)
{
    if (loaded == m_loaded)
        return;
    m_loaded = loaded;
    Q_EMIT changed();
}

} // namespace velto
