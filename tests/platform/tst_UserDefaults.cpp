/*
 * Exercises a store of typed preferences kept in a JSON file: what survives a restart, how command
 * line arguments lie over the file, how values convert, when changes are signalled and what
 * happens to files that cannot be used. init() gives each case or data row an empty temporary
 * folder. Many cases write through one store and read through a second one on the same path, so
 * that the result comes from the file and not from memory. Where a warning is expected, it is
 * announced to QtTest before the call that prints it.
 */
#include "support/HostileFiles.h"
#include "support/TestEnv.h"

#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <limits>
#include <memory>

using namespace velto;

namespace {

// A file that is missing or cannot be opened gives the same empty bytes as an empty file, so the
// result alone does not prove that the file exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must already exist. A failing QVERIFY leaves only this helper: the case is marked as
// failed, but its remaining lines still run. The bytes are flushed when the file object closes at
// the end.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class tst_UserDefaults : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private Q_SLOTS:
    void init() {
        // Assigning a new folder destroys the one before it, which removes that folder with the
        // files of the previous case.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("config/velto-todo/defaults.json"));
    }

    void everyTypeSurvivesARestart_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");

        // Whole numbers come back as 64-bit integers whatever width they went in with, so the int
        // 7 is expected as a qint64.
        const int longLong = QMetaType::LongLong;
        QTest::newRow("true") << QVariant(true) << int(QMetaType::Bool) << QVariant(true);
        QTest::newRow("false") << QVariant(false) << int(QMetaType::Bool) << QVariant(false);
        QTest::newRow("int") << QVariant(7) << longLong << QVariant::fromValue<qint64>(7);
        QTest::newRow("zero") << QVariant(0) << longLong << QVariant::fromValue<qint64>(0);
        // The largest qint64, 9223372036854775807, has no exact double. The row fails if integers
        // pass through a double on their way to the file or back.
        QTest::newRow("int64 max") << QVariant::fromValue(std::numeric_limits<qint64>::max()) << longLong
                                   << QVariant::fromValue(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 min") << QVariant::fromValue(std::numeric_limits<qint64>::min()) << longLong
                                   << QVariant::fromValue(std::numeric_limits<qint64>::min());
        // 7.0 must not turn into the integer 7, so the file has to keep the two apart although
        // both are the same number.
        QTest::newRow("whole double stays double")
            << QVariant(7.0) << int(QMetaType::Double) << QVariant(7.0);
        QTest::newRow("zero double stays double") << QVariant(0.0) << int(QMetaType::Double) << QVariant(0.0);
        QTest::newRow("fraction") << QVariant(0.1) << int(QMetaType::Double) << QVariant(0.1);
        QTest::newRow("large double") << QVariant(1e300) << int(QMetaType::Double) << QVariant(1e300);
        QTest::newRow("text") << QVariant(QStringLiteral("Größe ✓ 🎉")) << int(QMetaType::QString)
                              << QVariant(QStringLiteral("Größe ✓ 🎉"));
        // An empty text is a value of its own, unlike an invalid QVariant, which removes the key.
        QTest::newRow("empty text") << QVariant(QString()) << int(QMetaType::QString) << QVariant(QString());
        QTest::newRow("number-like text")
            << QVariant(QStringLiteral("7")) << int(QMetaType::QString) << QVariant(QStringLiteral("7"));
        // The list type is not kept: a QStringList comes back as a general list whose items are
        // texts.
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                     << int(QMetaType::QVariantList)
                                     << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("empty list") << QVariant(QVariantList{}) << int(QMetaType::QVariantList)
                                    << QVariant(QVariantList{});
        // The type rules hold inside containers too: 3 stays an integer and 2.0 a double.
        const QVariantMap nested{
            {QStringLiteral("on"), false},
            {QStringLiteral("count"), QVariant::fromValue<qint64>(3)},
            {QStringLiteral("ratio"), 2.0},
            {QStringLiteral("inner"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}};
        QTest::newRow("map") << QVariant(nested) << int(QMetaType::QVariantMap) << QVariant(nested);
    }
    void everyTypeSurvivesARestart() {
        QFETCH(QVariant, stored);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        {
            UserDefaults defaults(m_path);
            QVERIFY(defaults.setValue(QStringLiteral("key"), stored));
            // The type is checked before the restart as well, so a value reads the same in the run
            // that stored it as in the next one. An int is already a 64-bit integer here.
            QCOMPARE(defaults.value(QStringLiteral("key")).metaType().id(), type);
        }
        UserDefaults reopened(m_path);
        const QVariant read = reopened.value(QStringLiteral("key"));
        // The type is compared on its own because QVariant's equality converts between number
        // types: 7 and 7.0 count as equal there.
        QCOMPARE(read.metaType().id(), type);
        QCOMPARE(read, expected);
        QVERIFY(reopened.contains(QStringLiteral("key")));
    }

    void typedSettersKeepTheirTypes() {
        {
            UserDefaults defaults(m_path);
            defaults.set(QStringLiteral("flag"), false);
            defaults.set(QStringLiteral("count"), 3);
            // 2 to the power of 40 is 1099511627776, which does not fit in 32 bits, so a setter
            // that narrows to int is caught.
            defaults.set(QStringLiteral("big"), std::int64_t(1) << 40);
            defaults.set(QStringLiteral("ratio"), 7.0);
            // A bare string literal converts to bool by a built-in conversion, ahead of QString,
            // so the setter needs its own way to take it as text.
            defaults.set(QStringLiteral("name"), "Ada");
            defaults.set(QStringLiteral("tags"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
        }
        UserDefaults defaults(m_path);
        QCOMPARE(defaults.value(QStringLiteral("flag")).metaType().id(), int(QMetaType::Bool));
        QCOMPARE(defaults.value(QStringLiteral("count")).metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(defaults.integer(QStringLiteral("big")), qint64(1) << 40);
        QCOMPARE(defaults.value(QStringLiteral("ratio")).metaType().id(), int(QMetaType::Double));
        QCOMPARE(defaults.string(QStringLiteral("name")), std::optional<QString>(QStringLiteral("Ada")));
        QCOMPARE(defaults.stringArray(QStringLiteral("tags")),
                 std::optional<QStringList>(QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    }

    void storedFalseIsNotMissing() {
        {
            UserDefaults defaults(m_path);
            defaults.set(QStringLiteral("reminders"), false);
            QVERIFY(defaults.contains(QStringLiteral("reminders")));
            QVERIFY(!defaults.contains(QStringLiteral("absent")));
        }
        UserDefaults defaults(m_path);
        QVERIFY(defaults.contains(QStringLiteral("reminders")));
        // object() keeps "stored as false" apart from "not stored": the first is an optional
        // holding false, the second an empty optional.
        QCOMPARE(defaults.object(QStringLiteral("reminders")), std::optional<QVariant>(QVariant(false)));
        QVERIFY(!defaults.contains(QStringLiteral("absent")));
        QVERIFY(!defaults.object(QStringLiteral("absent")).has_value());
        QVERIFY(!defaults.value(QStringLiteral("absent")).isValid());

        defaults.remove(QStringLiteral("reminders"));
        QVERIFY(!defaults.contains(QStringLiteral("reminders")));
        // A second store opened while the first is still alive no longer sees the key, so remove()
        // has reached the file by the time it returns.
        QVERIFY(!UserDefaults(m_path).contains(QStringLiteral("reminders")));
    }

    void unsupportedValuesAreRefused() {
        UserDefaults defaults(m_path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be stored")));
        // A date is none of the types the store takes. It is refused with a warning and a false
        // result, not turned into text.
        QVERIFY(!defaults.setValue(QStringLiteral("when"), QDateTime::currentDateTimeUtc()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be stored")));
        // JSON has no way to write NaN. This setter's result is not looked at here, so the warning
        // and the missing key below show the refusal.
        defaults.set(QStringLiteral("ratio"), std::numeric_limits<double>::quiet_NaN());
        QVERIFY(!defaults.contains(QStringLiteral("when")));
        QVERIFY(!defaults.contains(QStringLiteral("ratio")));
        // An invalid value removes the key, as storing "nothing" does on the platform.
        defaults.set(QStringLiteral("name"), QStringLiteral("x"));
        QVERIFY(defaults.setValue(QStringLiteral("name"), QVariant()));
        QVERIFY(!defaults.contains(QStringLiteral("name")));
    }

    void argumentDomainOverridesForThisRunOnly() {
        {
            UserDefaults defaults(m_path);
            defaults.set(QStringLiteral("velto_demo_mode"), false);
            defaults.set(QStringLiteral("kept"), QStringLiteral("stored"));
            QSignalSpy spy(&defaults, &UserDefaults::changed);
            // The list mixes the forms a command line can hold. "-limit" takes "-5" as its value
            // although that begins with a dash, the link belongs to no setting, "--verbose" is not
            // among the names, and "-dangling" is named but has no value after it.
            defaults.setArguments(
                {QStringLiteral("/usr/bin/velto-todo"), QStringLiteral("-velto_demo_mode"),
                 QStringLiteral("YES"), QStringLiteral("veltotodo://open"), QStringLiteral("-limit"),
                 QStringLiteral("-5"), QStringLiteral("--verbose"), QStringLiteral("-dangling")},
                {QStringLiteral("velto_demo_mode"), QStringLiteral("limit"), QStringLiteral("dangling")});
            QVERIFY(defaults.boolValue(QStringLiteral("velto_demo_mode")));
            // An argument stays the text it was given as; boolValue() and integer() convert it on
            // reading.
            QCOMPARE(defaults.value(QStringLiteral("velto_demo_mode")), QVariant(QStringLiteral("YES")));
            QCOMPARE(defaults.integer(QStringLiteral("limit")), qint64(-5));
            QCOMPARE(defaults.string(QStringLiteral("kept")),
                     std::optional<QString>(QStringLiteral("stored")));
            // Looked up with and without the second dash, so the word is not stored under either
            // spelling.
            QVERIFY(!defaults.contains(QStringLiteral("-verbose")));
            QVERIFY(!defaults.contains(QStringLiteral("verbose")));
            QVERIFY(!defaults.contains(QStringLiteral("dangling")));
            QCOMPARE(spy.count(), 2); // velto_demo_mode and limit
            QVERIFY(!readAll(m_path).contains("YES"));

            // A write during the run goes to the file; the argument still wins for this run.
            defaults.set(QStringLiteral("velto_demo_mode"), false);
            // The lookup asks the arguments before the file, so the false just written shows only
            // in the next run below.
            QVERIFY(defaults.boolValue(QStringLiteral("velto_demo_mode")));
            QVERIFY(!readAll(m_path).contains("YES"));
        }
        UserDefaults nextRun(m_path);
        QCOMPARE(nextRun.value(QStringLiteral("velto_demo_mode")), QVariant(false));
        QVERIFY(!nextRun.contains(QStringLiteral("limit")));
    }

    void argumentDomainSkipsTheProgramName() {
        UserDefaults defaults(m_path);
        const QStringList settings{QStringLiteral("first"), QStringLiteral("second")};
        // "-first" stands where the program name belongs and is skipped. Were it read as a
        // setting, it would take "-second" as its value and the 2 would belong to nothing.
        defaults.setArguments({QStringLiteral("-first"), QStringLiteral("-second"), QStringLiteral("2")},
                              settings);
        QVERIFY(!defaults.contains(QStringLiteral("first")));
        QCOMPARE(defaults.integer(QStringLiteral("second")), qint64(2));

        // A new argument domain replaces the old one.
        QSignalSpy spy(&defaults, &UserDefaults::changed);
        defaults.setArguments({QStringLiteral("app")}, settings);
        QVERIFY(!defaults.contains(QStringLiteral("second")));
        QCOMPARE(spy.count(), 1);
        // The signal names the key whose visible value changed: "second" went from 2 to absent.
        // "first" had no value before or after, so it is not reported.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("second"));
    }

    void argumentDomainTakesOnlyTheNamedSettings() {
        // A to-do's text that begins with "-" is no setting and does not swallow the next one.
        UserDefaults defaults(m_path);
        // "-x" is not among the names, so it is passed over alone and the word after it is looked
        // at afresh. If it took a value, it would swallow "-velto_demo_mode".
        defaults.setArguments({QStringLiteral("velto-todo"), QStringLiteral("add"), QStringLiteral("-x"),
                               QStringLiteral("-velto_demo_mode"), QStringLiteral("YES"),
                               QStringLiteral("--"), QStringLiteral("-velto_demo_signed_out"),
                               QStringLiteral("YES")},
                              {QStringLiteral("velto_demo_mode"), QStringLiteral("velto_demo_signed_out")});
        QVERIFY(!defaults.contains(QStringLiteral("x")));
        QCOMPARE(defaults.value(QStringLiteral("velto_demo_mode")), QVariant(QStringLiteral("YES")));
        // After "--" nothing is a setting.
        QVERIFY(!defaults.contains(QStringLiteral("velto_demo_signed_out")));
    }

    void corruptFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The object is cut off after a complete theme entry, so the case also shows that nothing
        // is salvaged from the readable part.
        QTest::newRow("not json") << QByteArray("{\"theme\": \"dark\",");
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
        // The byte 0xFF cannot occur in UTF-8. Everything around it is well-formed JSON.
        QTest::newRow("invalid utf-8") << QByteArray("{\"a\": \"\xff\"}");
    }
    void corruptFileIsKeptAside() {
        QFETCH(QByteArray, bytes);
        // No store has written yet, so the folder for the planted file has to be made here.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeRaw(m_path, bytes);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
        UserDefaults defaults(m_path);
        QVERIFY(!defaults.contains(QStringLiteral("theme")));
        QVERIFY(!defaults.contains(QStringLiteral("a")));
        QCOMPARE(readAll(m_path), bytes); // reading alone changes nothing on disk

        // The first write moves the damaged file aside before it puts a new one in its place, so
        // the old bytes are not overwritten.
        defaults.set(QStringLiteral("theme"), QStringLiteral("light"));
        const QDir folder(QFileInfo(m_path).absolutePath());
        // The end of the name is left open, so the file is found by its fixed beginning.
        const QStringList aside = folder.entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(folder.filePath(aside.first())), bytes);

        UserDefaults reopened(m_path);
        QCOMPARE(reopened.string(QStringLiteral("theme")), std::optional<QString>(QStringLiteral("light")));
        // Once moved aside, later writes do not move anything again.
        reopened.set(QStringLiteral("theme"), QStringLiteral("dark"));
        QCOMPARE(folder.entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files).size(), 1);
    }

    // Whatever was found at the path is kept aside, nothing it leads to is touched, the application
    // starts from empty preferences at once, and the first write puts a plain file in its place.
    void hostileFileIsSetAside_data() { test::addHostileRows(); }
    void hostileFileIsSetAside()
    {
        QFETCH(int, kind);
        // Both texts begin with a theme entry, so a reader that kept what it had parsed before
        // giving up would be caught by the contains() check below. The nesting of 100,000 is far
        // beyond the 64 levels the store accepts.
        const QByteArray deep = test::deeplyNestedJson(100'000, "{\"theme\":\"dark\",\"deep\":", "}");
        // The number is 33,554,433, one more than 32 MiB.
        const QByteArray bulky = test::bulkyJson(32 * 1024 * 1024 + 1, "{\"theme\":\"dark\",\"filler\":\"");
        QVERIFY(test::plant(test::Hostile(kind), m_path, deep, bulky));

        // Either warning will do, since the rows plant different kinds of things at the path.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged|not a plain file")));
        UserDefaults defaults(m_path);
        QVERIFY(!defaults.contains(QStringLiteral("theme")));
        QVERIFY(!defaults.value(QStringLiteral("deep")).isValid());

        defaults.set(QStringLiteral("theme"), QStringLiteral("light"));
        QVERIFY(test::isPlainFile(m_path));
        QCOMPARE(UserDefaults(m_path).string(QStringLiteral("theme")),
                 std::optional<QString>(QStringLiteral("light")));
        const QDir folder(QFileInfo(m_path).absolutePath());
        // AllEntries and System are needed because what was set aside need not be a regular file:
        // Files alone would leave out folders, pipes, sockets and broken links.
        QCOMPARE(
            folder.entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::AllEntries | QDir::System)
                .size(),
            1);
        // Checked only in the rows where this second file exists; its bytes must be the same after
        // the write.
        if (QFileInfo::exists(test::victimOf(m_path)))
            QCOMPARE(readAll(test::victimOf(m_path)), test::victimBytes());
    }

    void valuesTooDeepToReadBackAreRefused()
    {
        QVariant nested = QVariant::fromValue<qint64>(1);
        // 63 lists around the number 1, and the object that makes up the file is one more level:
        // 64 in all. The extra list below makes 65, which is refused.
        for (int level = 0; level < 63; ++level)
            nested = QVariantList{nested};
        UserDefaults defaults(m_path);
        QVERIFY(defaults.setValue(QStringLiteral("deepest"), nested)); // the file's object is level 64
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be stored")));
        QVERIFY(!defaults.setValue(QStringLiteral("too deep"), QVariantList{nested}));
        QVERIFY(!defaults.contains(QStringLiteral("too deep")));

        // Proves that the limit for writing is no looser than the one for reading: the deepest
        // value accepted can also be read back.
        const UserDefaults reopened(m_path);
        QCOMPARE(reopened.value(QStringLiteral("deepest")), nested);
    }

    void fileIsPrivate() {
        UserDefaults defaults(m_path);
        defaults.set(QStringLiteral("k"), true);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        // The mask strips the file type from the mode and leaves the permissions: read and write
        // for the owner, nothing for anyone else.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), &st), 0);
        // The folder also needs the execute bit, without which its owner could not enter it.
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    void readersConvert_data() {
        // The value under the key: stored typed, or given as text on the command line.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fromArguments");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<qint64>("asInteger");
        QTest::addColumn<double>("asDouble");
        // An invalid entry means that string() gives an empty optional. That differs from a valid
        // but empty text, as in the row "text empty".
        QTest::addColumn<QVariant>("asString"); // invalid = absent

        const QVariant none;
        auto text = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
        QTest::newRow("missing") << none << false << false << qint64(0) << 0.0 << none;
        // A boolean converts to the numbers 1 and 0 but not to text.
        QTest::newRow("true") << QVariant(true) << false << true << qint64(1) << 1.0 << none;
        QTest::newRow("false") << QVariant(false) << false << false << qint64(0) << 0.0 << none;
        QTest::newRow("int 42") << QVariant(42) << false << true << qint64(42) << 42.0 << text("42");
        QTest::newRow("int 0") << QVariant(0) << false << false << qint64(0) << 0.0 << text("0");
        QTest::newRow("int -3") << QVariant(-3) << false << true << qint64(-3) << -3.0 << text("-3");
        // Fractions are cut off towards zero, not rounded: 7.9 gives 7 and -7.9 gives -7.
        QTest::newRow("double 7.9") << QVariant(7.9) << false << true << qint64(7) << 7.9 << text("7.9");
        QTest::newRow("double -7.9") << QVariant(-7.9) << false << true << qint64(-7) << -7.9 << text("-7.9");
        // A whole double is written without its fraction, so its text is the same as that of the
        // integer 7.
        QTest::newRow("double 7.0") << QVariant(7.0) << false << true << qint64(7) << 7.0 << text("7");
        QTest::newRow("double 0.0") << QVariant(0.0) << false << false << qint64(0) << 0.0 << text("0");
        // As a boolean 0.4 is true although its integer is 0, so the boolean must be taken from
        // the double itself and not from the cut-off number.
        QTest::newRow("double 0.4") << QVariant(0.4) << false << true << qint64(0) << 0.4 << text("0.4");
        // 1e300 is far beyond the range of qint64, where a plain cast is undefined in C++; the
        // reader gives the largest qint64 instead.
        QTest::newRow("double 1e300 clamps") << QVariant(1e300) << false << true
                                             << std::numeric_limits<qint64>::max() << 1e300 << text("1e+300");
        // Words that count as true do not count as numbers: YES is true but gives 0 and 0.0.
        QTest::newRow("text YES") << text("YES") << false << true << qint64(0) << 0.0 << text("YES");
        QTest::newRow("text yes") << text("yes") << false << true << qint64(0) << 0.0 << text("yes");
        QTest::newRow("text true") << text("true") << false << true << qint64(0) << 0.0 << text("true");
        QTest::newRow("text TRUE") << text("TRUE") << false << true << qint64(0) << 0.0 << text("TRUE");
        QTest::newRow("text 1") << text("1") << false << true << qint64(1) << 1.0 << text("1");
        QTest::newRow("text 0") << text("0") << false << false << qint64(0) << 0.0 << text("0");
        QTest::newRow("text NO") << text("NO") << false << false << qint64(0) << 0.0 << text("NO");
        QTest::newRow("text false") << text("false") << false << false << qint64(0) << 0.0 << text("false");
        QTest::newRow("text word") << text("maybe") << false << false << qint64(0) << 0.0 << text("maybe");
        QTest::newRow("text empty") << text("") << false << false << qint64(0) << 0.0 << text("");
        // Spaces around a number are passed over when it is read as one, while string() gives the
        // text back untouched.
        QTest::newRow("text padded") << text(" 12 ") << false << true << qint64(12) << 12.0 << text(" 12 ");
        QTest::newRow("text 7.9") << text("7.9") << false << true << qint64(7) << 7.9 << text("7.9");
        QTest::newRow("text -7.9") << text("-7.9") << false << true << qint64(-7) << -7.9 << text("-7.9");
        // The whole text must be a number; leading digits alone do not count, so 12abc gives 0 and
        // false.
        QTest::newRow("text 12abc") << text("12abc") << false << false << qint64(0) << 0.0 << text("12abc");
        // Some number parsers accept "nan". Here it is treated like any other word and gives 0.0,
        // not NaN.
        QTest::newRow("text nan") << text("nan") << false << false << qint64(0) << 0.0 << text("nan");
        // A container is not searched for a value: a list holding "1" gives false, 0 and no text.
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("1")}) << false << false << qint64(0)
                              << 0.0 << none;
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("a"), 1}}) << false << false << qint64(0)
                             << 0.0 << none;
        // The rows from here on pass the text as an argument and expect the same results as stored
        // text does.
        QTest::newRow("argument YES") << text("YES") << true << true << qint64(0) << 0.0 << text("YES");
        QTest::newRow("argument 1") << text("1") << true << true << qint64(1) << 1.0 << text("1");
        QTest::newRow("argument 0") << text("0") << true << false << qint64(0) << 0.0 << text("0");
        QTest::newRow("argument 2.5") << text("2.5") << true << true << qint64(2) << 2.5 << text("2.5");
        QTest::newRow("argument NO") << text("NO") << true << false << qint64(0) << 0.0 << text("NO");
    }
    void readersConvert() {
        QFETCH(QVariant, stored);
        QFETCH(bool, fromArguments);
        QFETCH(bool, asBool);
        QFETCH(qint64, asInteger);
        QFETCH(double, asDouble);
        QFETCH(QVariant, asString);

        UserDefaults defaults(m_path);
        const QString key = QStringLiteral("k");
        // Three ways in: as an argument, as a stored value, or, for the row "missing", not at all.
        if (fromArguments)
            defaults.setArguments({QStringLiteral("app"), QStringLiteral("-k"), stored.toString()}, {key});
        else if (stored.isValid())
            QVERIFY(defaults.setValue(key, stored));

        QCOMPARE(defaults.boolValue(key), asBool);
        QCOMPARE(defaults.integer(key), asInteger);
        QCOMPARE(defaults.doubleValue(key), asDouble);
        const std::optional<QString> s = defaults.string(key);
        QCOMPARE(s.has_value(), asString.isValid());
        if (s)
            QCOMPARE(*s, asString.toString());
    }

    void stringArrayNeedsTextOnly() {
        UserDefaults defaults(m_path);
        defaults.set(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});
        defaults.set(QStringLiteral("empty"), QStringList{});
        defaults.set(QStringLiteral("text"), QStringLiteral("a"));
        // One item that is not text makes the whole list absent. The reader neither drops the 1
        // nor turns it into "1".
        QVERIFY(!defaults.stringArray(QStringLiteral("mixed")).has_value());
        // An empty list is present and empty, not missing.
        QCOMPARE(defaults.stringArray(QStringLiteral("empty")), std::optional<QStringList>(QStringList{}));
        QVERIFY(!defaults.stringArray(QStringLiteral("text")).has_value());
        QVERIFY(!defaults.dictionary(QStringLiteral("text")).has_value());
    }

    void changedSignal() {
        UserDefaults defaults(m_path);
        QSignalSpy spy(&defaults, &UserDefaults::changed);
        const QString key = QStringLiteral("interval");

        defaults.set(key, 7);
        QCOMPARE(spy.count(), 1);
        // takeFirst() also removes the entry, so the next count starts from zero.
        QCOMPARE(spy.takeFirst().at(0).toString(), key);

        defaults.set(key, 7); // same value, same type
        QCOMPARE(spy.count(), 0);

        // The type is part of the value, so going from 7 to 7.0 is announced even though the two
        // compare as equal numbers.
        defaults.set(key, 7.0); // same number, other type
        QCOMPARE(spy.count(), 1);
        spy.clear();

        defaults.remove(key);
        QCOMPARE(spy.count(), 1);
        spy.clear();
        // The key is already gone, so removing it again changes nothing and sends no signal.
        defaults.remove(key);
        QCOMPARE(spy.count(), 0);
    }

    void standardLivesInTheConfigLocation() {
        const QString path = UserDefaults::standard().filePath();
        QVERIFY2(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')),
                 qPrintable(path));
        QVERIFY(path.endsWith(QLatin1String("/defaults.json")));
        // Compares addresses: both calls must give the same object, so that its users share one
        // set of values and one changed signal.
        QCOMPARE(&UserDefaults::standard(), &UserDefaults::standard());
    }
};

VELTO_TEST_MAIN(tst_UserDefaults)
#include "tst_UserDefaults.moc"
