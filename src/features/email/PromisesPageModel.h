#pragma once

#include "core/calendar/CalendarHandOver.h"
#include "features/common/PageRowsModel.h"
#include "features/common/PromiseCards.h"
#include "platform/Calendar.h"
#include "stores/PromisesStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

namespace velto {

class Clock;

/// The rules of the promises page: one card per open promise of the mailbox on display, in due
/// order, and the empty hint once the store has loaded and holds none for that mailbox.
///
/// Rows: "empty" {symbol, title, subtitle} and "promise" with the card's values (PromiseCards,
/// worked out when a view first reads the row: PageRowsModel::values());
/// keys "empty" and "promise-<id>". The cards' actions are those of `cards`; the page adds the
/// swipe that dismisses a card. The rows are composed again on every change of the store and
/// whenever a card's label reads otherwise with the time (a due time passed, midnight).
class PromisesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY promisesChanged)
    Q_PROPERTY(velto::PageRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(velto::PromiseCards* cards READ cards CONSTANT)

public:
    explicit PromisesPageModel(QObject* parent = nullptr);
    ~PromisesPageModel() override;

    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    PageRowsModel* rows() const { return m_rows; }
    PromiseCards* cards() const { return m_cards; }

    /// The clock of "now", of the keep delay and of the labels' changes (Clock::system() when
    /// null); must outlive the model and its pending keeps.
    void setClock(Clock* clock);
    /// The calendar of the day texts; the current calendar while none is set.
    void setCalendar(std::optional<Calendar> calendar);
    /// Writes and opens a calendar file (CalendarFile::hand when empty).
    void setCalendarOpener(CalendarHandOver::Opener opener);

    /// The card's trailing swipe action, {id, text, icon, tint}: "Dismiss", run by a full swipe.
    Q_INVOKABLE QVariantList swipeActions() const;
    /// A drag of a card released at `distance` on a card `width` wide: a full swipe towards the
    /// leading edge dismisses the promise. Gives the action run ("dismiss"), else empty.
    Q_INVOKABLE QString swipeReleased(const QString& promiseID, double distance, double width);
    /// Composes the rows again (also done on every change of the store).
    Q_INVOKABLE void recompose();

Q_SIGNALS:
    void promisesChanged();

private:
    Calendar calendar() const;
    /// The card of a promise row, at the moment of the last composition, kept until the next.
    QVariantMap describe(const PageRow& row);

    QPointer<PromisesStore> m_promises;
    PageRowsModel* m_rows;
    Clock* m_clock;
    std::optional<Calendar> m_calendar;
    PromiseCards* m_cards;
    QMetaObject::Connection m_storeChanged;
    /// The promises shown, in their order, and each row's place among them by its key.
    std::vector<Promise> m_sorted;
    QHash<QString, qsizetype> m_placeOf;
    QHash<QString, QVariantMap> m_described;
    /// The clock's time and the calendar the cards of this composition read, once.
    std::optional<std::pair<QDateTime, Calendar>> m_moment;
};

} // namespace velto
