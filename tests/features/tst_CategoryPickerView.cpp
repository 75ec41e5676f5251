// ctest-labels: net ui
// The category picker's rows under a mouse and a keyboard: a drag of some 100 points shows the
// row's buttons and deletes nothing, the buttons stay until dismissed and their "Rename" opens the
// rename, only a full swipe deletes, and a right click or the Menu key opens the row's menu.

#include "CategoryPickerRig.h"
#include "support/ComponentView.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>

#include <algorithm>

using namespace velto;
using namespace velto::test;

namespace {

const char* const host = R"(import QtQuick
Item {
    id: host
    property QtObject store
    width: 560
    height: 700
    CategoryPickerSheet {
        objectName: "sheet"
        store: host.store
        taskID: "5"
    }
}
)";

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted, QList<QQuickItem*>& out)
{
    if (wanted(item))
        out << item;
    for (QQuickItem* child : item->childItems())
        collect(child, wanted, out);
}

QPoint centre(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

struct PickerView {
    PickerRig world;
    ComponentView shown;
    QObject* sheet = nullptr;

    explicit PickerView(const char* ids = "[3]", const char* categories = serviceCategories)
        : world(ids, categories)
    {
        world.backend.accept("PATCH", "/api/tasks/categories/1");
        for (const char* id : {"1", "2", "3"})
            world.backend.accept("DELETE", QStringLiteral("/api/tasks/categories/%1").arg(QLatin1String(id)));
    }

    bool open()
    {
        QQuickItem* item = shown.show(host, QStringLiteral("qrc:/Velto/features/detail/CategoryPickerHost.qml"),
                                      QSize(560, 700),
                                      {{QStringLiteral("store"), QVariant::fromValue<QObject*>(world.rig.store.get())}});
        sheet = item ? item->findChild<QObject*>(QStringLiteral("sheet")) : nullptr;
        if (!sheet || !QMetaObject::invokeMethod(sheet, "open"))
            return false;
        return QTest::qWaitFor([&] { return sheet->property("opened").toBool(); });
    }
    CategoryPickerModel* picker() const { return sheet->findChild<CategoryPickerModel*>(); }

    QList<QQuickItem*> find(const std::function<bool(QQuickItem*)>& wanted)
    {
        QList<QQuickItem*> out;
        collect(shown.view.contentItem(), wanted, out);
        return out;
    }
    /// The category rows on screen, top to bottom.
    QList<QQuickItem*> rows()
    {
        QList<QQuickItem*> out = find([](QQuickItem* i) { return i->inherits("QQuickSwipeDelegate"); });
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }
    QQuickItem* row(const QString& name)
    {
        for (QQuickItem* r : rows())
            if (r->property("category").toMap().value(QStringLiteral("name")).toString() == name)
                return r;
        return nullptr;
    }
    QStringList names()
    {
        QStringList out;
        for (const TaskCategory& c : world.rig->categories())
            out << c.name;
        return out;
    }
    /// The row of buttons the control made for a row's swipe, if it made them.
    static QQuickItem* buttons(QQuickItem* row)
    {
        return row->property("swipe").value<QObject*>()->property("rightItem").value<QQuickItem*>();
    }
    /// How far the row's buttons show: -1 fully, 0 not at all.
    static double swipePosition(QQuickItem* row)
    {
        return row->property("swipe").value<QObject*>()->property("position").toDouble();
    }

    /// Whether the row's buttons are at rest, fully shown or hidden: each step below starts from
    /// rest, as a person's next drag does.
    static bool settled(QQuickItem* row)
    {
        const QObject* swipe = row->property("swipe").value<QObject*>();
        const double position = swipe->property("position").toDouble();
        return swipe->property("complete").toBool() ? position == -1.0 : position == 0.0;
    }

    /// A mouse drag from three quarters across the row, `dx` to the right, in 20 steps.
    void drag(QQuickItem* row, int dx)
    {
        const QPoint start = row->mapToScene(QPointF(row->width() * 0.75, row->height() / 2)).toPoint();
        QTest::mousePress(&shown.view, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(&shown.view, start + QPoint(dx * step / 20, 0), 5);
        QTest::mouseRelease(&shown.view, Qt::LeftButton, {}, start + QPoint(dx, 0), 5);
        QTest::qWait(50);
    }
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&shown.view, button, {}, centre(item));
        QTest::qWait(50);
    }

    QObject* menu() const { return sheet->findChild<QObject*>(QStringLiteral("categoryMenu")); }
    QObject* renameDialog() const { return sheet->findChild<QObject*>(QStringLiteral("renameCategoryDialog")); }
    /// The entry of the open menu with `text`.
    QQuickItem* menuEntry(const QString& text) const
    {
        QObject* m = menu();
        for (int i = 0; m && i < m->property("count").toInt(); ++i) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(m, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
            if (entry && entry->property("text").toString() == text)
                return entry;
        }
        return nullptr;
    }
};

} // namespace

