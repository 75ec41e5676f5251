/*
 * Pins what each ListBackdrop maps to: raw string, label, three gradient colours and whether the
 * foreground over it is light. table() reads a raw string into a value and writes it back, so the
 * two directions have to agree, then takes label and colours from that value.
 * orderOfAllBackdrops() fixes the sequence and the full set, so a backdrop added to
 * allListBackdrops() fails there until it is listed.
 */
#include "support/TestEnv.h"

#include "core/presentation/ListBackdrop.h"

using namespace velto;

class tst_ListBackdrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        // Colours travel as 0xRRGGBB numbers and become QColor in table().
        QTest::addColumn<uint>("top");
        QTest::addColumn<uint>("middle");
        QTest::addColumn<uint>("bottom");
        QTest::newRow("sunrise") << "sunrise"
                                 << "Sunrise" << 0xF6C177u << 0xEB6F92u << 0x6C4F8Fu;
        QTest::newRow("ocean") << "ocean"
                               << "Ocean" << 0x7FD3E0u << 0x2F86C6u << 0x1B3A6Bu;
        QTest::newRow("forest") << "forest"
                                << "Forest" << 0xB7D69Au << 0x4F9A6Bu << 0x1F4D3Au;
        QTest::newRow("dusk") << "dusk"
                              << "Dusk" << 0xF2B5A0u << 0x9A6FB0u << 0x2F2A55u;
        QTest::newRow("sand") << "sand"
                              << "Sand" << 0xF3E3C3u << 0xDDB98Au << 0xA9805Au;
        QTest::newRow("night") << "night"
                               << "Night" << 0x3A4A7Au << 0x1E2547u << 0x0C1024u;
    }

    void table()
    {
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(uint, top);
        QFETCH(uint, middle);
        QFETCH(uint, bottom);
        const auto backdrop = listBackdropFromRawValue(raw);
        QVERIFY(backdrop);
        QCOMPARE(rawValue(*backdrop), raw);
        // The qualifier is needed because the fetched variable `label` hides the function of that
        // name.
        QCOMPARE(velto::label(*backdrop), label);
        const QGradientStops stops = gradientStops(*backdrop);
        QCOMPARE(stops.size(), 3);
        // QColor::fromRgb() ignores the top byte and gives an opaque colour, so these six-digit
        // values match opaque stops.
        QCOMPARE(stops[0], (QGradientStop{0.0, QColor::fromRgb(top)}));
        QCOMPARE(stops[1], (QGradientStop{0.5, QColor::fromRgb(middle)}));
        QCOMPARE(stops[2], (QGradientStop{1.0, QColor::fromRgb(bottom)}));
        for (const auto& stop : stops)
            QCOMPARE(stop.second.alphaF(), 1.0f);
    }

    void orderOfAllBackdrops()
    {
        QStringList raws;
        for (const ListBackdrop backdrop : allListBackdrops())
            raws.append(rawValue(backdrop));
        QCOMPARE(raws, QStringList({"sunrise", "ocean", "forest", "dusk", "sand", "night"}));
    }

    // Reading neither trims nor folds case, and an unknown name gives no value instead of a
    // default.
    void readingIsExact_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("empty") << "";
        QTest::newRow("capitalised") << "Sunrise";
        QTest::newRow("leading space") << " sunrise";
        QTest::newRow("trailing newline") << "night\n";
        QTest::newRow("unknown") << "meadow";
    }

    void readingIsExact()
    {
        QFETCH(QString, raw);
        QVERIFY(!listBackdropFromRawValue(raw));
    }

    void foregroundOverBackdrops()
    {
        // No backdrop at all is treated like sand: the foreground is not light.
        QVERIFY(!wantsLightForeground(std::nullopt));
        QVERIFY(!wantsLightForeground(ListBackdrop::sand));
        for (const ListBackdrop backdrop : allListBackdrops()) {
            if (backdrop != ListBackdrop::sand)
                QVERIFY(wantsLightForeground(backdrop));
        }
    }
};

VELTO_TEST_MAIN(tst_ListBackdrop)
#include "tst_ListBackdrop.moc"
