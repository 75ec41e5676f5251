#pragma once

#include "core/calendar/CalendarFile.h"
#include "core/calendar/CalendarHandOver.h"
#include "core/model/Promise.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "stores/PromisesStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

/// The promise card of every page that shows one (the promises page, Today's "Promised" rows):
/// what a card shows, and what its circle, calendar line and menu do.
///
/// Card values: {promiseId, who, text, due, replied, showsCalendarLine, calendarAdded, filled}.
/// `who` is the recipient line ("To " and the recipient, empty when there is none), `text` the
/// promise as the mail said it, `due` the due label {text, symbol, color} or an empty map.
///
/// The labels follow the clock: after shown(), the cards announce `changed` at the next moment one
/// of the shown labels turns red or its day text changes (at the latest at midnight), so the page
/// composes them again without a reload. The wait is at most a minute at a time, so a clock that
/// jumped (a resume, a change of time) or another time zone is noticed within that minute.
///
/// Actions: the check circle fills at once and keeps the promise 0.35 seconds later; "Mark as
/// kept" keeps it at once; "Dismiss" dismisses it; "Add to calendar" hands the promise's event to
/// the calendar, also for a card whose promise the store let go meanwhile, and the store marks it
/// only while it still holds it.
class PromiseCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page's view model")
    /// Why the last hand-over to the calendar did not happen; empty after one that did.
    Q_PROPERTY(QString calendarProblem READ calendarProblem NOTIFY calendarProblemChanged)

public:
    /// The due label of a card: the text, its symbol and the palette name of its colour.
    struct DueLabel {
        QString text;
        QString symbol;
        QString color;
        friend bool operator==(const DueLabel&, const DueLabel&) = default;
    };

    /// From the circle's click to the keeping.
    static constexpr std::chrono::milliseconds keepDelay{350};
    /// The longest single wait for the next change of a label.
    static constexpr std::chrono::milliseconds longestWait{60'000};

    /// The clock and calendar of "now", as the owning page has them at the moment of asking.
    struct Moment {
        std::function<Clock&()> clock;
        std::function<Calendar()> calendar;
    };

    explicit PromiseCards(Moment moment, QObject* parent = nullptr);
    ~PromiseCards() override;

    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    const QString& calendarProblem() const { return m_calendarProblem; }
    /// Writes and opens a calendar file (CalendarFile::hand when empty).
    void setCalendarOpener(CalendarHandOver::Opener opener);

    /// The due label, decided in this order: an event's readable `event_at` (its day when all
    /// day, else day and time; "calendar"); a readable `due_at` (its day only; "clock"); a
    /// non-empty `due_text` verbatim ("clock", dark gold); else none. A date before `now` is red,
    /// any other dark gold.
    static std::optional<DueLabel> dueLabel(const Promise& promise, const QDateTime& now,
                                            const Calendar& calendar);
    /// The values of one card, without `filled`. Its `description` is what a screen reader says
    /// after the promise: to whom, then the due label, read "Overdue: …" where only its red says so.
    static QVariantMap values(const Promise& promise, const QDateTime& now, const Calendar& calendar);
    /// The first moment after `now` at which a label of `promises` reads otherwise: just past the
    /// date of a label not yet red (it turns red), else the start of tomorrow (the day texts move
    /// on), whichever comes first.
    static QDateTime nextChange(const std::vector<Promise>& promises, const QDateTime& now,
                                const Calendar& calendar);

    /// The values of the card of `promise` now, with its circle's state.
    QVariantMap card(const Promise& promise) const;
    /// The same at `now` in `calendar`: a page that shows many cards reads the clock and the
    /// calendar once for all of them.
    QVariantMap card(const Promise& promise, const QDateTime& now, const Calendar& calendar) const;
    /// Whether the circle of the promise is filled (its keeping waits out the delay).
    bool filled(const QString& promiseID) const { return m_filled.contains(promiseID); }
    /// The page shows the cards of `promises` now: their copies are kept for "Add to calendar",
    /// and `changed` follows at their labels' next change (none shown: at midnight).
    void shown(const std::vector<Promise>& promises);

    /// The check circle: fills it and keeps the promise after keepDelay. Nothing while its circle
    /// is filled already.
    Q_INVOKABLE void check(const QString& promiseID);
    /// "Mark as kept": keeps the promise at once.
    Q_INVOKABLE void keep(const QString& promiseID);
    /// "Dismiss".
    Q_INVOKABLE void dismiss(const QString& promiseID);
    /// The calendar line and the menu's "Add to calendar": makes the event of the promise (as the
    /// store holds it, else as its card last showed it) now and hands it to the calendar.
    Q_INVOKABLE void addToCalendar(const QString& promiseID);
    Q_INVOKABLE void dismissCalendarProblem();
    /// The card's menu: "Add to calendar", "Mark as kept", "Dismiss" (destructive), as EntryMenu
    /// entries; a chosen entry goes to menuChosen().
    Q_INVOKABLE QVariantList menuEntries() const;
    Q_INVOKABLE void menuChosen(const QString& entryID, const QString& promiseID);

Q_SIGNALS:
    /// What the cards show changed: a circle filled or emptied, or a label reads otherwise now.
    void changed();
    void calendarProblemChanged();

private:
    std::optional<Promise> held(const QString& promiseID) const;
    QDateTime now() const;
    void setCalendarProblem(const QString& problem);
    static QCoro::Task<> followClock(QPointer<PromiseCards> self, Clock* clock, QDateTime from,
                                     QDateTime until, CancelToken token);

    Moment m_moment;
    QPointer<PromisesStore> m_promises;
    /// Where "Add to calendar" stores its draft; the store marks the promise when the event
    /// reached the calendar.
    CalendarHandOver m_handOver;
    QString m_calendarProblem;
    /// Promises whose circle is filled and whose keeping waits out the delay.
    QSet<QString> m_filled;
    /// The last copy of every promise a card showed, by id.
    QHash<QString, Promise> m_shown;
    /// The wait for the next change of a shown label: cancelled once it ended.
    std::optional<CancelToken> m_follow;
    Clock* m_followClock = nullptr;
    QDateTime m_followUntil;
    /// The time zone the labels being followed were read in.
    QByteArray m_followZone;
};

} // namespace velto
