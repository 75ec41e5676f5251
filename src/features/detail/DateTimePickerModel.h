#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class Clock;

/// The state of DateTimePicker.qml: a month calendar and a time of day bound to one moment. The
/// date pick sheet of the editor and the quick-add sheet's deadline use it.
///
/// The month grid shows six weeks starting on the calendar's first weekday. Picking a day keeps
/// the wall-clock time; setting the hour or minute keeps the day. Wall-clock times are turned into
/// moments by the calendar (a time a clock change skips becomes the next existing one).
class DateTimePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownMonthChanged)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY dateChanged)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY dateChanged)
    Q_PROPERTY(bool twelveHour READ twelveHour CONSTANT)
    Q_PROPERTY(QString timeText READ timeText NOTIFY dateChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)

public:
    /// Uses the system's calendar and clock; the moment starts as now.
    explicit DateTimePickerModel(QObject* parent = nullptr);
    DateTimePickerModel(const Calendar& calendar, Clock* clock, QObject* parent = nullptr);
    ~DateTimePickerModel() override;

    const Calendar& calendar() const { return m_calendar; }

    QDateTime date() const { return m_date; }
    /// Sets the moment and shows its month. An invalid moment is ignored.
    void setDate(const QDateTime& date);

    /// The first day of the month on screen.
    QDate shownMonth() const { return m_month; }
    /// "March 2025" in the calendar's locale.
    QString monthTitle() const;
    /// The narrow weekday names in grid order, from the calendar's first weekday.
    QStringList weekdayNames() const;
    /// The first day of the grid: the first weekday on or before the 1st of the shown month.
    QDate gridStart() const;
    /// 42 cells {day, date (ISO text), inMonth, selected, today}.
    QVariantList days() const;

    int hour() const;
    void setHour(int hour);
    int minute() const;
    void setMinute(int minute);
    /// The locale writes times with AM/PM.
    bool twelveHour() const;
    /// The time in the locale's short style.
    QString timeText() const;
    /// The date in the locale's long style.
    QString dateText() const;

    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    /// Picks the day of grid cell `index` (0 to 41), keeping the time of day.
    Q_INVOKABLE void pickDay(int index);

Q_SIGNALS:
    void dateChanged();
    void shownMonthChanged();
    void daysChanged();

private:
    void setMoment(const QDateTime& moment);
    void showMonth(QDate first);

    Calendar m_calendar;
    Clock* m_clock;
    QDateTime m_date;
    QDate m_month;
};

} // namespace velto
