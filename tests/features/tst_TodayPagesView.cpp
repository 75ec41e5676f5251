// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// Today, Upcoming and their sheets, the list editor and the move sheet, loaded in demo mode on
// the offscreen platform: no QML warnings, and a picture of each state.
#include "support/SyncAwait.h"
#include "support/QmlWarnings.h"
#include "support/TestEnv.h"

#include "core/settings/AppSettings.h"
#include "core/theme/Contrast.h"
#include "core/theme/Icons.h"
#include "core/theme/Theme.h"
#include "features/common/ThemeSingleton.h"
#include "features/lists/ListEditorSheetModel.h"
#include "features/lists/MoveSheetModel.h"
#include "features/today/TodayModel.h"
#include "features/upcoming/UpcomingModel.h"
#include "platform/Sound.h"
#include "platform/SystemAppearance.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"

#include <QBuffer>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>

using namespace velto;
using velto::test::collectWarnings;
using velto::test::warnings;

namespace {

/// The window's icon provider as the pages address it: "image://icon/<symbol>?color=#rrggbb".
class IconProvider : public QQuickImageProvider {
public:
    // The Image type makes the engine call requestImage() for this provider, which also works with
    // the software renderer because nothing here needs a texture.
    IconProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override
    {
        const qsizetype query = id.indexOf(QLatin1Char('?'));
        const QString symbol = query < 0 ? id : id.left(query);
        QColor color(Qt::black);
        if (query >= 0)
            color = QColor(QUrlQuery(id.mid(query + 1)).queryItemValue(QStringLiteral("color")));
        QFile file(Icons::path(symbol));
        file.open(QIODevice::ReadOnly);
        QByteArray svg = Icons::tinted(file.readAll(), color);
        // QBuffer reads from the array it is given and does not own it, so `svg` has to stay alive
        // until the reader is done.
        QBuffer buffer(&svg);
        QImageReader reader(&buffer, "svg");
        // The scaled size must be set before read(), so that the SVG is drawn at that size and not
        // stretched afterwards. An Image without a sourceSize sends an invalid size and gets 16 x
        // 16.
        reader.setScaledSize(requestedSize.isValid() ? requestedSize : QSize(16, 16));
        const QImage image = reader.read();
        if (size)
            *size = image.size();
        return image;
    }
};

// Pictures go to one folder under the temp directory, created in initTestCase(). A later run
// overwrites files of the same name.
const QString shots = QDir::tempPath() + QStringLiteral("/velto-today");

// A window holding the list editor and the move sheet, as the sidebar and the list page hold them.
const char* sheetHost = R"(
import QtQuick
import QtQuick.Controls
import Velto

Item {
    id: host
    property QtObject store
    width: 720
    height: 820
    Rectangle { anchors.fill: parent; color: Theme.cream }

    property alias editor: editor
    property alias mover: mover
    property alias moveSheet: moveSheet
    property string created

    ListEditorSheet {
        id: editor
        store: host.store
        onCreated: (listId) => host.created = listId
    }
    MoveSheetModel {
        id: mover
        store: host.store
        onMoved: moveSheet.close()
    }
    MoveSheet {
        id: moveSheet
        destinations: mover.destinations
        onChosen: (listId) => mover.choose(listId)
    }
}
)";

} // namespace

// The store, the appearance and the theme are built once and shared by the tests, which run in the
// order they are declared. A change made to the store by one test is therefore seen by the next
// ones, which is why the Today tests take back their check and their rename.
class tst_TodayPagesView : public QObject {
    Q_OBJECT

    std::unique_ptr<TodoStore> m_store;
    // Declared before the theme, which is constructed from it. Members are destroyed in reverse
    // order, so the theme goes first.
    SystemAppearance m_appearance;
    std::unique_ptr<Theme> m_theme;

