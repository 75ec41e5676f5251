#include "core/dates/ServerDate.h"

#include <QDate>
#include <QTime>

namespace velto {

namespace {

// Days from 1970-01-01 to the proleptic Gregorian `year`-`month`-`day` (the calendar QDate
// counts in), by whole-number arithmetic alone.
constexpr qint64 daysFromCivil(qint64 year, int month, int day) noexcept
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;
// The first moment of year 1 and of year 10000 in UTC: a readable date lies in between.
constexpr qint64 firstReadable = daysFromCivil(1, 1, 1) * msecsPerDay;
constexpr qint64 pastLastReadable = daysFromCivil(10000, 1, 1) * msecsPerDay;

bool isLeapYear(int year) noexcept
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) noexcept
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::optional<qint64> readServerDate(QStringView s)
{
    // One pass stands for both readings the format allows (with a fraction of the second, then
    // without): either way the same texts give the same moments. The arithmetic is done on whole
    // numbers: the rules read every to-do's dates, and a QDateTime per reading shows in a profile.
    const auto digits = [&s](qsizetype pos, int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            // QChar::isDigit() would also let other scripts' digits through.
            const char16_t c = s[pos + i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const auto is = [&s](qsizetype pos, char16_t c) { return pos < s.size() && s[pos].unicode() == c; };

    // The fixed part: YYYY-MM-DDThh:mm:ss
    constexpr qsizetype fixedLength = 19;
    if (s.size() < fixedLength + 1)
        return std::nullopt;
    if (!is(4, u'-') || !is(7, u'-') || !is(10, u'T') || !is(13, u':') || !is(16, u':'))
        return std::nullopt;
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    const int hour = digits(11, 2);
    const int minute = digits(14, 2);
    const int second = digits(17, 2);
    if (year < 1 || month < 1 || day < 1 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (month > 12 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    if (day > daysInMonth(year, month)) // 30 February
        return std::nullopt;

    qsizetype pos = fixedLength;
    int millis = 0;
    if (is(pos, u'.')) {
        ++pos;
        const qsizetype start = pos;
        while (pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9') {
            if (pos - start < 3)
                millis = millis * 10 + (s[pos].unicode() - u'0');
            ++pos;
        }
        const qsizetype count = pos - start;
        if (count == 0)
            return std::nullopt;
        for (qsizetype i = count; i < 3; ++i)
            millis *= 10;
    }

    qint64 offsetSeconds = 0;
    if (is(pos, u'Z')) {
        ++pos;
    } else if (is(pos, u'+') || is(pos, u'-')) {
        const bool negative = is(pos, u'-');
        if (s.size() - pos != 6 || !is(pos + 3, u':'))
            return std::nullopt;
        const int offsetHours = digits(pos + 1, 2);
        const int offsetMinutes = digits(pos + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (negative ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;

    const qint64 wallClock = daysFromCivil(year, month, day) * msecsPerDay +
                             ((hour * 60 + minute) * 60 + second) * qint64(1000) + millis;
    const qint64 utc = wallClock - offsetSeconds * 1000;
    // An offset can carry the last day of 9999 into 10000, or the first of year 1 back before it;
    // such a moment could not be written back in this form, so it is no date.
    if (utc < firstReadable || utc >= pastLastReadable)
        return std::nullopt;
    return utc;
}

} // namespace

std::optional<qint64> serverDateMsecs(QStringView text)
{
    return readServerDate(text); // an empty or short text is no date there
}

std::optional<qint64> serverDateMsecs(const std::optional<QString>& text)
{
    return text ? serverDateMsecs(QStringView(*text)) : std::nullopt;
}

std::optional<qint64> serverDateMsecs(const OptionalText& text)
{
    return text ? serverDateMsecs(QStringView(*text)) : std::nullopt;
}

std::optional<qint64> serverDateMsecs(const QString& text)
{
    return serverDateMsecs(QStringView(text));
}

namespace {

std::optional<QDateTime> dateOf(std::optional<qint64> msecs)
{
    if (!msecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseServerDate(const std::optional<QString>& text)
{
    return dateOf(serverDateMsecs(text));
}

std::optional<QDateTime> parseServerDate(const OptionalText& text)
{
    return dateOf(serverDateMsecs(text));
}

std::optional<QDateTime> parseServerDate(const QString& text)
{
    return dateOf(serverDateMsecs(text));
}

QString isoFractional(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), t.msec());
}

} // namespace velto
