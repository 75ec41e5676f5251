#pragma once

#include "core/calendar/CalendarFile.h"
#include "core/calendar/CalendarHandOver.h"
#include "core/model/Promise.h"
#include "features/common/PageRowsModel.h"
#include "platform/Calendar.h"
#include "stores/PromisesStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

class Clock;

/// The rules of the promises page: one card per open promise of the mailbox on display, in due
/// order, and the empty hint once the store has loaded and holds none for that mailbox.
///
/// Rows: "empty" {symbol, title, subtitle} and "promise" {promiseId, who, text, due, replied,
/// showsCalendarLine, calendarAdded, filled}; keys "empty" and "promise-<id>". `who` is the
/// recipient line ("To " and the recipient, empty when there is none), `text` the promise as the
/// mail said it, `due` the due label {text, symbol, color} or an empty map.
///
/// Actions: the check circle fills at once and keeps the promise 0.35 seconds later; "Mark as
/// kept" keeps it at once; "Dismiss" dismisses it; "Add to calendar" hands the promise's event to
/// the calendar and marks it only when the calendar took it.
class PromisesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY promisesChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)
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

    explicit PromisesPageModel(QObject* parent = nullptr);
    ~PromisesPageModel() override;

    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    PageRowsModel* rows() const { return m_rows; }
    const QString& calendarProblem() const { return m_calendarProblem; }

    /// The clock of "now" and of the keep delay (Clock::system() when null); must outlive the
    /// model and its pending keeps.
    void setClock(Clock* clock);
    /// The calendar of the day texts; the current calendar while none is set.
    void setCalendar(std::optional<Calendar> calendar);
    /// Writes and opens a calendar file (CalendarFile::hand when empty).
    void setCalendarOpener(CalendarHandOver::Opener opener);

    /// The due label, decided in this order: an event's readable `event_at` (its day when all
    /// day, else day and time; "calendar"); a readable `due_at` (its day only; "clock"); a
    /// non-empty `due_text` verbatim ("clock", dark gold); else none. A date before `now` is red,
    /// any other dark gold.
    static std::optional<DueLabel> dueLabel(const Promise& promise, const QDateTime& now,
                                            const Calendar& calendar);
    /// The values of one card (without `filled`).
    static QVariantMap card(const Promise& promise, const QDateTime& now, const Calendar& calendar);

    /// The check circle: fills it and keeps the promise after keepDelay. Nothing while its circle
    /// is filled already.
    Q_INVOKABLE void check(const QString& promiseID);
    /// "Mark as kept": keeps the promise at once.
    Q_INVOKABLE void keep(const QString& promiseID);
    /// "Dismiss" (the swipe and the menu).
    Q_INVOKABLE void dismiss(const QString& promiseID);
    /// The calendar line and the menu's "Add to calendar": makes the promise's event now and hands
    /// it to the calendar.
    Q_INVOKABLE void addToCalendar(const QString& promiseID);
    Q_INVOKABLE void dismissCalendarProblem();
    /// The card's trailing swipe action, {id, text, icon, tint}: "Dismiss", run by a full swipe.
    Q_INVOKABLE QVariantList swipeActions() const;
    /// A drag of a card released at `distance` on a card `width` wide: a full swipe towards the
    /// leading edge dismisses the promise. Gives the action run ("dismiss"), else empty.
    Q_INVOKABLE QString swipeReleased(const QString& promiseID, double distance, double width);
    /// The card's context menu: "Add to calendar", "Mark as kept", "Dismiss" (destructive), as
    /// EntryMenu entries; a chosen entry goes to menuChosen().
    Q_INVOKABLE QVariantList menuEntries() const;
    Q_INVOKABLE void menuChosen(const QString& entryID, const QString& promiseID);
    /// Composes the rows again (also done on every change of the store).
    Q_INVOKABLE void recompose();

Q_SIGNALS:
    void promisesChanged();
    void calendarProblemChanged();

private:
    std::optional<Promise> held(const QString& promiseID) const;
    QDateTime now() const;
    Calendar calendar() const;
    void setCalendarProblem(const QString& problem);

    QPointer<PromisesStore> m_promises;
    PageRowsModel* m_rows;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    /// Where "Add to calendar" stores its draft; marks the promise when the event reached the
    /// calendar.
    CalendarHandOver m_handOver;
    QString m_calendarProblem;
    /// Promises whose circle is filled and whose keeping waits out the delay.
    QSet<QString> m_filled;
    QMetaObject::Connection m_storeChanged;
};

} // namespace velto
