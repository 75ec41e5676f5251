/*
 * Holds the picked moment and the month on screen as two separate values, so paging through months
 * leaves the moment alone. Changes to the moment go through setMoment(), which converts it to the
 * calendar's time zone, and changes to the month go through showMonth(); both announce the day
 * grid as changed because its cells depend on both values. The grid and the texts are worked out
 * anew on each read.
 */
#include "features/detail/DateTimePickerModel.h"

#include "platform/Clock.h"

#include <QVariantMap>

namespace velto {

DateTimePickerModel::DateTimePickerModel(QObject* parent)
    : DateTimePickerModel(Calendar::current(), nullptr, parent)
{
}

// m_date is read through m_clock, and members are initialised in the order the class declares
// them, so m_clock must stay declared before m_date.
DateTimePickerModel::DateTimePickerModel(const Calendar& calendar, Clock* clock, QObject* parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_clock(clock ? clock : &Clock::system())
    , m_date(m_clock->currentDateTime().toTimeZone(calendar.timeZone()))
{
    const QDate day = m_calendar.dateOf(m_date);
    m_month = QDate(day.year(), day.month(), 1);
}

DateTimePickerModel::~DateTimePickerModel() = default;

void DateTimePickerModel::setMoment(const QDateTime& moment)
{
    // QDateTime compares instants, so the same moment given in another time zone counts as no
    // change and emits nothing.
    if (!moment.isValid() || moment == m_date)
        return;
    m_date = moment.toTimeZone(m_calendar.timeZone());
    Q_EMIT dateChanged();
    Q_EMIT daysChanged();
}

void DateTimePickerModel::setDate(const QDateTime& date)
{
    if (!date.isValid())
        return;
    // The month is shown even when the moment stays the same, since the grid may have been paged
    // away from it.
    setMoment(date);
    const QDate day = m_calendar.dateOf(m_date);
    showMonth(QDate(day.year(), day.month(), 1));
}

void DateTimePickerModel::showMonth(QDate first)
{
    if (!first.isValid() || first == m_month)
        return;
    m_month = first;
    Q_EMIT shownMonthChanged();
    Q_EMIT daysChanged();
}

QString DateTimePickerModel::monthTitle() const
{
    return m_calendar.locale().standaloneMonthName(m_month.month(), QLocale::LongFormat) + QLatin1Char(' ') +
           QString::number(m_month.year());
}

QStringList DateTimePickerModel::weekdayNames() const
{
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        // Weekdays run from 1 to 7 and wrap around. With a first weekday of 2, i = 0 gives (2 - 1
        // + 0) % 7 + 1 = 2 and i = 6 gives 7 % 7 + 1 = 1.
        const int weekday = (m_calendar.firstWeekday() - 1 + i) % 7 + 1;
        names << m_calendar.locale().standaloneDayName(Calendar::toQtDayOfWeek(weekday),
                                                       QLocale::NarrowFormat);
    }
    return names;
}

QDate DateTimePickerModel::gridStart() const
{
    // Adding 7 keeps the remainder from going negative. If the 1st falls on weekday 1 and weeks
    // start on 2, (1 - 2 + 7) % 7 = 6 days back; if both are equal, the grid starts on the 1st
    // itself.
    const int back = (Calendar::weekday(m_month) - m_calendar.firstWeekday() + 7) % 7;
    return m_month.addDays(-back);
}

QVariantList DateTimePickerModel::days() const
{
    const QDate start = gridStart();
    const QDate selected = m_calendar.dateOf(m_date);
    const QDate today = m_calendar.dateOf(m_clock->currentDateTime());
    QVariantList cells;
    // Six weeks fit any month: at most 6 leading days plus 31 days need 37 of the 42 cells.
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        cells << QVariantMap{{QStringLiteral("day"), day.day()},
                             {QStringLiteral("date"), day.toString(Qt::ISODate)},
                             {QStringLiteral("inMonth"), day.month() == m_month.month()},
                             {QStringLiteral("selected"), day == selected},
                             {QStringLiteral("today"), day == today}};
    }
    return cells;
}

int DateTimePickerModel::hour() const
{
    return m_calendar.timeOf(m_date).hour();
}

int DateTimePickerModel::minute() const
{
    return m_calendar.timeOf(m_date).minute();
}

void DateTimePickerModel::setHour(int hour)
{
    if (hour < 0 || hour > 23 || hour == this->hour())
        return;
    setMoment(m_calendar.atTime(m_calendar.dateOf(m_date), QTime(hour, minute())));
}

void DateTimePickerModel::setMinute(int minute)
{
    if (minute < 0 || minute > 59 || minute == this->minute())
        return;
    setMoment(m_calendar.atTime(m_calendar.dateOf(m_date), QTime(hour(), minute)));
}

bool DateTimePickerModel::twelveHour() const
{
    const QString format = Calendar::shortTimeFormat(m_calendar.locale());
    return format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QString DateTimePickerModel::timeText() const
{
    return m_calendar.timeText(m_date);
}

QString DateTimePickerModel::dateText() const
{
    return m_calendar.locale().toString(m_calendar.dateOf(m_date), QLocale::LongFormat);
}

void DateTimePickerModel::showPreviousMonth()
{
    showMonth(m_month.addMonths(-1));
}

void DateTimePickerModel::showNextMonth()
{
    showMonth(m_month.addMonths(1));
}

void DateTimePickerModel::pickDay(int index)
{
    if (index < 0 || index >= 42)
        return;
    // The index counts from the grid now on screen, so the day is worked out before showMonth()
    // moves that grid. With a grid starting on 24 February 2025, index 5 is 1 March.
    const QDate day = gridStart().addDays(index);
    setMoment(m_calendar.atTime(day, m_calendar.timeOf(m_date)));
    // A day of the neighbouring month brings that month on screen.
    showMonth(QDate(day.year(), day.month(), 1));
}

} // namespace velto
