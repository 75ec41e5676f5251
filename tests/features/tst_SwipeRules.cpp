// How far a released drag must go to be a full swipe, and which action that runs.
#include "support/TestEnv.h"

#include "features/common/SwipeRules.h"

#include <limits>

using namespace velto;

namespace {

QVariantList actions(const QStringList& ids)
{
    QVariantList out;
    for (const QString& id : ids)
        out.append(QVariantMap{{QStringLiteral("id"), id}});
    return out;
}

} // namespace

class tst_SwipeRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullSwipeAction_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("leading");
        QTest::addColumn<bool>("leadingFull");
        QTest::addColumn<QStringList>("trailing");
        QTest::addColumn<bool>("trailingFull");
        QTest::addColumn<QString>("ran");

        const QStringList two{"first", "second"};
        const QStringList del{"delete"};
        QTest::newRow("full leading runs the first")
            << 300.0 << 400.0 << two << true << del << false << "first";
        QTest::newRow("exactly the share") << 240.0 << 400.0 << two << true << del << false << "first";
        QTest::newRow("short of the share") << 239.9 << 400.0 << two << true << del << false << "";
        QTest::newRow("trailing without a full swipe")
            << -400.0 << 400.0 << two << true << del << false << "";
        QTest::newRow("trailing with a full swipe")
            << -300.0 << 400.0 << two << true << del << true << "delete";
        QTest::newRow("leading without a full swipe") << 300.0 << 400.0 << two << false << del << true << "";
        QTest::newRow("no leading actions") << 300.0 << 400.0 << QStringList{} << true << del << true << "";
        QTest::newRow("beyond the row") << 900.0 << 400.0 << two << true << del << false << "first";
        QTest::newRow("no drag") << 0.0 << 400.0 << two << true << del << true << "";
        QTest::newRow("row without width") << 300.0 << 0.0 << two << true << del << true << "";
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << 400.0 << two << true << del << true << "";
        QTest::newRow("infinite width")
            << 300.0 << std::numeric_limits<double>::infinity() << two << true << del << true << "";
    }

    void fullSwipeAction()
    {
        QFETCH(double, distance);
        QFETCH(double, width);
        QFETCH(QStringList, leading);
        QFETCH(bool, leadingFull);
        QFETCH(QStringList, trailing);
        QFETCH(bool, trailingFull);
        QFETCH(QString, ran);

        QCOMPARE(SwipeRules::fullSwipeAction(distance, width, {actions(leading), leadingFull},
                                             {actions(trailing), trailingFull}),
                 ran);
    }
};

VELTO_TEST_MAIN(tst_SwipeRules)
#include "tst_SwipeRules.moc"
