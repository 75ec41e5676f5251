#include "platform/Calendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace velto {

namespace {

constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;
// Julian day of 1970-01-01, the epoch of QDateTime's milliseconds.
constexpr qint64 epochJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

int validWeekday(int weekday, const QLocale& locale)
{
    if (weekday >= 1 && weekday <= 7)
        return weekday;
    return Calendar::fromQtDayOfWeek(locale.firstDayOfWeek());
}

} // namespace

Calendar::Calendar(const QTimeZone& zone, const QLocale& locale, int firstWeekday)
    : m_zone(zone.isValid() ? zone : QTimeZone::utc())
    , m_locale(locale)
    , m_firstWeekday(validWeekday(firstWeekday, locale))
{
}

Calendar Calendar::current()
{
    // Reading the system's zone looks at its files each time (and a moment in local time asks the
    // C library, which reads them again): rows that show dates ask for the calendar thousands of
    // times a change, so it is read once and kept. It is read again when the TZ variable differs
    // from the one it was read under, and otherwise at most once a second, which is how soon a
    // change of the system's zone shows.
    struct Held {
        std::mutex guard;
        std::optional<Calendar> calendar;
        std::string tz;
        bool tzSet = false;
        std::chrono::steady_clock::time_point checked;
        QByteArray zone;
        QString locale;
    };
    static Held held;
    const char* tz = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(held.guard);
    const bool sameTz = held.tzSet == (tz != nullptr) && (!tz || held.tz == tz);
    if (held.calendar && sameTz && now - held.checked < std::chrono::seconds(1))
        return *held.calendar;
    held.checked = now;
    held.tzSet = tz != nullptr;
    held.tz = tz ? tz : "";
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QLocale locale = QLocale::system();
    if (!held.calendar || zone != held.zone || locale.name() != held.locale) {
        held.calendar.emplace(QTimeZone::systemTimeZone(), locale);
        held.zone = zone;
        held.locale = locale.name();
    }
    return *held.calendar;
}

Calendar Calendar::withFirstWeekday(int firstWeekday) const
{
    return Calendar(m_zone, m_locale, firstWeekday);
}

QString Calendar::withoutSeconds(const QString& format)
{
    // The format cut into pieces: quoted text, runs of one field letter, and the literal text
    // between them. A seconds field goes with the literal text that separates it from the field
    // before it ("mm:ss", "mm.ss"), or after it when it comes first.
    enum class Kind { quoted, field, seconds, literal };
    struct Piece {
        Kind kind;
        QString text;
    };
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        Kind kind = Kind::literal;
        if (c == u'\'') {
            // Up to the closing quote; two quotes in a row are one literal quote.
            while (end < format.size()) {
                if (format.at(end) == u'\'' && !(end + 1 < format.size() && format.at(end + 1) == u'\''))
                    break;
                end += format.at(end) == u'\'' ? 2 : 1;
            }
            end = std::min(end + 1, format.size());
            kind = Kind::quoted;
        } else if (c.isLetter() && c.unicode() < 0x80) {
            while (end < format.size() && format.at(end) == c)
                ++end;
            kind = (c == u's' || c == u'z') ? Kind::seconds : Kind::field;
        } else {
            while (end < format.size() && !format.at(end).isLetter() && format.at(end) != u'\'')
                ++end;
        }
        pieces.push_back({kind, format.mid(i, end - i)});
        i = end;
    }

    std::vector<Piece> kept;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Kind::seconds) {
            kept.push_back(pieces[i]);
            continue;
        }
        if (!kept.empty() && kept.back().kind == Kind::literal && kept.size() >= 2)
            kept.pop_back();
        else if (i + 1 < pieces.size() && pieces[i + 1].kind == Kind::literal)
            ++i;
    }
    QString out;
    for (const Piece& piece : kept)
        out += piece.text;
    return out.trimmed();
}

QString Calendar::shortTimeFormat(const QLocale& locale)
{
    return withoutSeconds(locale.timeFormat(QLocale::ShortFormat));
}

QString Calendar::timeText(QTime time, const QLocale& locale)
{
    if (!time.isValid())
        return {};
    return locale.toString(time, shortTimeFormat(locale));
}

QString Calendar::timeText(const QDateTime& moment) const
{
    if (!moment.isValid())
        return {};
    return timeText(timeOf(moment), m_locale);
}

int Calendar::toQtDayOfWeek(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return 0;
    return weekday == 1 ? 7 : weekday - 1;
}

