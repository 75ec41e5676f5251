/*
 * Feeds byte strings to decodeJsonBytes() and parseJson() and checks which are accepted, which are
 * refused and what the error carries. The table-driven tests use one `ok` flag in two places: the
 * check after the call fails a row that should have thrown, and the one in the catch block fails a
 * row that should have decoded. DecodingError alone is caught, so an exception of another type
 * does not pass as a refusal.
 */
#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "core/model/FlexibleID.h"

using namespace velto;

class tst_Json : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << QByteArray("7") << true << qint64(7);
        QTest::newRow("negative") << QByteArray("-12") << true << qint64(-12);
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true
                                   << std::numeric_limits<qint64>::max();
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << true
                                   << std::numeric_limits<qint64>::min();
        // One above the largest qint64, so it has to be refused and not wrapped or rounded. The
        // value column is a filler on refused rows, since the comparison is not reached.
        QTest::newRow("2^63 overflows") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("below int64 min") << QByteArray("-9223372036854775809") << false << qint64(0);
        QTest::newRow("fraction") << QByteArray("7.5") << false << qint64(0);
        // Whole in value, yet refused like 7.5: the way the number is written decides, not whether
        // it would fit.
        QTest::newRow("zero fraction") << QByteArray("7.0") << false << qint64(0);
        QTest::newRow("string") << QByteArray("\"7\"") << false << qint64(0);
        QTest::newRow("bool") << QByteArray("true") << false << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        try {
            const auto v = decodeJsonBytes<std::int64_t>(json);
            QVERIFY(ok);
            QCOMPARE(qint64(v), value);
        } catch (const DecodingError&) {
            QVERIFY(!ok);
        }
    }

    void codingPathNamesTheValue()
    {
        try {
            (void)decodeJsonBytes<std::vector<std::vector<FlexibleID>>>(QByteArray("[[1],[2,null]]"));
            QFAIL("null id must fail");
        } catch (const DecodingError& e) {
            // Indexes count from zero: outer element 1 is [2,null], and its element 1 is the null.
            QCOMPARE(e.codingPathText(), QStringLiteral("[1][1]"));
            QCOMPARE(e.description(), QStringLiteral("id is neither String nor Int"));
        }
    }

    void nestingDepthIsBounded_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // `depth` containers around a 1, each opened by `open` and closed by `close`.
        const auto nested = [](int depth, const char* open, const char* close) {
            return QByteArray(open).repeated(depth) + "1" + QByteArray(close).repeated(depth);
        };
        // 64 open containers pass and 65 throw, for arrays and objects alike.
        QTest::newRow("arrays at the limit") << nested(64, "[", "]") << true;
        QTest::newRow("arrays one past the limit") << nested(65, "[", "]") << false;
        QTest::newRow("objects at the limit") << nested(64, "{\"a\":", "}") << true;
        QTest::newRow("objects one past the limit") << nested(65, "{\"a\":", "}") << false;
        // Every one of the 63 levels ends in a sibling `[2,3]`, so the innermost reads [1,[2,3]]
        // and reaches depth 64. A counter that did not go down again on closing would pass the
        // limit here.
        QTest::newRow("wide at the limit") << nested(63, "[", ",[2,3]]") << true;
        QTest::newRow("mixed, far past the limit") << nested(100'000, "[{\"a\":", "}]") << false;
        // The depth check has to act while reading: recursing a million levels before noticing the
        // missing brackets could exhaust the stack.
        QTest::newRow("unclosed, far past the limit") << QByteArray("[").repeated(1'000'000) << false;
    }
    void nestingDepthIsBounded()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        try {
            (void)parseJson(json);
            QVERIFY(ok);
        } catch (const DecodingError& e) {
            QVERIFY2(!ok, e.what());
            QCOMPARE(e.kind(), DecodingError::Kind::DataCorrupted);
        }
    }

    void notJsonIsCorrupted()
    {
        try {
            (void)parseJson("{not json");
            QFAIL("must throw");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::DataCorrupted);
        }
    }
};

VELTO_TEST_MAIN(tst_Json)
#include "tst_Json.moc"
