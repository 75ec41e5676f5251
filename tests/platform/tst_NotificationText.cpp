// ctest-labels: unit
#include "support/TestEnv.h"

#include "platform/NotificationText.h"

#include <QtTest>

// What a notice's summary and body carry: bounded at a character as the person sees it, with an
// ellipsis, and the body escaped only for a server that reads markup.

using namespace velto;

class tst_NotificationText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("sent");
        const QString e(QChar(0x2026));
        QTest::newRow("short") << "Call Ann" << 5 << "Call…";
        QTest::newRow("exactly the bound") << "Call Ann" << 8 << "Call Ann";
        QTest::newRow("one beyond") << "Call Anna" << 8 << "Call An" + e;
        QTest::newRow("empty") << "" << 3 << "";
        // Clusters, not units: five family emoji fit a bound of five though they are many units.
        const QString family = QStringLiteral("👨‍👩‍👧");
        QTest::newRow("emoji sequences fit by clusters") << family.repeated(5) << 5 << family.repeated(5);
        QTest::newRow("an emoji sequence is never split")
            << family.repeated(6) << 5 << family.repeated(4) + e;
        QTest::newRow("a flag is never split") << QStringLiteral("🇩🇪🇫🇷🇮🇹") << 2 << QStringLiteral("🇩🇪") + e;
        QTest::newRow("a letter keeps its accents")
            << QStringLiteral("e\u0301e\u0301e\u0301") << 2 << QStringLiteral("e\u0301") + e;
    }
    void bounded()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QString, sent);
        QCOMPARE(NotificationText::bounded(text, maxLength), sent);
    }

    void aHugeTitleGoesOutBounded()
    {
        const QString title(1'000'000, QLatin1Char('&'));
        const QString summary = NotificationText::summary(title);
        const QString plain = NotificationText::body(title, {});
        const QString markup = NotificationText::body(title, {QStringLiteral("body-markup")});
        QCOMPARE(summary, QString(NotificationText::maxSummaryLength - 1, QLatin1Char('&')) + QChar(0x2026));
        QCOMPARE(plain, QString(NotificationText::maxBodyLength - 1, QLatin1Char('&')) + QChar(0x2026));
        // Escaped after the cut: no entity is cut in half.
        QCOMPARE(markup,
                 QStringLiteral("&amp;").repeated(NotificationText::maxBodyLength - 1) + QChar(0x2026));
    }
};

VELTO_TEST_MAIN(tst_NotificationText)
#include "tst_NotificationText.moc"