int Calendar::fromQtDayOfWeek(int qtDayOfWeek)
{
    if (qtDayOfWeek < 1 || qtDayOfWeek > 7)
        return 0;
    return qtDayOfWeek % 7 + 1;
}

qint64 Calendar::offsetMsecsAt(qint64 utcMsecs) const
{
    return qint64(m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::UTC))) * 1000;
}

qint64 Calendar::localMsecs(const QDateTime& moment) const
{
    const qint64 utc = moment.toMSecsSinceEpoch();
    return utc + offsetMsecsAt(utc);
}

std::optional<qint64> Calendar::resolveWallClock(qint64 wall) const
{
    // The offsets in force a day either side bracket every offset that can apply to this
    // wall-clock time (no zone changes its offset twice within two days).
    const qint64 before = offsetMsecsAt(wall - msecsPerDay);
    const qint64 after = offsetMsecsAt(wall + msecsPerDay);
    // Most days have one offset all through: one more look-up settles them.
    if (before == after && offsetMsecsAt(wall - before) == before)
        return wall - before;
    const std::array<qint64, 3> offsets{before, offsetMsecsAt(wall), after};

    std::optional<qint64> earliest;
    for (const qint64 offset : offsets) {
        const qint64 utc = wall - offset;
        if (offsetMsecsAt(utc) == offset && (!earliest || utc < *earliest))
            earliest = utc;
    }
    if (earliest)
        return earliest; // several matches: a repeated time, and the first occurrence wins

    // No offset reads back as this wall-clock time: the clocks jumped over it. The next existing
    // time is the moment of the jump, which lies between the two readings; find it by halving.
    if (after <= before)
        return std::nullopt;
    qint64 lo = wall - after;  // still on the old offset
    qint64 hi = wall - before; // already on the new offset
    const qint64 oldOffset = offsetMsecsAt(lo);
    if (offsetMsecsAt(hi) == oldOffset)
        return std::nullopt;
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (offsetMsecsAt(mid) == oldOffset)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

QDate Calendar::dateOf(const QDateTime& moment) const
{
    if (!moment.isValid())
        return {};
    return QDate::fromJulianDay(floorDiv(localMsecs(moment), msecsPerDay) + epochJulianDay);
}

QTime Calendar::timeOf(const QDateTime& moment) const
{
    if (!moment.isValid())
        return {};
    const qint64 local = localMsecs(moment);
    return QTime::fromMSecsSinceStartOfDay(int(local - floorDiv(local, msecsPerDay) * msecsPerDay));
}

QDateTime Calendar::atTime(QDate day, QTime time) const
{
    if (!day.isValid() || !time.isValid())
        return {};
    const qint64 wall = (day.toJulianDay() - epochJulianDay) * msecsPerDay + time.msecsSinceStartOfDay();
    const auto utc = resolveWallClock(wall);
    if (!utc)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*utc, m_zone);
}

QDateTime Calendar::atTime(const QDateTime& moment, QTime time) const
{
    return atTime(dateOf(moment), time);
}

QDateTime Calendar::startOfDay(QDate day) const
{
    return atTime(day, QTime(0, 0));
}

QDateTime Calendar::startOfDay(const QDateTime& moment) const
{
    return startOfDay(dateOf(moment));
}

QDateTime Calendar::addDays(const QDateTime& moment, int days) const
{
    if (!moment.isValid())
        return {};
    if (days == 0)
        return moment.toTimeZone(m_zone);
    return atTime(dateOf(moment).addDays(days), timeOf(moment));
}

bool Calendar::isSameDay(const QDateTime& a, const QDateTime& b) const
{
    return a.isValid() && b.isValid() && dateOf(a) == dateOf(b);
}

std::optional<int> Calendar::daysBetween(const QDateTime& from, const QDateTime& to) const
{
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    return int(dateOf(from).daysTo(dateOf(to)));
}

int Calendar::weekday(const QDateTime& moment) const
{
    return weekday(dateOf(moment));
}

int Calendar::weekday(QDate day)
{
    return day.isValid() ? fromQtDayOfWeek(day.dayOfWeek()) : 0;
}

QString Calendar::shortWeekdayName(int weekday) const
{
    const int qtDay = toQtDayOfWeek(weekday);
    return qtDay ? m_locale.dayName(qtDay, QLocale::ShortFormat) : QString();
}

QString Calendar::weekdayName(int weekday) const
{
    const int qtDay = toQtDayOfWeek(weekday);
    return qtDay ? m_locale.dayName(qtDay, QLocale::LongFormat) : QString();
}

} // namespace velto
