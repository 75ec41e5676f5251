// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/QmlWarnings.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "core/settings/AppSettings.h"
#include "core/theme/Icons.h"
#include "core/theme/Theme.h"
#include "features/common/ThemeSingleton.h"
#include "features/lists/ListPageModel.h"
#include "platform/Sound.h"
#include "platform/SystemAppearance.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrlQuery>

#include <memory>

using namespace velto;
using velto::test::collectWarnings;
using velto::test::warnings;

namespace {

/// The window's icon provider as the pages address it: "image://icon/<symbol>?color=#rrggbb".
class IconProvider : public QQuickImageProvider {
public:
    IconProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        const qsizetype query = id.indexOf(QLatin1Char('?'));
        const QString symbol = query < 0 ? id : id.left(query);
        QColor color(Qt::black);
        if (query >= 0) {
            const QString value = QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("color"));
            color = QColor(value.startsWith(QLatin1Char('#')) ? value : QLatin1Char('#') + value);
        }
        QFile file(Icons::path(symbol));
        file.open(QIODevice::ReadOnly);
        QByteArray svg = Icons::tinted(file.readAll(), color);
        QBuffer buffer(&svg);
        QImageReader reader(&buffer, "svg");
        const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(16, 16);
        reader.setScaledSize(wanted);
        const QImage image = reader.read();
        if (size)
            *size = image.size();
        return image;
    }
};

const QString shots = QDir::tempPath() + QStringLiteral("/velto-listpage");

// Each row of the page's list that shows a to-do title, with the bottom of that title in the
// row's own coordinates, top to bottom.
struct TitledRow {
    QQuickItem* row;
    qreal titleBottom;
};

// Delegates have no QObject parent: walk the item tree.
void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& out)
{
    if (item->objectName() == name)
        out << item;
    for (QQuickItem* child : item->childItems())
        collectNamed(child, name, out);
}

QList<TitledRow> titledRows(QQuickItem* root)
{
    QList<TitledRow> rows;
    QList<QQuickItem*> titles;
    collectNamed(root, QStringLiteral("rowTitle"), titles);
    for (QQuickItem* title : titles) {
        if (!title->isVisible())
            continue;
        // The row is the list's delegate: the ancestor whose parent is the list's content item.
        QQuickItem* row = title;
        while (row->parentItem() && !row->parentItem()->parentItem()->inherits("QQuickListView"))
            row = row->parentItem();
        if (!row->parentItem())
            continue;
        rows << TitledRow{row, title->mapToItem(row, QPointF(0, title->height())).y()};
    }
    std::sort(rows.begin(), rows.end(), [](const TitledRow& a, const TitledRow& b) { return a.row->y() < b.row->y(); });
    return rows;
}

// The part of `item` that shows, in the coordinates of `within`: its rectangle cut by each item
// from its parent up to `within` that clips its children.
QRectF shownPart(QQuickItem* item, QQuickItem* within)
{
    QRectF shown = item->mapRectToItem(within, item->boundingRect());
    for (QQuickItem* clipper = item->parentItem(); clipper; clipper = clipper->parentItem()) {
        if (clipper->clip())
            shown &= clipper->mapRectToItem(within, clipper->clipRect());
        if (clipper == within)
            break;
    }
    return shown;
}

// The swipe control of the to-do `taskId` under `item`.
QQuickItem* swipeControl(QQuickItem* item, const QString& taskId)
{
    for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
        if (child->property("taskId").toString() == taskId && child->inherits("QQuickSwipeDelegate"))
            return child;
    }
    return nullptr;
}

// A swiped row's card and its buttons show within the row: what slides aside is cut at its edges
// rather than drawn over the page's margin.
bool staysInItsRow(QQuickItem* control, QString* out)
{
    const QRectF bounds(0, 0, control->width(), control->height());
    QList<QQuickItem*> parts{control->property("contentItem").value<QQuickItem*>()};
    if (QObject* swipe = control->property("swipe").value<QObject*>()) {
        for (const char* side : {"leftItem", "rightItem"}) {
            if (auto* buttons = swipe->property(side).value<QQuickItem*>(); buttons && buttons->isVisible())
                parts << buttons;
        }
    }
    for (QQuickItem* part : parts) {
        const QRectF shown = shownPart(part, control);
        if (!bounds.contains(shown)) {
            QDebug(out) << part << "shows at" << shown << "outside its row" << bounds;
            return false;
        }
    }
    return true;
}

} // namespace