    // Builds an empty window with its own engine. The theme, the import path and the icon provider
    // are set per engine, so they must be in place before the caller loads any QML into it.
    std::unique_ptr<QQuickView> makeView()
    {
        auto view = std::make_unique<QQuickView>();
        ThemeSingleton::use(*view->engine(), *m_theme);
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The engine takes ownership of the provider, so it is not deleted here.
        view->engine()->addImageProvider(QStringLiteral("icon"), new IconProvider);
        // The resize mode acts on a root loaded with setSource(). The sheet host is parented by
        // hand instead, and brings its own 720 x 820.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(720, 820);
        return view;
    }

    /// A window showing `page` as the main window's detail column builds it.
    std::unique_ptr<QQuickView> show(const char* page)
    {
        auto view = makeView();
        // Initial properties must be given before setSource(), which creates the page. The page
        // gets plain pointers: the store belongs to the test class and outlives the view, which is
        // local to one test.
        view->setInitialProperties({
            {QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())},
            {QStringLiteral("settings"), QVariant::fromValue<QObject*>(&AppSettings::shared())},
        });
        view->setSource(QUrl(QString::fromLatin1(page)));
        view->show();
        return view;
    }

    // Runs the event loop for a fixed 400 ms, so that animations, bindings and queued updates can
    // go on. It is for places with no single property to poll; where there is one, the tests use
    // QTRY_ macros.
    static void settle() { QTest::qWait(400); }

    // Waits, then saves the window. The suffix comes from the theme, so "today" under the dark
    // scheme becomes "today-dark.png" and the two rows of a test do not overwrite each other. A
    // failed QVERIFY here leaves only this helper: the test is marked as failed, but its caller
    // goes on.
    void grab(QQuickView& view, const QString& name)
    {
        settle();
        const QImage image = view.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(
            image.save(shots + QLatin1Char('/') + name + (m_theme->isDark() ? "-dark" : "-light") + ".png"));
    }

    // Reads an object held in a property of the page's root. A missing property gives null, and so
    // does the qobject_cast around the call, so callers verify the cast result. The page must have
    // loaded, as rootObject() is null otherwise.
    static QObject* child(QQuickView& view, const char* name)
    {
        return view.rootObject()->property(name).value<QObject*>();
    }

