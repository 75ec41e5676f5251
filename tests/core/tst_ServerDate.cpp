// ctest-env: TZ=Europe/Berlin
#include "support/TestEnv.h"

#include "core/dates/ServerDate.h"

#include <QRandomGenerator>

using namespace velto;

namespace {

// Builds the expected moments directly in UTC, so the tables do not shift with the Berlin time
// zone the test runs under.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

// Holds two readers, parseServerDate and serverDateMsecs, to the same answers, and checks that
// isoFractional writes what they can read. Fixed tables cover accepted and refused spellings, a
// seeded generator compares serverDateMsecs with a calculation made through QDate and QDateTime,
// and the last tests cover absent input, writing and the round trip. Qt Test runs each slot once
// per row of the _data slot with the same name.
class tst_ServerDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        QTest::newRow("milliseconds, Z") << "2024-03-31T00:59:59.123Z" << utc(2024, 3, 31, 0, 59, 59, 123);
        QTest::newRow("whole seconds, Z") << "2024-03-31T00:59:59Z" << utc(2024, 3, 31, 0, 59, 59);
        QTest::newRow("offset +02:00") << "2024-06-01T10:00:00+02:00" << utc(2024, 6, 1, 8, 0, 0);
        // A negative offset is added to reach UTC: 22:15 plus 5:30 is 27:45, which is 03:45 on the
        // next day.
        QTest::newRow("offset -05:30 over midnight")
            << "2024-06-01T22:15:00-05:30" << utc(2024, 6, 2, 3, 45, 0);
        QTest::newRow("fraction with offset")
            << "2024-06-01T10:00:00.5+02:00" << utc(2024, 6, 1, 8, 0, 0, 500);
        QTest::newRow("offset -00:00") << "2024-06-01T10:00:00-00:00" << utc(2024, 6, 1, 10, 0, 0);
        QTest::newRow("offset +23:59") << "2024-06-01T23:59:00+23:59" << utc(2024, 6, 1, 0, 0, 0);
        QTest::newRow("one fraction digit") << "2024-01-01T00:00:00.7Z" << utc(2024, 1, 1, 0, 0, 0, 700);
        QTest::newRow("two fraction digits") << "2024-01-01T00:00:00.07Z" << utc(2024, 1, 1, 0, 0, 0, 70);
        // Digits past the third are dropped, not rounded; rounding .123999 would give 124.
        QTest::newRow("microseconds cut to ms")
            << "2024-01-01T00:00:00.123999Z" << utc(2024, 1, 1, 0, 0, 0, 123);
        QTest::newRow("leap day") << "2024-02-29T12:00:00Z" << utc(2024, 2, 29, 12, 0, 0);
        QTest::newRow("last moment of a year")
            << "1999-12-31T23:59:59.999Z" << utc(1999, 12, 31, 23, 59, 59, 999);
        QTest::newRow("year 0001") << "0001-01-01T00:00:00Z" << utc(1, 1, 1, 0, 0, 0);
        QTest::newRow("year 9999") << "9999-12-31T23:59:59Z" << utc(9999, 12, 31, 23, 59, 59);
        // The year limits apply to the moment in UTC as well as to the written year. One hour
        // ahead of UTC, this comes to 22:59:59 and stays within 9999; the rejected table holds the
        // offsets that cross the limit.
        QTest::newRow("year 9999 ahead of UTC")
            << "9999-12-31T23:59:59+01:00" << utc(9999, 12, 31, 22, 59, 59);
        QTest::newRow("year 0001 behind UTC") << "0001-01-01T00:00:00-01:00" << utc(1, 1, 1, 1, 0, 0);
    }
    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto date = parseServerDate(text);
        // Checked first because the lines below dereference the optional; a failed QVERIFY leaves
        // the slot.
        QVERIFY(date.has_value());
        QVERIFY(date->isValid());
        QCOMPARE(date->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // Checked apart from the moment, since two QDateTime values in different zones can still
        // stand for the same milliseconds.
        QCOMPARE(date->timeSpec(), Qt::UTC);
        // Whatever is read can be written back in a form that reads again.
        QCOMPARE(parseServerDate(isoFractional(*date)), date);
        // The whole-number reading gives the same moment.
        QCOMPARE(serverDateMsecs(text), std::optional<qint64>(expected.toMSecsSinceEpoch()));
    }

    // Each row must be refused by both readers. Most differ from a readable text in a single
    // detail, so a failing row points at the rule that was loosened.
    void rejected_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << "";
        QTest::newRow("date alone") << "2024-03-31";
        QTest::newRow("no zone") << "2024-03-31T10:00:00";
        QTest::newRow("no zone with fraction") << "2024-03-31T10:00:00.123";
        QTest::newRow("space for T") << "2024-03-31 10:00:00Z";
        QTest::newRow("lower-case t") << "2024-03-31t10:00:00Z";
        QTest::newRow("lower-case z") << "2024-03-31T10:00:00z";
        QTest::newRow("no seconds") << "2024-03-31T10:00Z";
        QTest::newRow("offset without colon") << "2024-03-31T10:00:00+0200";
        QTest::newRow("offset hours only") << "2024-03-31T10:00:00+02";
        QTest::newRow("offset out of range") << "2024-03-31T10:00:00+24:00";
        QTest::newRow("offset minutes out of range") << "2024-03-31T10:00:00+02:60";
        QTest::newRow("Z and offset") << "2024-03-31T10:00:00Z+02:00";
        QTest::newRow("point without digits") << "2024-03-31T10:00:00.Z";
        QTest::newRow("comma fraction") << "2024-03-31T10:00:00,5Z";
        QTest::newRow("month 13") << "2024-13-01T10:00:00Z";
        QTest::newRow("month 00") << "2024-00-01T10:00:00Z";
        QTest::newRow("day 00") << "2024-03-00T10:00:00Z";
        QTest::newRow("30 February") << "2024-02-30T10:00:00Z";
        QTest::newRow("29 February, common year") << "2023-02-29T10:00:00Z";
        QTest::newRow("hour 24") << "2024-03-31T24:00:00Z";
        QTest::newRow("minute 60") << "2024-03-31T10:60:00Z";
        // UTC did have this second, yet it is refused: seconds end at 59.
        QTest::newRow("leap second") << "2016-12-31T23:59:60Z";
        QTest::newRow("year 0000") << "0000-01-01T00:00:00Z";
        QTest::newRow("year 10000") << "10000-01-01T00:00:00Z";
        // Every written field is in range, but adding the minute gives 00:00:59 on 1 January
        // 10000.
        QTest::newRow("offset into year 10000") << "9999-12-31T23:59:59-00:01";
        // The reverse case: taking the minute off falls before the first moment of year 1.
        QTest::newRow("offset into year 0") << "0001-01-01T00:00:00+00:01";
        QTest::newRow("short year") << "24-03-31T10:00:00Z";
        QTest::newRow("one-digit month") << "2024-3-31T10:00:00Z";
        QTest::newRow("basic format") << "20240331T100000Z";
        QTest::newRow("leading space") << " 2024-03-31T10:00:00Z";
        QTest::newRow("trailing space") << "2024-03-31T10:00:00Z ";
        QTest::newRow("trailing newline") << "2024-03-31T10:00:00Z\n";
        QTest::newRow("sign before year") << "+2024-03-31T10:00:00Z";
        // Unicode counts these as decimal digits, so a check such as QChar::isDigit would let them
        // through; only ASCII digits may count.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٤-03-31T10:00:00Z");
        QTest::newRow("fullwidth digit") << QString::fromUtf8("2024-03-3１T10:00:00Z");
        QTest::newRow("text") << "yesterday";
    }
    void rejected()
    {
        QFETCH(QString, text);
        QCOMPARE(parseServerDate(text), std::nullopt);
        QCOMPARE(serverDateMsecs(text), std::nullopt);
    }

    // The whole-number reading against one made of QDate and QDateTime, over many generated
    // texts: leap years of every kind, days past the end of their month, offsets across midnight
    // and across the ends of the readable years, fractions of every length.
    void msecsAgreeWithACalendarReading()
    {
        // The fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(20240331);
        // 100, 1700, 1900 and 2100 are common years, while 400, 1600 and 2000 are leap years. 1969
        // and 1970 lie on either side of the epoch, and 1 and 9999 let an offset leave the
        // readable range.
        const int years[] = {1,    2,    4,    100,  399,  400,  1600, 1700,
                             1900, 1969, 1970, 2000, 2023, 2024, 2100, 9999};
        for (int i = 0; i < 20000; ++i) {
            // The upper bound of bounded() is exclusive, so the random years run from 1 to 9999.
            const int year =
                i % 3 == 0 ? years[random.bounded(int(std::size(years)))] : random.bounded(1, 10000);
            const int month = random.bounded(1, 14); // 13 now and then
            // Up to 31 whatever the month, so dates such as 31 April turn up and must be refused.
            const int day = random.bounded(1, 32);
            const int hour = random.bounded(0, 24);
            const int minute = random.bounded(0, 60);
            const int second = random.bounded(0, 60);
            const int fractionDigits = random.bounded(0, 7);
            QString fraction;
            for (int d = 0; d < fractionDigits; ++d)
                fraction.append(QChar(u'0' + random.bounded(10)));
            // About a quarter of the texts get no offset; the rest lie between -23:59 and +23:59,
            // as 23 * 60 + 60 is itself excluded.
            const int offsetMinutes =
                random.bounded(0, 4) == 0 ? 0 : random.bounded(-(23 * 60 + 59), 23 * 60 + 60);
            // A zero offset is written as Z about half the time and otherwise as +00:00, so both
            // spellings are tried.
            const bool zulu = offsetMinutes == 0 && random.bounded(2) == 0;
            QString text =
                QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
            if (fractionDigits > 0)
                text += u'.' + fraction;
            if (zulu) {
                text += u'Z';
            } else {
                // The sign is written on its own, because -30 / 60 is 0 and would lose it. An
                // offset of -90 gives magnitude 90 and the text -01:30.
                const int magnitude = std::abs(offsetMinutes);
                text += QString::asprintf("%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                                          magnitude % 60);
            }

            std::optional<qint64> expected;
            const QDate date(year, month, day);
            // For an impossible date expected stays empty, which demands that the reader refuse
            // the text.
            if (date.isValid()) {
                // Cuts or pads to three digits: "7" becomes 700, "123999" becomes 123, and no
                // fraction becomes 0.
                const int millis = fraction.left(3).leftJustified(3, u'0').toInt();
                const qint64 wallClock =
                    QDateTime(date, QTime(hour, minute, second, millis), Qt::UTC).toMSecsSinceEpoch();
                // Local time minus offset is UTC: +02:00 takes off 120 * 60 * 1000 = 7200000 ms.
                const qint64 utc = wallClock - qint64(offsetMinutes) * 60 * 1000;
                // The year is taken after the offset is applied. QDate has no year 0, so the day
                // before 0001-01-01 has a negative year and fails the lower limit too.
                const int utcYear = QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC).date().year();
                if (utcYear >= 1 && utcYear <= 9999)
                    expected = utc;
            }
            // Compares the optionals themselves, so a refusal differs from a reading of -1 ms,
            // although the message prints both as -1.
            if (serverDateMsecs(text) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 read as %2, not %3")
                                     .arg(text, QString::number(serverDateMsecs(text).value_or(-1)),
                                          QString::number(expected.value_or(-1)))));
        }
    }

    void absentIsNoDate()
    {
        QCOMPARE(parseServerDate(std::optional<QString>()), std::nullopt);
        QCOMPARE(parseServerDate(OptionalText()), std::nullopt);
        QCOMPARE(serverDateMsecs(OptionalText(QString())), std::nullopt);
    }

    void writes_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");

        QTest::newRow("UTC") << utc(2024, 3, 31, 0, 59, 59, 123) << "2024-03-31T00:59:59.123Z";
        QTest::newRow("whole second gets .000") << utc(2024, 1, 2, 3, 4, 5) << "2024-01-02T03:04:05.000Z";
        QTest::newRow("Berlin summer time")
            << QDateTime(QDate(2024, 6, 1), QTime(10, 0), QTimeZone("Europe/Berlin"))
            << "2024-06-01T08:00:00.000Z";
        // Depends on the TZ set for this test: Berlin is one hour ahead in January, so 00:30 falls
        // in the previous day, month and year.
        QTest::newRow("local time") << QDateTime(QDate(2024, 1, 1), QTime(0, 30), Qt::LocalTime)
                                    << "2023-12-31T23:30:00.000Z";
        QTest::newRow("offset from UTC")
            << QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::OffsetFromUTC, 9 * 3600)
            << "2024-01-01T00:00:00.000Z";
        // An invalid date is written as empty text, which the readers refuse in turn.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void writes()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(isoFractional(date), text);
    }

    void roundTripToTheMillisecond_data()
    {
        QTest::addColumn<qint64>("msecs");
        // This is 00:59:59.123 UTC on 31 March 2024, less than a second before Berlin changes to
        // summer time.
        QTest::newRow("now-ish") << qint64(1711846799123);
        QTest::newRow("epoch") << qint64(0);
        // One millisecond before the epoch is 23:59:59.999 on 31 December 1969, so the fraction
        // must count up from the second below.
        QTest::newRow("before the epoch") << qint64(-1);
        // The fraction is .007; losing its leading zeros would read back as 700 ms.
        QTest::newRow("odd millisecond") << qint64(1700000000007);
    }
    void roundTripToTheMillisecond()
    {
        QFETCH(qint64, msecs);
        // Starts from a Berlin value so that writing has to convert to UTC, while the value read
        // back is already in UTC; both must give the same text.
        const QDateTime berlin = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone("Europe/Berlin"));
        const auto read = parseServerDate(isoFractional(berlin));
        QVERIFY(read.has_value());
        QCOMPARE(read->toMSecsSinceEpoch(), msecs);
        QCOMPARE(isoFractional(*read), isoFractional(berlin));
    }
};

VELTO_TEST_MAIN(tst_ServerDate)
#include "tst_ServerDate.moc"