class tst_ListPageView : public QObject {
    Q_OBJECT

    std::unique_ptr<TodoStore> m_store;
    SystemAppearance m_appearance;
    std::unique_ptr<Theme> m_theme;

    /// A window showing the page of `scopeKey`, as the main window's detail column builds it.
    std::unique_ptr<QQuickView> show(const QString& scopeKey)
    {
        auto view = std::make_unique<QQuickView>();
        ThemeSingleton::use(*view->engine(), *m_theme);
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        view->engine()->addImageProvider(QStringLiteral("icon"), new IconProvider);
        view->setInitialProperties({
            {QStringLiteral("scopeKey"), scopeKey},
            {QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())},
            {QStringLiteral("settings"), QVariant::fromValue<QObject*>(&AppSettings::shared())},
        });
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(720, 820);
        view->setSource(QUrl(QStringLiteral("qrc:/Velto/features/lists/ListPage.qml")));
        view->show();
        return view;
    }

    static ListPageModel* model(QQuickView& view)
    {
        return qobject_cast<ListPageModel*>(view.rootObject()->property("model").value<QObject*>());
    }

    static void settle() { QTest::qWait(400); }

    void grab(QQuickView& view, const QString& name)
    {
        settle();
        const QImage image = view.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(
            image.save(shots + QLatin1Char('/') + name + (m_theme->isDark() ? "-dark" : "-light") + ".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QDir().mkpath(shots);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        Sound::setPlayer([](const QString&) {});
        m_store = std::make_unique<TodoStore>();
        test::syncAwait(m_store->load());
        m_theme = std::make_unique<Theme>(m_appearance);
        qInstallMessageHandler(collectWarnings);
    }

    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void init() { warnings().clear(); }

    void cleanup()
    {
        // Warnings are failures: a page must load, redraw and close without any.
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void everyPageLoadsInBothAppearances_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("dark");
        for (const char* key : {"today", "important", "planned", "all", "completed", "from-email", "assigned",
                                "inbox", "list-101", "list-103", "list-106", "list-999"}) {
            QTest::addRow("%s light", key) << QString::fromLatin1(key) << false;
            QTest::addRow("%s dark", key) << QString::fromLatin1(key) << true;
        }
    }
    void everyPageLoadsInBothAppearances()
    {
        QFETCH(QString, scope);
        QFETCH(bool, dark);
        m_appearance.setForcedScheme(dark ? ColorScheme::dark : ColorScheme::light);
        auto view = show(scope);
        QVERIFY2(view->status() == QQuickView::Ready, qPrintable(warnings().join(QLatin1Char('\n'))));
        ListPageModel* page = model(*view);
        QVERIFY(page);
        QCOMPARE(page->scopeKey(), scope);
        QTRY_VERIFY(m_store->completedLoaded() || scope == QStringLiteral("completed"));
        QVERIFY(page->rowCount() > 1); // at least the empty hint and the bottom margin
        grab(*view, scope);
    }

    void thePageFollowsItsModel()
    {
        m_appearance.setForcedScheme(ColorScheme::light);
        auto view = show(QStringLiteral("list-102"));
        ListPageModel* page = model(*view);
        QVERIFY(page);
        settle();

        // A click in the check circle: filled at once, among the completed ones after the delay,
        // and the toast shows.
        const int before = page->rowCount();
        page->check(QStringLiteral("17"));
        QVERIFY(page->rowValue(page->rowOf(QStringLiteral("17")), QStringLiteral("checking")).toBool());
        grab(*view, QStringLiteral("checking"));
        QTRY_VERIFY(page->rowValue(page->rowOf(QStringLiteral("17")), QStringLiteral("completed")).toBool());
        QVERIFY(page->undoOffered());
        grab(*view, QStringLiteral("undo-toast"));
        page->undo();
        QTRY_COMPARE(page->rowCount(), before);

        page->chooseSort(QStringLiteral("alphabetical"));
        grab(*view, QStringLiteral("sorted"));
        page->removeSort();

        page->startSelecting();
        page->toggleSelected(QStringLiteral("18"));
        grab(*view, QStringLiteral("selecting"));
        page->askDeleteSelection();
        grab(*view, QStringLiteral("delete-selection"));
        page->cancelDeleteSelection();
        page->moveSelection();
        grab(*view, QStringLiteral("move-sheet"));
        page->cancelMove();
        page->endSelecting();

        page->rowAction(QStringLiteral("19"), QStringLiteral("swipeDelete"));
        grab(*view, QStringLiteral("delete-task"));
        page->cancelDeleteTask();

        page->openAddSheet();
        grab(*view, QStringLiteral("add-sheet"));
        page->closeAddSheet();
        page->openAddSheet();
        settle();
        page->closeAddSheet();
        settle();
    }

    void menusOpenWithoutWarnings()
    {
        m_appearance.setForcedScheme(ColorScheme::dark);
        auto view = show(QStringLiteral("list-103"));
        settle();
        auto* root = view->rootObject();
        // The options menu and a row's context menu, as the page opens them.
        QVERIFY(QMetaObject::invokeMethod(root, "openOptionsMenu"));
        grab(*view, QStringLiteral("options-menu"));
        QVERIFY(QMetaObject::invokeMethod(root, "closeMenus"));
        QVERIFY(QMetaObject::invokeMethod(root, "openRowMenu", Q_ARG(QVariant, QStringLiteral("9"))));
        grab(*view, QStringLiteral("row-menu"));
        QVERIFY(QMetaObject::invokeMethod(root, "closeMenus"));
        settle();
    }

    // A title of several lines makes its row as high as its wrapped text: right after it is
    // added, when the page narrows (the inspector opens) and widens again.
    void aLongTitlePushesTheNextRowDown()
    {
        m_appearance.setForcedScheme(ColorScheme::light);
        auto view = show(QStringLiteral("list-102"));
        settle();
        TodoAPI::Draft draft;
        draft.title = QStringLiteral("Buy the organic free range eggs from the farmers market on Saturday "
                                     "morning and also pick up fresh basil, tomatoes, mozzarella and a loaf "
                                     "of sourdough bread for the dinner party with the neighbours");
        draft.listID = QStringLiteral("102");
        draft.atTop = true;
        const std::optional<TodoTask> added = test::syncAwait(m_store->add(draft));
        QVERIFY(added);

        const auto check = [&](const char* when) {
            settle();
            const QList<TitledRow> rows = titledRows(view->rootObject());
            QVERIFY2(rows.size() >= 3, when);
            bool sawLong = false;
            for (int i = 0; i < rows.size(); ++i) {
                sawLong = sawLong || rows[i].titleBottom > 60;
                QVERIFY2(rows[i].row->height() >= rows[i].titleBottom,
                         qPrintable(QStringLiteral("%1: row %2 is %3 high, its title ends at %4")
                                        .arg(QLatin1String(when)).arg(i).arg(rows[i].row->height())
                                        .arg(rows[i].titleBottom)));
                if (i + 1 < rows.size())
                    QVERIFY2(rows[i + 1].row->y() >= rows[i].row->y() + rows[i].row->height(), when);
            }
            QVERIFY2(sawLong, when);
        };
        check("added");
        view->resize(420, 820);
        check("narrowed");
        view->resize(720, 820);
        check("widened");
        m_store->remove(*added);
        settle();
    }

    // "Print list" closes the options menu before the print dialog opens: the dialog runs its own
    // loop, and the menu must not stay open behind it.
    void printingClosesTheOptionsMenuFirst()
    {
        auto view = show(QStringLiteral("list-103"));
        settle();
        auto* root = view->rootObject();
        QVERIFY(QMetaObject::invokeMethod(root, "openOptionsMenu"));
        auto* menu = root->findChild<QObject*>(QStringLiteral("optionsMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());

        QQuickItem* print = nullptr;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->property("text").toString() == QLatin1String("Print list"))
                print = item;
        }
        QVERIFY(print);
        bool menuOpenWhilePrinting = true;
        int printed = 0;
        model(*view)->setPrinter([&](const QString&, const QString&) {
            ++printed;
            menuOpenWhilePrinting = menu->property("visible").toBool();
        });
        // What a click or Return on the entry does: the entry says it was triggered.
        QVERIFY(QMetaObject::invokeMethod(print, "triggered"));
        QTRY_COMPARE(printed, 1);
        QVERIFY(!menuOpenWhilePrinting);
        settle();
    }

    // With a mouse: a click opens the to-do, a short drag shows the swipe buttons, a long one runs
    // the first leading action. While it is swiped the row shows nothing outside its card.
    void rowsSwipeWithTheMouse_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("leavesToday");
        QTest::newRow("click") << 0 << true << false;
        QTest::newRow("short drag") << 120 << false << false;
        QTest::newRow("short drag to the left") << -120 << false << false;
        QTest::newRow("full drag") << 500 << false << true;
    }
    void rowsSwipeWithTheMouse()
    {
        QFETCH(int, dx);
        QFETCH(bool, opened);
        QFETCH(bool, leavesToday);

        m_appearance.setForcedScheme(ColorScheme::light);
        auto view = show(QStringLiteral("inbox"));
        settle();
        ListPageModel* page = model(*view);
        QSignalSpy opens(page, &ListPageModel::openTaskRequested);
        const QString id = QStringLiteral("5");
        TodoTask probe;
        probe.id = FlexibleID(id);
        QCOMPARE(m_store->current(probe).in_my_day, std::optional<bool>(true));

        // The row's delegate among the items on screen.
        QQuickItem* row = nullptr;
        std::vector<QQuickItem*> items{view->rootObject()};
        while (!items.empty() && !row) {
            QQuickItem* item = items.back();
            items.pop_back();
            if (item->property("kind").toString() == QLatin1String("task") &&
                item->property("taskId").toString() == id)
                row = item;
            for (QQuickItem* child : item->childItems())
                items.push_back(child);
        }
        QVERIFY(row);
        // A full drag takes the row off the page.
        const QPointer<QQuickItem> shown = row;
        // On the title, left of the middle of the row.
        const QPoint start = row->mapToScene(QPointF(120, 20)).toPoint();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 20 && dx != 0; ++step)
            QTest::mouseMove(view.get(), start + QPoint(dx * step / 20, 0), 5);
        QString outside;
        if (dx != 0) {
            QQuickItem* control = swipeControl(row, id);
            QVERIFY(control);
            QVERIFY(control->property("swipe").value<QObject*>()->property("position").toReal() != 0);
            QVERIFY2(staysInItsRow(control, &outside), qPrintable(outside));
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start + QPoint(dx, 0), 5);
        settle();
        if (shown && dx != 0 && !leavesToday) {
            QQuickItem* control = swipeControl(shown, id);
            QVERIFY(control);
            QVERIFY(control->property("swipe").value<QObject*>()->property("position").toReal() != 0);
            QVERIFY2(staysInItsRow(control, &outside), qPrintable(outside));
        }

        QCOMPARE(opens.size(), opened ? 1 : 0);
        QCOMPARE(m_store->current(probe).in_my_day, std::optional<bool>(!leavesToday));
        // The buttons a drag made go with the page: the control leaves them without an owner.
        QPointer<QQuickItem> buttons;
        if (shown) {
            for (QQuickItem* item : shown->findChildren<QQuickItem*>()) {
                const QVariant swipe = item->property("swipe");
                if (item->property("taskId").toString() == id && swipe.isValid()) {
                    if (QObject* control = swipe.value<QObject*>())
                        buttons = control->property(dx > 0 ? "leftItem" : "rightItem").value<QQuickItem*>();
                }
            }
        }
        QCOMPARE(bool(buttons), dx != 0);
        if (leavesToday)
            page->rowAction(id, QStringLiteral("toggleToday"));
        settle();
        view.reset();
        QVERIFY(!buttons);
    }
};

VELTO_TEST_MAIN(tst_ListPageView)
#include "tst_ListPageView.moc"
