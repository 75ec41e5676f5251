#include "core/dates/Labels.h"

#include <QCoreApplication>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace velto {

namespace {

// Qt has no date-pattern skeletons, so the locale's own arrangement of "day and month" or "weekday,
// day and month" comes from ICU's pattern generator.

// The ICU locale for a QLocale, always with the Gregorian calendar, which all day arithmetic uses.
std::string icuLocaleId(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return "en_US_POSIX@calendar=gregorian";
    QString full = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        full += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        full += u'_' + QLocale::territoryToCode(locale.territory());
    // Drop what the language implies ("en_Latn_GB" -> "en_GB"): ICU's data is keyed that way.
    std::string id = full.toStdString();
    char minimal[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_minimizeSubtags(id.c_str(), minimal, sizeof minimal, &status);
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        id = minimal;
    return id + "@calendar=gregorian";
}

struct FormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using FormatPtr = std::unique_ptr<UDateFormat, FormatCloser>;

// The locale's best pattern for `skeleton`, or an empty one when ICU has none. Opening a pattern
// generator loads much of the locale's data, so each pattern is asked for once in the process and
// kept for every thread (a pattern, unlike a format, is plain text).
std::u16string patternFor(const std::string& localeId, const char16_t* skeleton)
{
    static std::mutex guard;
    static std::map<std::string, std::u16string> patterns;
    const std::string key = localeId + '|' + QString::fromUtf16(skeleton).toStdString();
    const std::lock_guard lock(guard);
    if (auto it = patterns.find(key); it != patterns.end())
        return it->second;

    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(localeId.c_str(), &status);
    char16_t pattern[128];
    int32_t length = 0;
    if (U_SUCCESS(status))
        length = udatpg_getBestPattern(generator, skeleton, -1, pattern, 128, &status);
    if (generator)
        udatpg_close(generator);
    std::u16string found;
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        found.assign(pattern, std::size_t(length));
    return patterns.emplace(key, std::move(found)).first->second;
}

// Formats bound to a locale and a skeleton. Making one costs far more than using it, so each is
// made once per thread (ICU formats must not be shared between threads), from the shared pattern.
UDateFormat* formatFor(const QLocale& locale, const char16_t* skeleton)
{
    // Rows ask for one locale over and over: its ICU name is worked out when it changes.
    thread_local QLocale lastLocale(QLocale::C);
    thread_local std::string lastId = icuLocaleId(lastLocale);
    if (locale != lastLocale) {
        lastId = icuLocaleId(locale);
        lastLocale = locale;
    }
    thread_local std::map<std::pair<std::string, const char16_t*>, FormatPtr> formats;
    const auto key = std::make_pair(lastId, skeleton);
    if (auto it = formats.find(key); it != formats.end())
        return it->second.get();

    const std::u16string pattern = patternFor(lastId, skeleton);
    UDateFormat* format = nullptr;
    if (!pattern.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        // The formats see wall-clock dates placed on UTC (below), so their own zone is UTC.
        format = udat_open(UDAT_PATTERN, UDAT_PATTERN, lastId.c_str(), u"UTC", -1, pattern.data(),
                           int32_t(pattern.size()), &status);
        if (format && U_FAILURE(status)) {
            udat_close(format);
            format = nullptr;
        }
    }
    return formats.emplace(key, FormatPtr(format)).first->second.get();
}

// The calendar day of `date` in `calendar`, formatted with the locale's best pattern for
// `skeleton`; `fallback` (a Qt date format) when ICU cannot help.
QString formatDay(const QDateTime& date, const Calendar& calendar, const char16_t* skeleton,
                  const QString& fallback)
{
    const QDate day = calendar.dateOf(date);
    if (!day.isValid())
        return {};
    if (UDateFormat* format = formatFor(calendar.locale(), skeleton)) {
        // Noon keeps the day the same whatever the format makes of the moment.
        const UDate moment = double(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        char16_t buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = udat_format(format, moment, buffer, 256, nullptr, &status);
        if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING)
            return QString::fromUtf16(buffer, length);
    }
    return calendar.locale().toString(day, fallback);
}

// A moment in local time asks the C library for the zone's offset at every conversion (mktime,
// which reads the zone's file again); the same moment in UTC converts by arithmetic. Labels
// convert a moment several times, so it is turned into UTC once.
QDateTime inUtc(const QDateTime& moment)
{
    return moment.timeSpec() == Qt::LocalTime ? moment.toUTC() : moment;
}

} // namespace

QString Labels::dayAndMonth(const QDateTime& date, const Calendar& calendar)
{
    return formatDay(date, calendar, u"dMMM", QStringLiteral("d MMM"));
}

QString Labels::longDate(const QDateTime& date, const Calendar& calendar)
{
    return formatDay(date, calendar, u"EEEEdMMMM", QStringLiteral("dddd d MMMM"));
}

QString Labels::day(const QDateTime& moment, const QDateTime& present, const Calendar& calendar)
{
    if (!moment.isValid())
        return {};
    const QDateTime date = inUtc(moment);
    const QDateTime now = inUtc(present);
    if (calendar.isSameDay(date, now))
        return QCoreApplication::translate("Labels", "Today");
    if (const QDateTime tomorrow = calendar.addDays(now, 1); calendar.isSameDay(date, tomorrow))
        return QCoreApplication::translate("Labels", "Tomorrow");
    if (const QDateTime yesterday = calendar.addDays(now, -1); calendar.isSameDay(date, yesterday))
        return QCoreApplication::translate("Labels", "Yesterday");
    if (const auto days = calendar.daysBetween(now, date); days && *days >= 2 && *days <= 6)
        return calendar.weekdayName(calendar.weekday(date));
    return dayAndMonth(date, calendar);
}

QString Labels::dayAndTime(const QDateTime& moment, const QDateTime& now, const Calendar& calendar)
{
    if (!moment.isValid())
        return {};
    const QDateTime date = inUtc(moment);
    return day(date, now, calendar) + u' ' + calendar.timeText(date);
}

} // namespace velto
