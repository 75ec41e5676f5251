// ctest-env: LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/dates/Repeat.h"

using namespace velto;

// Makes std::vector<int> known to Qt's meta-type system, through which QTest::addColumn and QFETCH
// store and fetch the weekday columns below. The macro has to stay outside any namespace.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Fixes the zone and the language, so that expected names such as "Mon" do not depend on the
// settings of the machine that runs the test.
Calendar english()
{
    return Calendar(QTimeZone("Europe/Berlin"), QLocale(QStringLiteral("en_US")));
}

} // namespace

// Pins the two stored forms of a repeat rule: a single word such as "weekly", and "every:N:unit"
// with an optional list of day codes. Weekdays are numbers from 1 for Sunday to 7 for Saturday, so
// mo is 2 and fr is 6. QtTest runs a slot once for each row of the _data slot of the same name.
// The parser and RepeatSpec::custom() deliberately get separate tables, because they treat large
// counts, duplicates and surplus weekdays differently.
class tst_Repeat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void simpleRules_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::newRow("daily") << "daily"
                               << "Daily";
        QTest::newRow("weekdays") << "weekdays"
                                  << "Weekdays";
        QTest::newRow("weekly") << "weekly"
                                << "Weekly";
        QTest::newRow("monthly") << "monthly"
                                 << "Monthly";
        QTest::newRow("yearly") << "yearly"
                                << "Yearly";
    }
    // Checks each word twice: first through the free functions for the plain rule, then through
    // RepeatSpec, which has to wrap the same rule and give back the same text and label.
    void simpleRules()
    {
        QFETCH(QString, raw);
        QFETCH(QString, label);
        const auto rule = repeatRuleFromRawValue(raw);
        QVERIFY(rule.has_value());
        QCOMPARE(rawValue(*rule), raw);
        // The qualifier is needed because the fetched local variable label hides the function of
        // that name.
        QCOMPARE(velto::label(*rule), label);

        const auto spec = RepeatSpec::fromStored(raw);
        QVERIFY(spec.has_value());
        QCOMPARE(spec->simple, rule);
        // A simple rule leaves the custom fields at 1, week and no weekdays, even for "daily" or
        // "yearly". Code that reads a spec must therefore look at simple first; unit says nothing
        // about such a rule.
        QCOMPARE(spec->every, qint64(1));
        QCOMPARE(spec->unit, RepeatSpec::Unit::week);
        QVERIFY(spec->weekdays.empty());
        QCOMPARE(spec->stored(), raw);
        QCOMPARE(spec->label(english()), label);
    }

    // Valid rows give the parsed fields and the text written back, which may differ from the
    // input. Invalid rows still need a value in each column, but parse() returns before it looks
    // at the fillers.
    void parse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("every");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::vector<int>>("weekdays");
        QTest::addColumn<QString>("storedBack");
        QTest::addColumn<QString>("label");

        const std::vector<int> none;
        QTest::newRow("every day") << "every:1:day" << true << qint64(1) << "day" << none << "every:1:day"
                                   << "Every day";
        // Days are sorted by number, not kept in the order of the text: fr,mo is read as 6 and 2,
        // held as {2, 6} and written back as mo,fr.
        QTest::newRow("every 3 weeks, days sorted") << "every:3:week:fr,mo" << true << qint64(3) << "week"
                                                    << std::vector<int>{2, 6} << "every:3:week:mo,fr"
                                                    << "Every 3 weeks: Mon, Fri";
        QTest::newRow("every week on Thursday")
            << "every:1:week:th" << true << qint64(1) << "week" << std::vector<int>{5} << "every:1:week:th"
            << "Every week: Thu";
        QTest::newRow("every 2 months")
            << "every:2:month" << true << qint64(2) << "month" << none << "every:2:month"
            << "Every 2 months";
        QTest::newRow("every year") << "every:1:year" << true << qint64(1) << "year" << none << "every:1:year"
                                    << "Every year";
        QTest::newRow("plus sign dropped")
            << "every:+2:day" << true << qint64(2) << "day" << none << "every:2:day"
            << "Every 2 days";
        QTest::newRow("leading zeros")
            << "every:007:day" << true << qint64(7) << "day" << none << "every:7:day"
            << "Every 7 days";
        // Empty pieces go before positions are counted. "every::2:day" leaves every, 2, day, so
        // the count is still the second piece.
        QTest::newRow("empty pieces dropped")
            << "every::2:day" << true << qint64(2) << "day" << none << "every:2:day"
            << "Every 2 days";
        QTest::newRow("trailing colon")
            << "every:2:day:" << true << qint64(2) << "day" << none << "every:2:day"
            << "Every 2 days";
        QTest::newRow("unknown code skipped") << "every:2:week:mo,xx,we" << true << qint64(2) << "week"
                                              << std::vector<int>{2, 4} << "every:2:week:mo,we"
                                              << "Every 2 weeks: Mon, Wed";
        // Parsing sorts but does not remove duplicates, whereas custom() does; see the
        // deduplication row in build_data().
        QTest::newRow("repeated code kept") << "every:2:week:su,su" << true << qint64(2) << "week"
                                            << std::vector<int>{1, 1} << "every:2:week:su,su"
                                            << "Every 2 weeks: Sun, Sun";
        // Parsing also keeps weekdays for a unit other than week, which custom() would drop.
        QTest::newRow("weekdays kept for months")
            << "every:2:month:mo" << true << qint64(2) << "month" << std::vector<int>{2} << "every:2:month:mo"
            << "Every 2 months: Mon";
        QTest::newRow("extra piece ignored") << "every:2:week:mo:extra" << true << qint64(2) << "week"
                                             << std::vector<int>{2} << "every:2:week:mo"
                                             << "Every 2 weeks: Mon";
        QTest::newRow("empty codes between commas") << "every:1:week:,sa,,su," << true << qint64(1) << "week"
                                                    << std::vector<int>{1, 7} << "every:1:week:su,sa"
                                                    << "Every week: Sun, Sat";
        // Once the unknown code is skipped no weekday is left, so the text written back has no
        // fourth piece and no trailing colon.
        QTest::newRow("only unknown codes")
            << "every:1:week:xx" << true << qint64(1) << "week" << none << "every:1:week"
            << "Every week";
        // The limit of 999 belongs to custom(). A larger stored count is read, shown and written
        // back unchanged.
        QTest::newRow("no upper limit")
            << "every:5000:day" << true << qint64(5000) << "day" << none << "every:5000:day"
            << "Every 5000 days";
        // The largest count that fits in qint64, 2^63 - 1. The "beyond 64 bits" row is one higher
        // and must be refused, not wrapped or clamped.
        QTest::newRow("int64 max") << "every:9223372036854775807:day" << true
                                   << std::numeric_limits<qint64>::max() << "day" << none
                                   << "every:9223372036854775807:day"
                                   << "Every 9223372036854775807 days";

        const QString no;
        QTest::newRow("empty") << "" << false << qint64(0) << no << none << no << no;
        // Words match exactly: neither case nor surrounding spaces are adjusted before the lookup.
        QTest::newRow("capitalised rule") << "Weekly" << false << qint64(0) << no << none << no << no;
        QTest::newRow("rule with space") << "weekly " << false << qint64(0) << no << none << no << no;
        // Zero and negative counts make the whole text invalid here, while custom() raises them to
        // 1.
        QTest::newRow("zero") << "every:0:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("negative") << "every:-2:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("not a number") << "every:x:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("fraction") << "every:2.5:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("sign alone") << "every:+:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("space in number") << "every: 2:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("beyond 64 bits")
            << "every:9223372036854775808:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("plural unit") << "every:2:days" << false << qint64(0) << no << none << no << no;
        QTest::newRow("capital unit") << "every:2:Day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("two pieces") << "every:2" << false << qint64(0) << no << none << no << no;
        QTest::newRow("not every") << "each:2:day" << false << qint64(0) << no << none << no << no;
        QTest::newRow("Every capitalised") << "Every:2:day" << false << qint64(0) << no << none << no << no;
        // With the empty pieces dropped nothing remains, so there is no count or unit to read.
        QTest::newRow("colons only") << ":::" << false << qint64(0) << no << none << no << no;
    }
    void parse()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QFETCH(qint64, every);
        QFETCH(QString, unit);
        QFETCH(std::vector<int>, weekdays);
        QFETCH(QString, storedBack);
        QFETCH(QString, label);

        const auto spec = RepeatSpec::fromStored(stored);
        if (!valid) {
            QCOMPARE(spec, std::nullopt);
            // The return is required: the checks below dereference spec, which is empty for an
            // invalid row.
            return;
        }
        QVERIFY(spec.has_value());
        // The "every" form never sets simple, not even for "every:1:day", which means the same as
        // "daily". The two stay distinct and keep their own stored text.
        QCOMPARE(spec->simple, std::nullopt);
        QCOMPARE(spec->every, every);
        QCOMPARE(rawValue(spec->unit), unit);
        QCOMPARE(spec->weekdays, weekdays);
        QCOMPARE(spec->stored(), storedBack);
        QCOMPARE(spec->label(english()), label);
        // What is written reads back as the same rule.
        QCOMPARE(RepeatSpec::fromStored(spec->stored()), spec);
    }

    void absentIsNoRule() { QCOMPARE(RepeatSpec::fromStored(std::nullopt), std::nullopt); }

    // Shows how custom() adjusts its input instead of refusing it. The count is clamped to 1
    // through 999, so 5000 becomes 999 while 0 and -4 become 1.
    void build_data()
    {
        QTest::addColumn<qint64>("every");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::vector<int>>("weekdays");
        QTest::addColumn<qint64>("builtEvery");
        QTest::addColumn<std::vector<int>>("builtWeekdays");
        QTest::addColumn<QString>("stored");

        QTest::newRow("too many") << qint64(5000) << "day" << std::vector<int>{} << qint64(999)
                                  << std::vector<int>{} << "every:999:day";
        QTest::newRow("zero") << qint64(0) << "day" << std::vector<int>{} << qint64(1) << std::vector<int>{}
                              << "every:1:day";
        QTest::newRow("negative") << qint64(-4) << "year" << std::vector<int>{} << qint64(1)
                                  << std::vector<int>{} << "every:1:year";
        // {6, 2, 6} loses its second 6 and is sorted to {2, 6}, which is stored as mo,fr.
        QTest::newRow("weekly days deduplicated and sorted")
            << qint64(1) << "week" << std::vector<int>{6, 2, 6} << qint64(1) << std::vector<int>{2, 6}
            << "every:1:week:mo,fr";
        // Weekdays survive for week only: the month row here and the day row below both end with
        // an empty list.
        QTest::newRow("monthly drops days") << qint64(2) << "month" << std::vector<int>{2, 4} << qint64(2)
                                            << std::vector<int>{} << "every:2:month";
        QTest::newRow("daily drops days")
            << qint64(3) << "day" << std::vector<int>{1} << qint64(3) << std::vector<int>{} << "every:3:day";
    }
    void build()
    {
        QFETCH(qint64, every);
        QFETCH(QString, unit);
        QFETCH(std::vector<int>, weekdays);
        QFETCH(qint64, builtEvery);
        QFETCH(std::vector<int>, builtWeekdays);
        QFETCH(QString, stored);

        const auto parsedUnit = repeatUnitFromRawValue(unit);
        // Stops the row on a misspelt unit before the optional is dereferenced.
        QVERIFY(parsedUnit.has_value());
        const RepeatSpec spec = RepeatSpec::custom(every, *parsedUnit, weekdays);
        QCOMPARE(spec.simple, std::nullopt);
        QCOMPARE(spec.every, builtEvery);
        QCOMPARE(spec.unit, *parsedUnit);
        QCOMPARE(spec.weekdays, builtWeekdays);
        QCOMPARE(spec.stored(), stored);
    }

    // The builder keeps the numbers it is given; numbers that name no weekday must not reach the
    // stored text or the label (nor index past the day codes).
    void weekdayOutOfRangeIsLeftOut()
    {
        // Only 1 through 7 name a weekday. 0 and 8 lie just outside on either side, and custom()
        // still keeps them in the field; stored() and label() filter them on output. Such a spec
        // does not survive a round trip, as its text reads back with {2} alone.
        const RepeatSpec spec = RepeatSpec::custom(1, RepeatSpec::Unit::week, {0, 2, 8});
        QCOMPARE(spec.weekdays, (std::vector<int>{0, 2, 8}));
        QCOMPARE(spec.stored(), QStringLiteral("every:1:week:mo"));
        QCOMPARE(spec.label(english()), QStringLiteral("Every week: Mon"));
        // With no valid number left, the separator before the day list must vanish too, both the
        // colon in the text and the one in the label.
        const RepeatSpec nothingValid = RepeatSpec::custom(2, RepeatSpec::Unit::week, {9});
        QCOMPARE(nothingValid.stored(), QStringLiteral("every:2:week"));
        QCOMPARE(nothingValid.label(english()), QStringLiteral("Every 2 weeks"));
    }

    // Only a count of exactly 1 takes the singular. 0 and -1 take the plural, so the choice is not
    // made by "less than 2" or by the absolute value.
    void unitLabels_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("one day") << "day" << qint64(1) << "day";
        QTest::newRow("two days") << "day" << qint64(2) << "days";
        QTest::newRow("zero weeks") << "week" << qint64(0) << "weeks";
        QTest::newRow("minus one month") << "month" << qint64(-1) << "months";
        QTest::newRow("one year") << "year" << qint64(1) << "year";
        QTest::newRow("many years") << "year" << qint64(999) << "years";
    }
    void unitLabels()
    {
        QFETCH(QString, unit);
        QFETCH(qint64, count);
        QFETCH(QString, label);
        const auto parsed = repeatUnitFromRawValue(unit);
        QVERIFY(parsed.has_value());
        QCOMPARE(rawValue(*parsed), unit);
        QCOMPARE(velto::label(*parsed, count), label);
    }

    void rawValuesAreExact()
    {
        QCOMPARE(repeatUnitFromRawValue(QStringLiteral("Week")), std::nullopt);
        QCOMPARE(repeatUnitFromRawValue(QStringLiteral("weeks")), std::nullopt);
        // The plain rule lookup knows just the single words, so the "every" form has to be handled
        // by RepeatSpec::fromStored().
        QCOMPARE(repeatRuleFromRawValue(QStringLiteral("every:1:day")), std::nullopt);
        // The order carries meaning: a weekday number is the index plus one, so mo at index 1 is
        // weekday 2. Reordering the list would change what stored rules mean.
        QCOMPARE(RepeatSpec::dayCodes(), (QStringList{"su", "mo", "tu", "we", "th", "fr", "sa"}));
    }

    // Only the weekday names follow the calendar's language; the words "Every week" stay English
    // under de_DE.
    void labelUsesTheCalendarsWeekdayNames()
    {
        const RepeatSpec spec = RepeatSpec::custom(1, RepeatSpec::Unit::week, {2, 5});
        QCOMPARE(spec.label(Calendar(QTimeZone("Europe/Berlin"), QLocale(QStringLiteral("de_DE")))),
                 QStringLiteral("Every week: Mo., Do."));
        // Without an argument the names come from the default calendar, so this check depends on
        // the language set by the ctest-env line at the top and can fail when the program is
        // started by hand under another one.
        QCOMPARE(spec.label(), QStringLiteral("Every week: Mon, Thu")); // LANG of this test
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, the moc output has to be included below,
// after the class.
VELTO_TEST_MAIN(tst_Repeat)
#include "tst_Repeat.moc"
