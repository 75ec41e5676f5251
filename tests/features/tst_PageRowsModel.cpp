#include "support/TestEnv.h"

#include "features/today/PageRowsModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace velto;

namespace {

std::vector<PageRow> rowsOf(const QStringList& keys, const QString& version = QString())
{
    std::vector<PageRow> rows;
    for (const QString& key : keys)
        rows.push_back(PageRow{key, QStringLiteral("task"), {{QStringLiteral("v"), key + version}}});
    return rows;
}

QStringList keysOf(const PageRowsModel& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), PageRowsModel::KeyRole).toString();
    return out;
}

} // namespace

class tst_PageRowsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsFollowTheNewOrder_data();
    void stepsFollowTheNewOrder();
    void rowsThatStayAreNotReset();
    void changedValuesAreAnnounced();
    void duplicateKeysKeepTheFirst();
    void randomSequencesStayConsistent();
};

void tst_PageRowsModel::stepsFollowTheNewOrder_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QStringList>("to");

    QTest::newRow("fill") << QStringList{} << QStringList{"a", "b", "c"};
    QTest::newRow("empty out") << QStringList{"a", "b"} << QStringList{};
    QTest::newRow("remove middle") << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
    QTest::newRow("insert middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"};
    QTest::newRow("reverse") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "c", "b", "a"};
    QTest::newRow("mixed") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"e", "x", "b", "y", "a"};
}

void tst_PageRowsModel::stepsFollowTheNewOrder()
{
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    PageRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rowsOf(from));
    model.setRows(rowsOf(to));
    QCOMPARE(keysOf(model), to);
    QCOMPARE(model.count(), to.size());
}

void tst_PageRowsModel::rowsThatStayAreNotReset()
{
    PageRowsModel model;
    model.setRows(rowsOf({"a", "b", "c"}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // One row goes: exactly one removal, nothing else.
    model.setRows(rowsOf({"a", "c"}));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_PageRowsModel::changedValuesAreAnnounced()
{
    PageRowsModel model;
    model.setRows(rowsOf({"a", "b"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    auto rows = rowsOf({"a", "b"});
    rows[1].values[QStringLiteral("v")] = QStringLiteral("new");
    model.setRows(rows);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(model.get(1).value(QStringLiteral("values")).toMap().value(QStringLiteral("v")).toString(),
             QStringLiteral("new"));
    QCOMPARE(model.indexOf(QStringLiteral("b")), 1);
    QCOMPARE(model.indexOf(QStringLiteral("zz")), -1);
    QVERIFY(model.get(5).isEmpty());
}

void tst_PageRowsModel::duplicateKeysKeepTheFirst()
{
    PageRowsModel model;
    auto rows = rowsOf({"a", "b"});
    rows.push_back(PageRow{QStringLiteral("a"), QStringLiteral("other"), {}});
    model.setRows(rows);
    QCOMPARE(keysOf(model), (QStringList{"a", "b"}));
    QCOMPARE(model.get(0).value(QStringLiteral("kind")).toString(), QStringLiteral("task"));
}

void tst_PageRowsModel::randomSequencesStayConsistent()
{
    // Whatever the step, the model ends equal to the rows given, and the model tester sees every
    // step announced correctly.
    PageRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QRandomGenerator random(8);
    for (int round = 0; round < 200; ++round) {
        QStringList keys;
        for (int k = 0; k < 12; ++k)
            if (random.bounded(3) != 0)
                keys << QString(QChar(u'a' + k));
        std::shuffle(keys.begin(), keys.end(), random);
        const auto rows = rowsOf(keys, QString::number(random.bounded(2)));
        model.setRows(rows);
        QCOMPARE(model.rows(), rows);
    }
}

VELTO_TEST_MAIN(tst_PageRowsModel)
#include "tst_PageRowsModel.moc"