private Q_SLOTS:
    // The order matters: the Controls style has to be chosen before QML that imports Controls is
    // loaded, and the graphics API before the first window exists.
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QDir().mkpath(shots);
        // Set before the store is created and loaded, so that the load already runs in demo mode.
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        // An empty player keeps the tests silent when a to-do is checked.
        Sound::setPlayer([](const QString&) {});
        m_store = std::make_unique<TodoStore>();
        test::syncAwait(m_store->load());
        m_theme = std::make_unique<Theme>(m_appearance);
        // Installed last, so that messages from the setup above are not collected. From here on
        // they go to warnings().
        qInstallMessageHandler(collectWarnings);
    }

    // A null handler puts Qt's default one back.
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    // Runs before each data row, so a warning counts against the row that caused it.
    void init() { warnings().clear(); }

    // Runs after the test function has returned. Its local view is gone by then, so warnings from
    // tearing the page down are included.
    void cleanup()
    {
        // Warnings are failures: a page must load, redraw and close without any.
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // Two pages times two schemes give four rows, named "today light", "today dark", "upcoming
    // light" and "upcoming dark".
    void pagesLoadInBothAppearances_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        for (const char* page : {"today", "upcoming"}) {
            QTest::addRow("%s light", page) << QString::fromLatin1(page) << false;
            QTest::addRow("%s dark", page) << QString::fromLatin1(page) << true;
        }
    }
    void pagesLoadInBothAppearances()
    {
        QFETCH(QString, page);
        QFETCH(bool, dark);
        // Forced before the page is built, so it is created in the wanted scheme and does not
        // switch while it is on screen.
        m_appearance.setForcedScheme(dark ? ColorScheme::dark : ColorScheme::light);
        auto view = show(page == QLatin1String("today") ? "qrc:/Velto/features/today/TodayPage.qml"
                                                        : "qrc:/Velto/features/upcoming/UpcomingPage.qml");
        // QQuickView reports QML errors as messages, so the collected warnings say why a page did
        // not load.
        QVERIFY2(view->status() == QQuickView::Ready, qPrintable(warnings().join(QLatin1Char('\n'))));
        // Both pages keep their model in a property named "model", and both models cast to
        // StoreRowsModel, so one check serves the two.
        auto* model = qobject_cast<StoreRowsModel*>(child(*view, "model"));
        QVERIFY(model);
        // A single row is not enough: the page has to show content from the sample account.
        QVERIFY(model->rows()->count() > 1);
        grab(*view, page);
    }

    // Walks one page through its states in a fixed order. Each state is undone or closed before
    // the next, so that every picture shows one change and the shared store is left as it was
    // found.
    void todayFollowsItsModel()
    {
        m_appearance.setForcedScheme(ColorScheme::light);
        auto view = show("qrc:/Velto/features/today/TodayPage.qml");
        auto* today = qobject_cast<TodayModel*>(child(*view, "model"));
        QVERIFY(today);
        // Reads the rows anew on each call, since toggles and checks change them.
        const auto keys = [&] {
            QStringList out;
            for (const PageRow& r : today->rows()->rows())
                out << r.key;
            return out;
        };
        settle();
        // The sample account has overdue to-dos, suggestions and to-dos for today.
        QVERIFY2(keys().contains(QStringLiteral("replan")), qPrintable(keys().join(u' ')));

        // This row depends on the sample data, so its picture is taken only when it is there. The
        // second toggle folds it again.
        if (keys().contains(QStringLiteral("copied"))) {
            today->toggleCopiedIn();
            grab(*view, QStringLiteral("today-copied-in"));
            today->toggleCopiedIn();
        }
        if (keys().contains(QStringLiteral("day-more"))) {
            today->toggleMore(QStringLiteral("day"));
            grab(*view, QStringLiteral("today-all"));
            today->toggleMore(QStringLiteral("day"));
        }
        // The id is copied out of the first row of kind "task", because checking it can change the
        // rows. No such row gives an empty string, which fails below.
        const QString first = [&] {
            for (const PageRow& r : today->rows()->rows())
                if (r.kind == QLatin1String("task"))
                    return r.values.value(QStringLiteral("taskId")).toString();
            return QString();
        }();
        QVERIFY(!first.isEmpty());
        today->check(first);
        grab(*view, QStringLiteral("today-checking"));
        // The undo offer may come later than check() returns, so it is polled, for five seconds by
        // default.
        QTRY_VERIFY(today->undoOffered());
        grab(*view, QStringLiteral("today-undo"));
        today->undo();

        // invokeMethod() returns false when the page's root has no such function, so a renamed QML
        // function fails here.
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "openSuggestions"));
        grab(*view, QStringLiteral("suggestions-sheet"));
        // Sent straight to the window, so it does not depend on the platform giving it keyboard
        // focus. sendEvent() does not take ownership, so the same event closes the next sheet too.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &escape);
        // Lets the sheet finish closing before another one is opened over it.
        settle();

        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "openRedate"));
        grab(*view, QStringLiteral("redate-sheet"));
        QCoreApplication::sendEvent(view.get(), &escape);
        settle();

        today->openAddSheet();
        grab(*view, QStringLiteral("today-add-sheet"));
        today->closeAddSheet();
        settle();
    }

    // The quick-add sheet's chips read in both appearances, the selected ones (the day, the
    // deadline found in the title) as well as the others.
    void theQuickAddChipsRead_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Checks colours read from the live items, not from the picture. Fill and text colour of each
    // visible chip must reach bodyTextContrast.
    void theQuickAddChipsRead()
    {
        QFETCH(bool, dark);
        m_appearance.setForcedScheme(dark ? ColorScheme::dark : ColorScheme::light);
        auto view = show("qrc:/Velto/features/today/TodayPage.qml");
        auto* today = qobject_cast<TodayModel*>(child(*view, "model"));
        QVERIFY(today);
        today->openAddSheet();
        // The sheet's model is polled for, because the next line uses the pointer.
        QTRY_VERIFY(today->addSheet());
        today->addSheet()->setTitle(QStringLiteral("Call the plumber tomorrow at 5pm"));
        // Gives the chips time to follow the new title before their colours are read.
        settle();

        // A chip: a capsule with a `selected` state, its text inside.
        int selected = 0;
        // Walks the tree of visual items. It is a std::function because a plain lambda cannot call
        // itself by name. Chips are recognised by their properties, as property() returns an
        // invalid variant for one that does not exist. A failed QVERIFY2 leaves only the current
        // call.
        const std::function<void(QQuickItem*)> check = [&](QQuickItem* item) {
            if (item->isVisible() && item->property("selected").isValid() && item->property("radius").isValid() &&
                item->property("text").isValid()) {
                const QColor fill = item->property("color").value<QColor>();
                // The label is found by having the same text as its chip, which passes over icons
                // and other children.
                for (QQuickItem* text : item->findChildren<QQuickItem*>()) {
                    if (text->property("text").toString() != item->property("text").toString())
                        continue;
                    const QColor ink = text->property("color").value<QColor>();
                    QVERIFY2(contrastRatio(ink, fill) >= bodyTextContrast,
                             qPrintable(QStringLiteral("\"%1\": %2 on %3")
                                            .arg(item->property("text").toString(), ink.name(), fill.name())));
                    // Counts matching labels of selected chips, so a selected chip with one label
                    // adds 1.
                    selected += item->property("selected").toBool() ? 1 : 0;
                }
            }
            for (QQuickItem* child : item->childItems())
                check(child);
        };
        // Starts at the window's content item and not at the page's root, because sheets are shown
        // in an overlay beside the page.
        check(view->contentItem());
        // The day and the deadline found in the title.
        QVERIFY2(selected >= 2, qPrintable(QString::number(selected)));
        grab(*view, QStringLiteral("today-add-sheet-chips"));
        today->closeAddSheet();
        settle();
    }

    // A card of "Needs a new date" is as tall as its title, however many lines it wraps to: the
    // title ends inside its card and the next row starts below it.
    void aLongTitleGrowsItsRedateCard()
    {
        m_appearance.setForcedScheme(ColorScheme::light);
        auto view = show("qrc:/Velto/features/today/TodayPage.qml");
        auto* today = qobject_cast<TodayModel*>(child(*view, "model"));
        QVERIFY(today);
        settle();
        // The sample account's to-dos that need a new date: the last one gets the long title.
        const std::vector<TodoTask> stale = m_store->stale();
        // With at least two to-dos there is a card next to the long one to compare it with.
        QVERIFY(stale.size() >= 2);
        // A copy from before the rename. It still has the old title, and serves later to look up
        // the to-do's current state.
        const std::optional<TodoTask> overdue = stale.back();
        // Opened once before, as a person does, and closed.
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "openRedate"));
        settle();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &escape);
        settle();
        const QString before = overdue->title.value_or(QString());
        const QString title = QStringLiteral(
            "Upload the passport copy and the scanned visa forms for every traveller to the agency portal, "
            "check the names against the tickets, send the booking reference to the hotel and ask the "
            "agency about the travel insurance for the second week of the trip");
        // Renamed while the sheet is closed. The second opening must then lay out a card that was
        // already measured once with a shorter title.
        m_store->rename(*overdue, title);

        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "openRedate"));
        settle();
        // Each card's title, found by its text; the card is the rounded paper that holds it.
        QStringList titles;
        // Read again after the rename, so that the long title is among those looked for.
        for (const TodoTask& t : m_store->stale())
            titles << t.title.value_or(QString());
        // Keyed by title, so the titles must differ for the size check below to hold. If a title
        // is met twice in the walk, the item met last is kept.
        QHash<QString, QQuickItem*> titleTexts;
        QQuickItem* moveAll = nullptr;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            const QVariant text = item->property("text");
            // Asking for wrapMode picks real text items and leaves out controls that merely have a
            // `text` property.
            if (item->isVisible() && item->property("wrapMode").isValid() && titles.contains(text.toString()))
                titleTexts.insert(text.toString(), item);
            // Here any visible item with this text will do. If a button and the label inside it
            // both match, the label is kept, as it is visited later.
            if (item->isVisible() && text.toString() == QLatin1String("Move all to tomorrow"))
                moveAll = item;
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(view->contentItem());
        QCOMPARE(titleTexts.size(), titles.size());
        QQuickItem* titleText = titleTexts.value(title);
        QVERIFY(titleText);
        // Four lines at least in the sheet's width.
        QVERIFY2(titleText->property("lineCount").toInt() >= 4,
                 qPrintable(QString::number(titleText->property("lineCount").toInt())));
        // Items have different parents, so their own x and y cannot be compared. Window
        // coordinates can.
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // Climbs from the title to the nearest ancestor with a radius of 14. Items without a
        // radius read as 0 and are passed over; with no match the result is null. A change of the
        // card's radius in QML has to be made here as well.
        const auto cardOf = [](QQuickItem* text) {
            QQuickItem* card = text->parentItem();
            while (card && card->property("radius").toReal() != 14)
                card = card->parentItem();
            return card;
        };
        QList<QQuickItem*> cards;
        for (QQuickItem* text : titleTexts) {
            QQuickItem* card = cardOf(text);
            QVERIFY(card);
            cards << card;
            // At least 14 units must stay free below the title: in a card ending at 300 the title
            // may end at 286, but not at 290.
            QVERIFY2(sceneRect(text).bottom() <= sceneRect(card).bottom() - 14,
                     qPrintable(QStringLiteral("the title ends at %1, its card at %2")
                                    .arg(sceneRect(text).bottom())
                                    .arg(sceneRect(card).bottom())));
        }
        // The rows stack: each card ends above the next card, and above "Move all to tomorrow".
        QVERIFY(moveAll);
        cards << moveAll;
        // The hash gives its items in no set order, so they are sorted from top to bottom before
        // neighbours are compared.
        std::sort(cards.begin(), cards.end(),
                  [&](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
        // Starts at 1 to compare each row with the one before. The test is strict: a row ending at
        // 200 passes if the next starts at 208, and fails if it starts at 200.
        for (qsizetype i = 1; i < cards.size(); ++i)
            QVERIFY2(sceneRect(cards[i - 1]).bottom() < sceneRect(cards[i]).top(),
                     qPrintable(QStringLiteral("a card ends at %1, the next row starts at %2")
                                    .arg(sceneRect(cards[i - 1]).bottom())
                                    .arg(sceneRect(cards[i]).top())));
        grab(*view, QStringLiteral("redate-sheet-long-title"));
        QCoreApplication::sendEvent(view.get(), &escape);
        // The current version is looked up first, because `overdue` is the copy from before the
        // rename. This gives later tests the short title back.
        m_store->rename(m_store->current(*overdue), before);
        settle();
    }

    void listEditorAndMoveSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Runs the sheets without a page, from the QML text above. Each data row makes a list of its
    // own, so the dark row runs with the light row's list still in the store.
    void listEditorAndMoveSheet()
    {
        QFETCH(bool, dark);
        m_appearance.setForcedScheme(dark ? ColorScheme::dark : ColorScheme::light);
        auto view = makeView();
        QQmlComponent component(view->engine());
        // The URL only gives the text a name for error messages and a base for relative paths; the
        // content comes from `sheetHost`.
        component.setData(sheetHost, QUrl(QStringLiteral("qrc:/test/SheetHost.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Declared after the view and the component, so the host is destroyed before the engine it
        // was created in.
        std::unique_ptr<QObject> host(component.createWithInitialProperties({
            {QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())},
        }));
        QVERIFY(host);
        auto* root = qobject_cast<QQuickItem*>(host.get());
        // Puts the host into the window so that it is drawn and its sheets have a window to open
        // in. This is only the visual parent; the unique_ptr remains the owner.
        root->setParentItem(view->contentItem());
        view->show();

        QObject* editor = host->property("editor").value<QObject*>();
        auto* editorModel = qobject_cast<ListEditorSheetModel*>(editor->property("model").value<QObject*>());
        QVERIFY(editorModel);

        // A new list in a group.
        editor->setProperty("listId", QString());
        editor->setProperty("group", QString());
        QVERIFY(QMetaObject::invokeMethod(editor, "open"));
        // The title tells which form the sheet has opened in. It is polled before any field is
        // set.
        QTRY_COMPARE(editorModel->title(), QStringLiteral("New list"));
        editorModel->setName(QStringLiteral("🌱 Garden"));
        editorModel->setColor(QStringLiteral("#1F8A8A"));
        editorModel->setBackdropRaw(QStringLiteral("forest"));
        grab(*view, QStringLiteral("list-editor-new"));
        editorModel->save();
        // Saving ends with the sheet's created signal, which the host keeps in `created`. A filled
        // property means the new list has its id.
        QTRY_VERIFY(!host->property("created").toString().isEmpty());
        const QString created = host->property("created").toString();
        // Verified before the result is dereferenced in the next line.
        QVERIFY(m_store->list(created));
        QCOMPARE(m_store->list(created)->background, QStringLiteral("forest"));

        // Editing it.
        editor->setProperty("listId", created);
        QVERIFY(QMetaObject::invokeMethod(editor, "open"));
        // The same model still had the title "New list", so this waits for it to change over
        // before the colour is edited.
        QTRY_COMPARE(editorModel->title(), QStringLiteral("Edit list"));
        grab(*view, QStringLiteral("list-editor-edit"));
        editorModel->setColor(QStringLiteral("#C2478F"));
        editorModel->save();
        // `created` is already filled from the first save and cannot signal this one, so the
        // sheet's closing is what the test waits for.
        QTRY_VERIFY(!editor->property("visible").toBool());
        QCOMPARE(m_store->list(created)->color, QStringLiteral("#C2478F"));

        // Moving two open to-dos into the new list.
        auto* mover = qobject_cast<MoveSheetModel*>(host->property("mover").value<QObject*>());
        // Takes the ids of the first two active to-dos; the loop passes over the rest.
        QStringList ids;
        for (const TodoTask& t : m_store->active()) {
            if (ids.size() < 2)
                ids << t.id.value;
        }
        // The ids go to the model, as the sheet itself only shows destinations and reports the
        // chosen one.
        mover->setTaskIds(ids);
        QObject* moveSheet = host->property("moveSheet").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(moveSheet, "open"));
        grab(*view, QStringLiteral("move-sheet"));
        // Called as the sheet's onChosen would call it. The model's moved signal then closes the
        // sheet, so a hidden sheet means the move was reported.
        mover->choose(created);
        QTRY_VERIFY(!moveSheet->property("visible").toBool());
        // Each to-do is read from the store again, by a task made from its id alone, because the
        // copies seen in the loop above predate the move.
        for (const QString& id : ids)
            QCOMPARE(m_store->current(TodoTask{FlexibleID(id)}).list_id, FlexibleID(created));
        // Lets remaining updates run while the view still exists, so that their warnings count
        // against this row.
        settle();
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so its moc code is included below, after
// the full declaration.
VELTO_TEST_MAIN(tst_TodayPagesView)
#include "tst_TodayPagesView.moc"
