#pragma once

#include "core/model/Promise.h"
#include "platform/Calendar.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <optional>
#include <vector>

namespace velto {

struct CalendarDraft;
class Clock;
class Mailboxes;
class ReminderEngine;

/// The person's open promises: what the person promised in sent mail and has not done yet.
///
/// Made with the promises of the "promises" disk cache (outside demo mode); no request is made
/// until load(). Every change it makes to its promises is written to the cache and handed to the
/// reminder engine. Follows the mailbox list: the promises shown are those of the shown mailbox.
/// A reply that arrives after clear() (sign-out) changes nothing. GUI thread only.
class PromisesStore : public QObject {
    Q_OBJECT
    /// How many promises `sorted()` holds (the sidebar's count).
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

public:
    /// What the store works with besides the service. Null members take the process's own:
    /// Clock::system(), ReminderEngine::shared(), Mailboxes::shared().
    struct Services {
        Clock* clock = nullptr;
        ReminderEngine* reminders = nullptr;
        Mailboxes* mailboxes = nullptr;
    };

    /// A store following `mailboxes` (Mailboxes::shared() when null), which must outlive it.
    explicit PromisesStore(Mailboxes* mailboxes = nullptr, QObject* parent = nullptr);
    /// A store on `services`, each of which must outlive it.
    explicit PromisesStore(const Services& services, QObject* parent = nullptr);
    ~PromisesStore() override;

    /// Every open promise, in the service's order.
    const std::vector<Promise>& items() const { return *m_items; }
    /// The same as the one immutable list the store holds (never null), shared with the cache's
    /// writer and the reminder engine. A refresh that brings the promises held keeps it; a change
    /// makes another.
    const SharedPromises& sharedItems() const { return m_items; }
    /// Whether promises were read from the cache or the service since the start or the last
    /// clear().
    bool loaded() const { return m_loaded; }

    /// The open promises of the shown mailbox (all when none is shown; a promise without a
    /// mailbox counts as the primary one's), by due date, undated ones last; ties keep the
    /// service's order.
    std::vector<Promise> sorted() const;
    int count() const { return static_cast<int>(sortedPromises().size()); }

    /// The promises of sorted() due before the start of tomorrow, overdue ones of any age
    /// included, in that order; undated promises are never due.
    std::vector<Promise> dueNow() const;
    std::vector<Promise> dueNow(const QDateTime& now, const Calendar& calendar) const;

    /// Loads the open promises, publishes, caches and hands them on (even when unchanged) and
    /// marks the store loaded. A failure keeps the previous promises. Never fails.
    QCoro::Task<> load();

    /// Marks the promise kept: every copy leaves at once, then the service is told; when it
    /// refuses, the store reloads. Returns at once.
    void fulfill(const Promise& promise);
    /// Dismisses the promise, like fulfill() with another request.
    void dismiss(const Promise& promise);
    /// Records that the promise was handed to the calendar: marked at once, then the service is
    /// told; when it refuses, the mark is taken back. Nothing happens for a promise the store no
    /// longer holds. Returns at once.
    void setInCalendar(const Promise& promise);
    /// A calendar hand-over saved `draft`: setInCalendar() for the promise it was made from; a
    /// draft made from a to-do is ignored.
    void calendarSaved(const CalendarDraft& draft);

    /// Empties the store, marks it not loaded and removes its cache file (sign-out, account
    /// deletion). Replies to requests made before change nothing.
    void clear();

Q_SIGNALS:
    void itemsChanged();
    /// The items, the loaded flag or the shown mailbox changed.
    void changed();
    /// A keep, dismiss or calendar request ended, with the reload that followed a refusal.
    void requestSettled();

private:
    enum class Removal { fulfill, dismiss };
    void remove(const Promise& promise, Removal removal);
    /// Publishes `items` when they differ from those held, then writes the cache (after a change
    /// only) and hands the held list to the engine. Promises equal to those held are freed on a
    /// worker.
    void handOn(std::vector<Promise> items);
    /// The same for a list: `differs`, when given, says whether it differs from the held one,
    /// which then is not compared again.
    void handOn(SharedPromises items, std::optional<bool> differs = std::nullopt);
    /// Holds `items`, another list than the held one, and announces the change.
    void setItems(SharedPromises items);
    /// sorted(), kept until the promises or the shown mailbox change.
    const std::vector<Promise>& sortedPromises() const;
    void setLoaded(bool loaded);
    /// load(); whether the service answered.
    QCoro::Task<bool> loadAnswered();
    /// After a request the service accepted: the reload a failed repair still owes.
    QCoro::Task<> reloadIfOwed();

    Clock* m_clock;
    ReminderEngine* m_reminders;
    Mailboxes* m_mailboxes;
    SharedPromises m_items = std::make_shared<const std::vector<Promise>>();
    mutable std::optional<std::vector<Promise>> m_sorted;
    bool m_loaded = false;
    /// Counts clear()s: a reply for the previous account must change nothing.
    quint64 m_account = 0;
    /// A refused removal was put back because its reload failed: the next answer of the service
    /// brings its list.
    bool m_reloadOwed = false;
};

} // namespace velto
