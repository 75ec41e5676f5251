/*
 * Checks how the text and dates of a to-do draft become the JSON body of a new task. The integer
 * rule is tested first by itself, then through the single field builders, then through whole
 * bodies, so a failure in the early tests usually explains the later ones. The builders answer
 * JSON null for a value they cannot use, while the body leaves that key out. Feature names are
 * checked at the end as exact strings.
 */
#include "support/TestEnv.h"

#include "core/api/Features.h"
#include "core/api/TaskFields.h"
#include "core/api/TodoAPI.h"

using namespace velto;

// Test columns hold their cells through Qt's meta-type system, which this lets a Draft take part
// in.
Q_DECLARE_METATYPE(velto::TodoAPI::Draft)

namespace {

// Months count from 1, as in QDate. Milliseconds default to 0, so most rows expect a time ending
// in .000Z.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Turns JSON into one line of text, so order, duplicates and dropped items all show in a single
// string comparison.
QString compact(const Json& j)
{
    return QString::fromUtf8(jsonBytes(j));
}

// Kept outside the test class: moc trips over some raw strings inside a Q_OBJECT class body.
void addDraftRows()
{
    using TodoAPI::Draft;
    // Columns must exist before the first row, and each row must stream its cells in this order
    // with exactly these types.
    QTest::addColumn<Draft>("draft");
    QTest::addColumn<QByteArray>("body");

    const QString t = QStringLiteral("Pay rent");
    // clang-format off
    QTest::newRow("title only") << Draft{.title = t} << QByteArray(R"({"title":"Pay rent"})");
    // The title is the one key present in every body, even when the draft has nothing in it.
    QTest::newRow("empty title still sent") << Draft{} << QByteArray(R"({"title":""})");
    QTest::newRow("title unchanged, spaces kept") << Draft{.title = QStringLiteral("  x ")} << QByteArray(R"({"title":"  x "})");
    // The draft holds ids as text, but the body carries a bare number: "12" becomes 12, without
    // quotes.
    QTest::newRow("list 12") << Draft{.title = t, .listID = "12"} << QByteArray(R"({"title":"Pay rent","list_id":12})");
    QTest::newRow("list +12") << Draft{.title = t, .listID = "+12"} << QByteArray(R"({"title":"Pay rent","list_id":12})");
    QTest::newRow("list -3") << Draft{.title = t, .listID = "-3"} << QByteArray(R"({"title":"Pay rent","list_id":-3})");
    QTest::newRow("list 007") << Draft{.title = t, .listID = "007"} << QByteArray(R"({"title":"Pay rent","list_id":7})");
    // The whole text has to be a number. Reading just the leading digits would file the task under
    // list 12.
    QTest::newRow("list 12a left out") << Draft{.title = t, .listID = "12a"} << QByteArray(R"({"title":"Pay rent"})");
    QTest::newRow("list empty left out") << Draft{.title = t, .listID = ""} << QByteArray(R"({"title":"Pay rent"})");
    // The largest signed 64-bit value has 19 digits, so this one cannot fit. It is dropped, not
    // cut down to the limit.
    QTest::newRow("list of 20 digits left out")
        << Draft{.title = t, .listID = "12345678901234567890"} << QByteArray(R"({"title":"Pay rent"})");
    QTest::newRow("empty notes left out") << Draft{.title = t, .notes = ""} << QByteArray(R"({"title":"Pay rent"})");
    // Only truly empty notes are left out. Blank ones are neither trimmed nor dropped.
    QTest::newRow("notes of one space sent") << Draft{.title = t, .notes = " "} << QByteArray(R"({"title":"Pay rent","notes":" "})");
    QTest::newRow("reminder in UTC with milliseconds")
        << Draft{.title = t, .remindAt = utc(2024, 5, 2, 7, 30, 0)}
        << QByteArray(R"({"title":"Pay rent","reminder_at":"2024-05-02T07:30:00.000Z"})");
    // The zone is 7200 seconds, or two hours, ahead of UTC, so 09:00:00.250 goes out as
    // 07:00:00.250Z.
    QTest::newRow("deadline from another zone")
        << Draft{.title = t, .deadline = QDateTime(QDate(2024, 5, 2), QTime(9, 0, 0, 250), QTimeZone(7200))}
        << QByteArray(R"({"title":"Pay rent","due_at":"2024-05-02T07:00:00.250Z"})");
    // The deadline is set here, but to an invalid QDateTime, which has to count the same as no
    // deadline.
    QTest::newRow("invalid date left out") << Draft{.title = t, .deadline = QDateTime()} << QByteArray(R"({"title":"Pay rent"})");
    // Flags appear only when true: the other rows leave them unset and expect no false values.
    // Note that inToday travels as in_my_day.
    QTest::newRow("flags true") << Draft{.title = t, .important = true, .inToday = true, .atTop = true}
                                << QByteArray(R"({"title":"Pay rent","important":true,"in_my_day":true,"at_top":true})");
    // Unlike notes, an empty repeat text still counts as given and is sent as it stands.
    QTest::newRow("empty repeat sent") << Draft{.title = t, .repeatRaw = ""} << QByteArray(R"({"title":"Pay rent","repeat":""})");
    QTest::newRow("custom repeat unchanged")
        << Draft{.title = t, .repeatRaw = "every:2:week:mo,fr"} << QByteArray(R"({"title":"Pay rent","repeat":"every:2:week:mo,fr"})");
    // Unusable ids drop out one by one. The rest keep their order, and the second 3 is not merged
    // with the first.
    QTest::newRow("categories 3 x 5 3") << Draft{.title = t, .categoryIDs = {"3", "x", "5", "3"}}
                                        << QByteArray(R"({"title":"Pay rent","category_ids":[3,5,3]})");
    // Categories were given, so the key stays although nothing valid is left. A draft without
    // categories has no such key at all.
    QTest::newRow("category x alone gives an empty array")
        << Draft{.title = t, .categoryIDs = {"x"}} << QByteArray(R"({"title":"Pay rent","category_ids":[]})");
    QTest::newRow("mailbox 901") << Draft{.title = t, .mailboxID = "901"} << QByteArray(R"({"title":"Pay rent","mailbox_id":901})");
    QTest::newRow("mailbox of letters left out") << Draft{.title = t, .mailboxID = "abc"} << QByteArray(R"({"title":"Pay rent"})");
    // The choice itself adds no key to the body.
    QTest::newRow("mailbox chosen never sent")
        << Draft{.title = t, .mailboxChosen = true} << QByteArray(R"({"title":"Pay rent"})");
    // clang-format on
}

} // namespace

