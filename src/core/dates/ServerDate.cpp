#include "core/dates/ServerDate.h"

#include <QDate>
#include <QTime>

namespace velto {

namespace {

// Reads `count` ASCII digits at `pos`; -1 when any of them is not one. QChar::isDigit() would also
// let other scripts' digits through.
int digits(const QString& s, qsizetype pos, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool is(const QString& s, qsizetype pos, char16_t c)
{
    return pos < s.size() && s[pos].unicode() == c;
}

} // namespace

std::optional<QDateTime> parseServerDate(const std::optional<QString>& text)
{
    // One pass stands for both readings the format allows (with a fraction of the second, then
    // without): either way the same texts give the same moments.
    if (!text || text->isEmpty())
        return std::nullopt;
    const QString& s = *text;

    // The fixed part: YYYY-MM-DDThh:mm:ss
    constexpr qsizetype fixedLength = 19;
    if (s.size() < fixedLength + 1)
        return std::nullopt;
    if (!is(s, 4, u'-') || !is(s, 7, u'-') || !is(s, 10, u'T') || !is(s, 13, u':') || !is(s, 16, u':'))
        return std::nullopt;
    const int year = digits(s, 0, 4);
    const int month = digits(s, 5, 2);
    const int day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2);
    const int minute = digits(s, 14, 2);
    const int second = digits(s, 17, 2);
    if (year < 1 || month < 1 || day < 1 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDate date(year, month, day); // invalid for 13th months and 30 February
    if (!date.isValid())
        return std::nullopt;

    qsizetype pos = fixedLength;
    int millis = 0;
    if (is(s, pos, u'.')) {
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
    if (is(s, pos, u'Z')) {
        ++pos;
    } else if (is(s, pos, u'+') || is(s, pos, u'-')) {
        const bool negative = is(s, pos, u'-');
        if (s.size() - pos != 6 || !is(s, pos + 3, u':'))
            return std::nullopt;
        const int offsetHours = digits(s, pos + 1, 2);
        const int offsetMinutes = digits(s, pos + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (negative ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;

    const QDateTime wallClock(date, QTime(hour, minute, second, millis), Qt::UTC);
    QDateTime utc = QDateTime::fromMSecsSinceEpoch(wallClock.toMSecsSinceEpoch() - offsetSeconds * 1000, Qt::UTC);
    // An offset can carry the last day of 9999 into 10000, or the first of year 1 back before it;
    // such a moment could not be written back in this form, so it is no date.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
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
