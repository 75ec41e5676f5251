/*
 * Turns repeat settings into the text kept for them and back, and into translated labels for
 * display. A RepeatSpec either holds one simple rule or a count, a unit and perhaps weekdays;
 * fromStored() reads both forms and stored() writes them. Raw values and day codes are fixed and
 * untranslated, and parsing looks them up by comparing against the same functions that write them.
 * Labels go through Qt's translation and are not read back.
 */
#include "core/dates/Repeat.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace velto {

namespace {

// A decimal whole number: an optional sign and ASCII digits only, within the signed 64-bit range.
std::optional<qint64> wholeNumber(const QString& text)
{
    // An empty text or a sign alone has no digits and is refused before the loop, so neither can
    // pass as 0.
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    // Accumulate negatively so that the 64-bit minimum fits too.
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests the next step before taking it, since signed overflow is undefined. Division
        // rounds toward zero, which makes the limit exact: at -922337203685477580 a digit 8 still
        // fits and gives the minimum, while a 9 is refused.
        if (value < (min + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" is refused although
        // the same digits after a minus are accepted.
        if (value == min)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

// These words are what stored() writes, so changing one makes texts already stored with it
// unreadable.
QString rawValue(RepeatRule rule)
{
    switch (rule) {
    case RepeatRule::daily:
        return QStringLiteral("daily");
    case RepeatRule::weekdays:
        return QStringLiteral("weekdays");
    case RepeatRule::weekly:
        return QStringLiteral("weekly");
    case RepeatRule::monthly:
        return QStringLiteral("monthly");
    case RepeatRule::yearly:
        return QStringLiteral("yearly");
    }
    return {};
}

// The comparison is exact, so "Daily" finds nothing. A rule can be read back only if
// allRepeatRules lists it.
std::optional<RepeatRule> repeatRuleFromRawValue(const QString& raw)
{
    for (const RepeatRule rule : allRepeatRules) {
        if (rawValue(rule) == raw)
            return rule;
    }
    return std::nullopt;
}

QString label(RepeatRule rule)
{
    switch (rule) {
    case RepeatRule::daily:
        return QCoreApplication::translate("RepeatRule", "Daily");
    case RepeatRule::weekdays:
        return QCoreApplication::translate("RepeatRule", "Weekdays");
    case RepeatRule::weekly:
        return QCoreApplication::translate("RepeatRule", "Weekly");
    case RepeatRule::monthly:
        return QCoreApplication::translate("RepeatRule", "Monthly");
    case RepeatRule::yearly:
        return QCoreApplication::translate("RepeatRule", "Yearly");
    }
    return {};
}

QString rawValue(RepeatSpec::Unit unit)
{
    switch (unit) {
    case RepeatSpec::Unit::day:
        return QStringLiteral("day");
    case RepeatSpec::Unit::week:
        return QStringLiteral("week");
    case RepeatSpec::Unit::month:
        return QStringLiteral("month");
    case RepeatSpec::Unit::year:
        return QStringLiteral("year");
    }
    return {};
}

std::optional<RepeatSpec::Unit> repeatUnitFromRawValue(const QString& raw)
{
    for (const RepeatSpec::Unit unit : RepeatSpec::allUnits) {
        if (rawValue(unit) == raw)
            return unit;
    }
    return std::nullopt;
}

// Only a count of exactly 1 takes the singular; the number itself is not part of the result.
QString label(RepeatSpec::Unit unit, qint64 count)
{
    const bool one = count == 1;
    switch (unit) {
    case RepeatSpec::Unit::day:
        return one ? QCoreApplication::translate("RepeatSpec", "day")
                   : QCoreApplication::translate("RepeatSpec", "days");
    case RepeatSpec::Unit::week:
        return one ? QCoreApplication::translate("RepeatSpec", "week")
                   : QCoreApplication::translate("RepeatSpec", "weeks");
    case RepeatSpec::Unit::month:
        return one ? QCoreApplication::translate("RepeatSpec", "month")
                   : QCoreApplication::translate("RepeatSpec", "months");
    case RepeatSpec::Unit::year:
        return one ? QCoreApplication::translate("RepeatSpec", "year")
                   : QCoreApplication::translate("RepeatSpec", "years");
    }
    return {};
}

// The position gives the weekday number less one: "su" is at 0 for weekday 1, "sa" at 6 for
// weekday 7. Reordering the list would change the meaning of stored days.
const QStringList& RepeatSpec::dayCodes()
{
    static const QStringList codes{QStringLiteral("su"), QStringLiteral("mo"), QStringLiteral("tu"),
                                   QStringLiteral("we"), QStringLiteral("th"), QStringLiteral("fr"),
                                   QStringLiteral("sa")};
    return codes;
}

RepeatSpec RepeatSpec::simpleRule(RepeatRule rule)
{
    RepeatSpec spec;
    spec.simple = rule;
    return spec;
}

// Reads, for example, "every:2:week:mo,fr" as every 2, unit week and weekdays 2 and 6. Absent,
// empty and malformed texts all give nullopt, so a caller cannot tell them apart.
std::optional<RepeatSpec> RepeatSpec::fromStored(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    if (const auto rule = repeatRuleFromRawValue(*stored))
        return simpleRule(*rule);

    const QStringList pieces = stored->split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 3 || pieces[0] != u"every")
        return std::nullopt;
    const auto every = wholeNumber(pieces[1]);
    if (!every || *every <= 0)
        return std::nullopt;
    const auto unit = repeatUnitFromRawValue(pieces[2]);
    if (!unit)
        return std::nullopt;

    RepeatSpec spec;
    spec.every = *every;
    spec.unit = *unit;
    if (pieces.size() > 3) {
        for (const QString& code : pieces[3].split(u',', Qt::SkipEmptyParts)) {
            // An unknown day code is skipped and the rest of the rule still counts.
            if (const qsizetype index = dayCodes().indexOf(code); index >= 0)
                spec.weekdays.push_back(int(index) + 1);
        }
        std::sort(spec.weekdays.begin(), spec.weekdays.end());
    }
    return spec;
}

// Brings input into range instead of refusing it: a count of 0 becomes 1 and 5000 becomes 999.
// Weekdays are dropped for units other than week.
RepeatSpec RepeatSpec::custom(qint64 every, Unit unit, const std::vector<int>& weekdays)
{
    RepeatSpec spec;
    spec.every = std::clamp<qint64>(every, 1, 999);
    spec.unit = unit;
    if (unit == Unit::week) {
        spec.weekdays = weekdays;
        // Sorting must come first, because std::unique removes only neighbouring duplicates: 6, 2,
        // 6 becomes 2, 6, 6 and then 2, 6.
        std::sort(spec.weekdays.begin(), spec.weekdays.end());
        spec.weekdays.erase(std::unique(spec.weekdays.begin(), spec.weekdays.end()), spec.weekdays.end());
    }
    return spec;
}

QString RepeatSpec::stored() const
{
    if (simple)
        return rawValue(*simple);
    QString text = QStringLiteral("every:") + QString::number(every) + u':' + rawValue(unit);
    QStringList codes;
    for (const int weekday : weekdays) {
        // The range check keeps the index into dayCodes() within its seven entries.
        if (weekday >= 1 && weekday <= 7)
            codes << dayCodes()[weekday - 1];
    }
    // Without day codes the text ends at the unit, as in "every:3:month".
    if (!codes.isEmpty())
        text += u':' + codes.join(u',');
    return text;
}

QString RepeatSpec::label(const Calendar& calendar) const
{
    // The namespace must be spelled out, since inside the class the member label() hides the free
    // functions.
    if (simple)
        return velto::label(*simple);
    // A count of 1 is left out, giving "Every week" beside "Every 2 weeks".
    QString text = every == 1
                       ? QCoreApplication::translate("RepeatSpec", "Every %1").arg(velto::label(unit, every))
                       : QCoreApplication::translate("RepeatSpec", "Every %1 %2")
                             .arg(QString::number(every), velto::label(unit, every));
    QStringList names;
    for (const int weekday : weekdays) {
        if (weekday >= 1 && weekday <= 7)
            names << calendar.shortWeekdayName(weekday);
    }
    if (!names.isEmpty())
        text += QStringLiteral(": ") + names.join(QStringLiteral(", "));
    return text;
}

} // namespace velto