class tst_TaskFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // For texts that are not integers the value column is filler and is never compared.
    void integerRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<qint64>("value");

        QTest::newRow("12") << "12" << true << qint64(12);
        QTest::newRow("0") << "0" << true << qint64(0);
        QTest::newRow("+12") << "+12" << true << qint64(12);
        QTest::newRow("-3") << "-3" << true << qint64(-3);
        QTest::newRow("-0") << "-0" << true << qint64(0);
        QTest::newRow("leading zeros vanish") << "007" << true << qint64(7);
        // The limit applies to the value and not to the length: 25 characters are fine when they
        // amount to 42.
        QTest::newRow("many leading zeros") << "0000000000000000000000042" << true << qint64(42);
        QTest::newRow("int64 max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("int64 min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        // One step past either end is refused, where plain 64-bit arithmetic would overflow.
        QTest::newRow("max + 1") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("min - 1") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("twenty digits") << "12345678901234567890" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign alone") << "+" << false << qint64(0);
        QTest::newRow("minus alone") << "-" << false << qint64(0);
        QTest::newRow("two signs") << "+-1" << false << qint64(0);
        QTest::newRow("leading space") << " 12" << false << qint64(0);
        QTest::newRow("trailing space") << "12 " << false << qint64(0);
        QTest::newRow("trailing newline") << "12\n" << false << qint64(0);
        QTest::newRow("decimal point") << "1.0" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("letters after") << "12a" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("hex") << "0x1F" << false << qint64(0);
        QTest::newRow("underscore") << "1_000" << false << qint64(0);
        // Unicode classes these as decimal digits and QChar::isDigit accepts them, so the rule has
        // to test for ASCII 0 to 9 itself.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12") << false << qint64(0);
        QTest::newRow("superscript two") << QString::fromUtf8("1\u00B2") << false << qint64(0);
    }
    void integerRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, isInteger);
        QFETCH(qint64, value);
        // The result is dereferenced only when a number is expected, after the check that it holds
        // one.
        const auto n = integerID(text);
        QCOMPARE(n.has_value(), isInteger);
        if (isInteger)
            QCOMPARE(*n, value);
        // The builders follow the same rule.
        QCOMPARE(TaskFields::list(text), isInteger ? Json(value) : Json(nullptr));
        // A refused id becomes JSON null here, not an error and not a missing value.
        QCOMPARE(TaskFields::person(text), isInteger ? Json(value) : Json(nullptr));
    }

    void integerIDsKeepOrderAndDuplicates()
    {
        QCOMPARE(compact(integerIDs({"4", "a", "2"})), QStringLiteral("[4,2]"));
        QCOMPARE(compact(integerIDs({"5", "5", "-1"})), QStringLiteral("[5,5,-1]"));
        QCOMPARE(compact(integerIDs({})), QStringLiteral("[]"));
        // With every item refused the result is still an array, never null.
        QCOMPARE(compact(integerIDs({"x", ""})), QStringLiteral("[]"));
    }

    void builders()
    {
        QCOMPARE(TaskFields::list(std::nullopt), Json(nullptr));
        QCOMPARE(TaskFields::person(QStringLiteral("0")), Json(0));
        // Zero is a real id and not a sign for "nobody". The equality above would also hold for
        // 0.0, so the number type needs its own check.
        QVERIFY(TaskFields::person(QStringLiteral("0")).is_number_integer());
        QCOMPARE(TaskFields::date(std::nullopt), Json(nullptr));
        QCOMPARE(TaskFields::date(QDateTime()), Json(nullptr));
        // Milliseconds are padded to three digits: 5 is written as .005.
        QCOMPARE(TaskFields::date(utc(2024, 5, 2, 7, 30, 0, 5)), Json("2024-05-02T07:30:00.005Z"));
        // A date given in local time is sent in UTC.
        QCOMPARE(TaskFields::date(QDateTime(QDate(2024, 1, 15), QTime(8, 0), QTimeZone(-5 * 3600))),
                 Json("2024-01-15T13:00:00.000Z"));
    }

    void newTaskBody_data() { addDraftRows(); }
    void newTaskBody()
    {
        QFETCH(TodoAPI::Draft, draft);
        QFETCH(QByteArray, body);
        // The expected text is parsed first, so values are compared and not the exact bytes.
        QCOMPARE(TodoAPI::newTaskBody(draft), parseJson(body));
    }

    void everyFlagAndFieldTogether()
    {
        // Designated initializers must follow the order in which Draft declares its fields, so
        // moving a field there breaks this.
        TodoAPI::Draft d{.title = QStringLiteral("All"),
                         .listID = QStringLiteral("5"),
                         .notes = QStringLiteral("n"),
                         .remindAt = utc(2024, 1, 1, 0, 0, 0),
                         .deadline = utc(2024, 1, 2, 0, 0, 0),
                         .important = true,
                         .inToday = true,
                         .repeatRaw = QStringLiteral("daily"),
                         .atTop = true,
                         .categoryIDs = {QStringLiteral("1")},
                         .mailboxID = QStringLiteral("902"),
                         .mailboxChosen = true};
        const Json body = TodoAPI::newTaskBody(d);
        // Twelve fields are set but eleven keys come out, because mailboxChosen has none.
        QCOMPARE(body.size(), std::size_t(11));
        QVERIFY(body["list_id"].is_number_integer());
        QVERIFY(body["mailbox_id"].is_number_integer());
        QVERIFY(!body.contains("mailbox_chosen"));
    }

    void featureNames()
    {
        const QSet<QString> expected{"reorder",         "custom_repeat", "categories",       "files",
                                     "list_background", "steps_inline",  "import_microsoft", "team"};
        QCOMPARE(Features::all(), expected);
        // Pins the count as well, so adding a feature means changing both the set and this number.
        QCOMPARE(Features::all().size(), 8);
        QVERIFY(Features::has(Features::all(), Features::files));
        // Names must match exactly: a capital letter or a trailing space makes a different
        // feature.
        QVERIFY(!Features::has({QStringLiteral("Files"), QStringLiteral("team ")}, Features::files));
        QVERIFY(!Features::has({QStringLiteral("team ")}, Features::team));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, hence the
// last line.
VELTO_TEST_MAIN(tst_TaskFields)
#include "tst_TaskFields.moc"