class tst_CategoryPickerView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    // A drag of some 100 points deleted the category from every to-do, and with it all three
    // sample categories went one by one.
    void aShortDragShowsTheButtonsUntilDismissed()
    {
        PickerView v;
        QVERIFY2(v.open(), qPrintable(v.shown.error));
        QCOMPARE(v.rows().size(), 3);
        QCOMPARE(v.world.carried(), QStringList{"3"});

        QQuickItem* waiting = v.row(QStringLiteral("Waiting"));
        QVERIFY(waiting);
        v.drag(waiting, -100);
        // Once the row has settled, its buttons stay shown and nothing was deleted.
        QTest::qWait(400);
        QCOMPARE(v.names(), QStringList({"Work", "Family", "Waiting"}));
        QCOMPARE(v.world.carried(), QStringList{"3"});
        FakeBackend::settle();
        QVERIFY(v.world.backend.writes().isEmpty());
        waiting = v.row(QStringLiteral("Waiting"));
        QVERIFY(waiting);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(PickerView::swipePosition(waiting), -1.0);
        QCOMPARE(v.picker()->shownID(), QStringLiteral("3"));

        // A click on a row dismisses them and switches nothing.
        v.click(v.row(QStringLiteral("Work")));
        QTRY_COMPARE(PickerView::swipePosition(waiting), 0.0);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(v.picker()->shownID(), QString());
        QCOMPARE(v.world.carried(), QStringList{"3"});

        // A click on the row itself, left of its buttons, dismisses them too.
        v.drag(waiting, -100);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(PickerView::swipePosition(waiting), -1.0);
        QTest::mouseClick(&v.shown.view, Qt::LeftButton, {}, waiting->mapToScene(QPointF(40, 10)).toPoint());
        QTRY_COMPARE(PickerView::swipePosition(waiting), 0.0);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(v.picker()->shownID(), QString());
        QCOMPARE(v.world.carried(), QStringList{"3"});

        // A drag back the other way hides them as well.
        v.drag(waiting, -100);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(PickerView::swipePosition(waiting), -1.0);
        v.drag(waiting, 100);
        QTRY_COMPARE(PickerView::swipePosition(waiting), 0.0);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(v.picker()->shownID(), QString());

        // Shown again, their "Rename" opens the rename of that category.
        v.drag(waiting, -100);
        QTRY_VERIFY(PickerView::settled(waiting));
        QCOMPARE(PickerView::swipePosition(waiting), -1.0);
        const QList<QQuickItem*> renames =
            v.find([](QQuickItem* i) { return i->objectName() == QLatin1String("swipe-rename") && i->isVisible(); });
        QCOMPARE(renames.size(), 1);
        v.click(renames.front());
        QVERIFY(v.renameDialog());
        QTRY_VERIFY(v.renameDialog()->property("opened").toBool());
        QCOMPARE(v.picker()->editingID(), QStringLiteral("3"));
        QCOMPARE(v.picker()->editName(), QStringLiteral("Waiting"));
        QTRY_COMPARE(PickerView::swipePosition(v.row(QStringLiteral("Waiting"))), 0.0);
        QTest::keyClick(&v.shown.view, Qt::Key_Escape);
        QTRY_VERIFY(!v.renameDialog()->property("visible").toBool());
        QCOMPARE(v.picker()->editingID(), QString());
        QCOMPARE(v.names(), QStringList({"Work", "Family", "Waiting"}));
        QVERIFY2(v.shown.warnings.isEmpty(), qPrintable(v.shown.warnings.join(QLatin1Char('\n'))));

        // The buttons go with the sheet: the control leaves them without an owner.
        const QPointer<QQuickItem> buttons = PickerView::buttons(v.row(QStringLiteral("Waiting")));
        QVERIFY(buttons);
        v.shown.host.reset();
        QVERIFY(!buttons);
    }

    // A row whose buttons show keeps its name in sight, left of the buttons, whole when it fits
    // and cut short when it does not.
    void aSwipedOpenRowKeepsItsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << QStringLiteral("Waiting") << true;
        QTest::newRow("longer than the room beside the buttons")
            << QStringLiteral("Waiting on someone from the other office to answer the long question") << false;
    }
    void aSwipedOpenRowKeepsItsName()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        const QByteArray categories = QStringLiteral(R"({"categories": [{"id": 1, "name": "Work"},
                                                         {"id": 3, "name": "%1", "color": "#d9662b"}]})")
                                          .arg(name)
                                          .toUtf8();
        PickerView v("[]", categories.constData());
        QVERIFY2(v.open(), qPrintable(v.shown.error));
        QQuickItem* row = v.row(name);
        QVERIFY(row);
        v.drag(row, -100);
        QTRY_VERIFY(PickerView::settled(row));
        QCOMPARE(PickerView::swipePosition(row), -1.0);

        QList<QQuickItem*> labels = v.find([&](QQuickItem* i) {
            return i->property("text").toString() == name && row->isAncestorOf(i);
        });
        QCOMPARE(labels.size(), 1);
        QQuickItem* label = labels.front();
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF shown = sceneRect(label);
        QVERIFY(label->isVisible());
        QVERIFY2(shown.left() >= sceneRect(row).left() && shown.width() > 20,
                 qPrintable(QStringLiteral("the name at %1, %2 wide").arg(shown.left()).arg(shown.width())));
        QVERIFY(shown.right() <= sceneRect(PickerView::buttons(row)).left());
        QCOMPARE(label->property("truncated").toBool(), !fits);
        QVERIFY2(v.shown.warnings.isEmpty(), qPrintable(v.shown.warnings.join(QLatin1Char('\n'))));
    }

    void aFullSwipeDeletesAtOnce()
    {
        PickerView v;
        QVERIFY2(v.open(), qPrintable(v.shown.error));
        QQuickItem* waiting = v.row(QStringLiteral("Waiting"));
        QVERIFY(waiting);
        QVERIFY(waiting->width() > 400);
        v.drag(waiting, -int(waiting->width() * 0.7));
        QTRY_COMPARE(v.names(), QStringList({"Work", "Family"}));
        QCOMPARE(v.world.carried(), QStringList());
        QTRY_COMPARE(v.rows().size(), 2);
        QVERIFY2(v.shown.warnings.isEmpty(), qPrintable(v.shown.warnings.join(QLatin1Char('\n'))));
    }

    // A right click or the Menu key opens the row's menu: "Rename" and "Delete".
    void theRowMenu()
    {
        PickerView v;
        QVERIFY2(v.open(), qPrintable(v.shown.error));

        v.click(v.row(QStringLiteral("Work")), Qt::RightButton);
        QVERIFY(v.menu());
        QTRY_VERIFY(v.menu()->property("opened").toBool());
        QCOMPARE(v.menu()->property("count").toInt(), 2);
        QVERIFY(v.menuEntry(QStringLiteral("Delete")));
        QQuickItem* rename = v.menuEntry(QStringLiteral("Rename"));
        QVERIFY(rename);
        v.click(rename);
        QVERIFY(v.renameDialog());
        QTRY_VERIFY(v.renameDialog()->property("opened").toBool());
        QCOMPARE(v.picker()->editingID(), QStringLiteral("1"));
        QMetaObject::invokeMethod(v.renameDialog(), "reject");
        QTRY_VERIFY(!v.renameDialog()->property("visible").toBool());
        QVERIFY(!v.menu()->property("visible").toBool());

        // A click switches Family on and leaves the keyboard on its row, where the Menu key
        // opens the menu.
        QQuickItem* family = v.row(QStringLiteral("Family"));
        QVERIFY(family);
        v.click(family);
        QCOMPARE(v.world.carried(), QStringList({"3", "2"}));
        QTRY_VERIFY(family->hasActiveFocus());
        QTest::keyClick(&v.shown.view, Qt::Key_Menu);
        QTRY_VERIFY(v.menu()->property("opened").toBool());
        QQuickItem* remove = v.menuEntry(QStringLiteral("Delete"));
        QVERIFY(remove);
        v.click(remove);
        QTRY_COMPARE(v.names(), QStringList({"Work", "Waiting"}));
        QTRY_VERIFY(!v.menu()->property("visible").toBool());
        QCOMPARE(v.world.carried(), QStringList{"3"});
        QVERIFY2(v.shown.warnings.isEmpty(), qPrintable(v.shown.warnings.join(QLatin1Char('\n'))));
    }
};

VELTO_TEST_MAIN(tst_CategoryPickerView)
#include "tst_CategoryPickerView.moc"
