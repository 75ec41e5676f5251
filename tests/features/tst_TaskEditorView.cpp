// ctest-labels: ui
// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The editor's view in demo mode: TaskEditor.qml loads for sample to-dos without a QML warning,
// its sheets and menus open without one, a drag on a step or a file only shows its Delete button,
// and pictures of it are written to the working folder (TaskEditor-*.png) for review.

#include "support/StallWatch.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "app/PasteLimit.h"
#include "core/model/TitleLength.h"
#include "core/theme/Icons.h"
#include "core/theme/Theme.h"
#include "features/detail/TaskEditorModel.h"
#include "platform/FakeClock.h"
#include "platform/SystemAppearance.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QUrlQuery>

#include <functional>

using namespace velto;

namespace {

// The window's icon provider stands in here: "image://icon/<symbol>?color=#rrggbb".
class TestIconProvider : public QQuickImageProvider {
public:
    // The Image type makes the engine ask through requestImage, the one request method overridden
    // here.
    TestIconProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    // Draws the icon named before the '?' in the colour given after it. An id of
    // "star?color=#ff0000" gives the symbol "star" and the colour "#ff0000". The tint is applied
    // to the SVG source before it is rendered, so the icon needs no recolouring as pixels.
    QImage requestImage(const QString& id, QSize* size, const QSize& requested) override
    {
        const qsizetype query = id.indexOf(QLatin1Char('?'));
        const QString symbol = query < 0 ? id : id.left(query);
        // Taking everything after the first '=' leaves the value without its key. An id without a
        // query gives an empty string, and so an invalid QColor, to the tinting.
        const QString color = query < 0 ? QString() : id.mid(query + 1).section(QLatin1Char('='), 1);
        QFile file(Icons::path(symbol));
        file.open(QIODevice::ReadOnly);
        QByteArray svg = Icons::tinted(file.readAll(), QColor(color));
        // The buffer reads from svg in place, so svg has to stay alive and unchanged until read()
        // is done. The reader opens the buffer itself.
        QBuffer buffer(&svg);
        QImageReader reader(&buffer, "svg");
        // The size is set before reading so that the vector drawing is rendered at that size, not
        // scaled afterwards. A request with a missing side, such as 48 by 0, counts as empty and
        // falls back to 32 by 32.
        reader.setScaledSize(requested.isValid() && !requested.isEmpty() ? requested : QSize(32, 32));
        const QImage image = reader.read();
        if (size)
            *size = image.size();
        return image;
    }
};

// The one list that both sources of complaints write to: the Qt message handler and the QML
// engine's warnings signal. It sits outside the test class because the handler is a plain function
// with no object to reach. init() empties it, and the tests end by requiring it to be empty.
QStringList& warnings()
{
    static QStringList list;
    return list;
}

// Set when collect() is installed. It is needed twice: to pass messages on, and to put the earlier
// handler back at the end.
QtMessageHandler previousHandler = nullptr;

// Notes anything from a warning upwards and then hands the message on, so that it still shows up
// in the test's own output. Any qWarning in the process during a test therefore fails that test,
// not just one from QML.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Estimates whether anything was drawn by looking at every seventh pixel in both directions. A 440
// by 1100 picture needs 63 x 158 = 9954 lookups instead of 484,000. A blank window gives 1, a null
// image 0.
int distinctColors(const QImage& image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colors.insert(image.pixel(x, y));
    return int(colors.size());
}

} // namespace

// Qt Test runs the slots in the order they are declared, all against one store filled once in
// initTestCase(). Most tests open a fresh window with show(), reach the model through the root's
// "model" property and the controls by objectName, act, and compare the view, the model and the
// store. Renaming an objectName in the QML breaks the lookups here.
class tst_TaskEditorView : public QObject {
    Q_OBJECT

    FakeClock m_clock{FakeClock::Duration{0}, QDateTime::currentDateTime()};
    // Takes the address of m_clock, so the clock has to be declared first. m_store gets pointers
    // to the clock, the engine and the mailboxes, and as the last member it is destroyed before
    // them.
    ReminderEngine m_engine{&m_clock};
    Mailboxes m_mailboxes;
    // Edits saved by one test stay for the following ones: typingReachesTheModelAndFocusSaves
    // renames to-do "5", and aTextGrownTooLongGoesBack then opens it under the new title. That is
    // why later tests read the text they start from instead of expecting the sample's.
    std::unique_ptr<TodoStore> m_store;

    // Opens the editor for one to-do in a window of its own and returns it once it is on screen,
    // or null if the QML did not load or the window was not exposed. QVERIFY cannot be used in a
    // function that returns a value, so callers check the pointer themselves.
    std::unique_ptr<QQuickView> show(const QString& taskID, const QSize& size = QSize(440, 1100))
    {
        auto view = std::make_unique<QQuickView>();
        // The module's own QML types, as the application finds them.
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The engine takes ownership of the provider, and each view has its own engine, so a new
        // one is made for each window.
        view->engine()->addImageProvider(QStringLiteral("icon"), new TestIconProvider);
        // Connected before setSource(), as errors from loading would otherwise be missed. The
        // engine also logs its warnings, so one can end up in the list twice; that does no harm,
        // since the tests ask only whether the list is empty.
        connect(view->engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors)
                warnings() << e.toString();
        });
        // Initial properties have to be in place before setSource() creates the root object;
        // bindings then see the store and the ID from their first evaluation. The store stays
        // owned by the test.
        view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())},
                                    {QStringLiteral("taskID"), taskID}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        // A qrc: address loads at once, so the status on the next line is already final.
        view->setSource(QUrl(QStringLiteral("qrc:/Velto/features/detail/TaskEditor.qml")));
        if (view->status() != QQuickView::Ready)
            return nullptr;
        view->show();
        // Pictures and simulated mouse or key input need a window that is really on screen.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        QTest::qWait(150); // icons and layout settle
        return view;
    }

    // The ".png" suffix also tells QImage::save() which format to write.
    static QString shotPath(const QString& name)
    {
        return QDir::current().filePath(name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    // The order matters: the style before any controls are loaded, the demo setting before the
    // store is built and loaded, and the message handler last, so that messages from this setup
    // are not collected.
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        m_store = std::make_unique<TodoStore>(TodoStore::Services{&m_clock, &m_engine, &m_mailboxes});
        // Waits for the load to finish, because the tests look up sample to-dos straight away.
        test::syncAwait(m_store->load());
        QVERIFY(!m_store->tasks().empty());
        previousHandler = qInstallMessageHandler(collect);
    }
    // Puts the earlier handler back, so that messages logged after the tests no longer reach
    // collect().
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    // Runs before each data row as well as each plain test, so a warning from one row is not
    // blamed on the next.
    void init() { warnings().clear(); }

    // Each row picks a sample to-do that shows different parts of the editor. The title is given
    // beside the ID so that a renumbered sample fails here instead of silently testing another
    // to-do.
    void editorLoadsWithoutWarnings_data()
    {
        QTest::addColumn<QString>("taskID");
        QTest::addColumn<QString>("title");
        QTest::newRow("with steps, notes and a list") << "3"
                                                      << "Book flights for the Lisbon offsite";
        QTest::newRow("from an e-mail, important") << "1"
                                                   << "Send the signed lease to the agent";
        QTest::newRow("assigned with a category") << "9"
                                                  << "Prepare slides for the partner call";
        QTest::newRow("someone else's, assigned to the person") << "27"
                                                                << "Get three quotes from movers";
        QTest::newRow("repeating") << "15"
                                   << "Water the plants";
    }
    void editorLoadsWithoutWarnings()
    {
        QFETCH(QString, taskID);
        QFETCH(QString, title);
        auto view = show(taskID);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QVERIFY(root);
        // The conversion gives null if the property is missing or holds another type, hence the
        // check before it is used.
        auto* model = root->property("model").value<TaskEditorModel*>();
        QVERIFY(model);
        QVERIFY(model->valid());
        QCOMPARE(model->title(), title);
        QQuickItem* titleField = root->findChild<QQuickItem*>(QStringLiteral("titleField"));
        QVERIFY(titleField);
        QVERIFY(titleField->isVisible());

        const QImage shot = view->grabWindow();
        QVERIFY(!shot.isNull());
        // A window with nothing but its background would count 1. More than 8 sampled colours
        // means text, icons or controls were painted.
        QVERIFY2(distinctColors(shot) > 8, "the editor drew next to nothing");
        // Saved before the check for warnings, so a run that fails there still leaves its picture.
        QVERIFY(shot.save(shotPath(QStringLiteral("TaskEditor-") + taskID)));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // The value is the objectName of the rows to drag, and it also decides below whether steps or
    // files are counted.
    void aDragShowsADeleteButtonOnly_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("a step") << "stepRow";
        QTest::newRow("a file") << "fileRow";
    }
    // A mouse drag across a step's or a file's row shows its Delete button and deletes nothing:
    // the step or file goes only when that button is clicked. The button goes with the editor:
    // the control makes it without an owner, and it would hold the whole editor.
    void aDragShowsADeleteButtonOnly()
    {
        QFETCH(QString, row);
        const QString taskID = QStringLiteral("3");
        // Looks the to-do up anew at each call and returns a copy, so the store gets its present
        // state and not one from before the file was added. An unknown ID gives an empty to-do.
        const auto task = [&] {
            for (const TodoTask& t : m_store->tasks())
                if (t.id.value == taskID)
                    return t;
            return TodoTask{};
        };
        // The file leaves the sample account again, whatever the outcome.
        const auto detach = qScopeGuard([&] {
            const auto it = m_store->files().find(taskID);
            // The step row attached nothing, and back() must not be called on an empty list, so
            // both cases are ruled out first. The guard also runs when a failed check returns
            // early. The view is declared later and so is destroyed before the guard acts.
            if (row == QLatin1String("fileRow") && it != m_store->files().end() && !it->second.empty())
                m_store->deleteFile(it->second.back(), task());
        });
        if (row == QLatin1String("fileRow")) {
            // The result is an optional message: an empty one means the file was added.
            const auto problem = test::syncAwait(m_store->addFile(task(), QStringLiteral("notes.txt"),
                                                                  QStringLiteral("text/plain"), "the agenda"));
            QCOMPARE(problem, std::optional<QString>());
        }
        // Counts in the store, not on screen, so a row that merely disappeared is not taken for a
        // deletion. A to-do without an entry in the map counts as 0.
        const auto held = [&]() -> int {
            if (row == QLatin1String("fileRow")) {
                const auto it = m_store->files().find(taskID);
                return it == m_store->files().end() ? 0 : int(it->second.size());
            }
            const auto it = m_store->steps().find(taskID);
            return it == m_store->steps().end() ? 0 : int(it->second.size());
        };
        auto view = show(taskID);
        QVERIFY(view);
        // Without at least one step or file, the comparison after the drag would pass as 0 == 0.
        QTRY_VERIFY(held() > 0);
        const int before = held();

        // The rows of that kind on screen.
        std::function<void(QQuickItem*, QList<QQuickItem*>&)> collectRows = [&](QQuickItem* item,
                                                                               QList<QQuickItem*>& out) {
            // isVisible() is false for an item inside a hidden parent too, so rows of a collapsed
            // or hidden section are skipped. The search needs std::function because a lambda held
            // in an auto variable cannot call itself by name.
            if (item->objectName() == row && item->isVisible())
                out << item;
            for (QQuickItem* child : item->childItems())
                collectRows(child, out);
        };
        const auto rows = [&] {
            QList<QQuickItem*> out;
            collectRows(view->contentItem(), out);
            return out;
        };
        QTRY_VERIFY(!rows().isEmpty());
        // The rows exist by now; the pause lets the layout put them in place before their position
        // is used for the press.
        QTest::qWait(100);
        QQuickItem* shown = rows().front();
        QObject* swipe = shown->property("swipe").value<QObject*>();
        QVERIFY(swipe);

        // 100 px of a 440 px row: past the button's width, short of the whole row.
        const QPoint start = shown->mapToScene(QPointF(shown->width() * 0.75, shown->height() / 2)).toPoint();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, start);
        // Moves left 5 px at a time, from 100 * 1 / 20 = 5 to 100 * 20 / 20 = 100, so the control
        // sees a gradual drag and not one jump. Multiplying first keeps the whole-number division
        // exact.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(view.get(), start - QPoint(100 * step / 20, 0), 5);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, start - QPoint(100, 0), 5);
        // Time for the row to come to rest, and for an unwanted deletion to reach the store before
        // the count is compared.
        QTest::qWait(600);
        QCOMPARE(held(), before);
        // The position is 0 for a closed row and -1 when the item on the right is fully open, so
        // below -0.5 the button is more than half out.
        QVERIFY2(swipe->property("position").toReal() < -0.5, "the Delete button is not shown");

        // A QPointer becomes null when its object is destroyed, which is how the check below can
        // tell that the button went with the view.
        const QPointer<QQuickItem> button = swipe->property("rightItem").value<QQuickItem*>();
        QVERIFY(button);
        // From here on, shown and swipe point to destroyed objects and must not be used. As the
        // view is gone before the list is checked, warnings from its teardown count as well.
        view.reset();
        QVERIFY(!button);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void calendarRowFollowsTheAppearance()
    {
        // Chosen in the settings while the editor is open, the other palette reaches the
        // calendar row at once, as it reaches every other row.
        SystemAppearance& appearance = SystemAppearance::shared();
        // Starts from a fixed scheme, so the result does not depend on how the system is set.
        appearance.setForcedScheme(ColorScheme::light);
        auto view = show(QStringLiteral("3"));
        QVERIFY(view);
        auto* model = view->rootObject()->property("model").value<TaskEditorModel*>();
        QVERIFY(model);
        auto* title = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("calendarRowTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Add to calendar"));
        const Theme theme(appearance);
        // This is the name of a palette entry, not a colour value. It is looked up again after the
        // switch, when the same name has to give the other palette's colour.
        const QString colour = model->calendarRow().textColor;
        QCOMPARE(title->property("color").value<QColor>(), theme.named(colour));

        appearance.setForcedScheme(ColorScheme::dark);
        // Compared directly and without waiting, so the binding has to update within the
        // setForcedScheme() call itself.
        QCOMPARE(title->property("color").value<QColor>(), theme.named(colour));
        // The appearance is shared by the whole process; dropping the forced scheme keeps the
        // later tests from running in dark.
        appearance.setForcedScheme(std::nullopt);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // Sheet is an objectName, method the function or signal to invoke on it, and argument its
    // single parameter, with an empty string meaning none. The "clicked" rows emit the signal of
    // an editor row, which is what opens its menu.
    void sheetsOpenWithoutWarnings_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("argument");
        QTest::newRow("date pick: reminder") << "datePickSheet"
                                             << "openFor"
                                             << "reminder";
        QTest::newRow("date pick: due date") << "datePickSheet"
                                             << "openFor"
                                             << "deadline";
        QTest::newRow("custom repeat") << "repeatSheet"
                                       << "open"
                                       << "";
        QTest::newRow("category picker") << "categoryPicker"
                                         << "open"
                                         << "";
        QTest::newRow("delete confirmation") << "deleteDialog"
                                             << "open"
                                             << "";
        QTest::newRow("rename step") << "renameStepDialog"
                                     << "open"
                                     << "";
        QTest::newRow("reminder menu") << "reminderRow"
                                       << "clicked"
                                       << "";
        QTest::newRow("repeat menu") << "repeatRow"
                                     << "clicked"
                                     << "";
        QTest::newRow("assignment menu") << "assignRow"
                                         << "clicked"
                                         << "";
    }
    void sheetsOpenWithoutWarnings()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, method);
        QFETCH(QString, argument);
        auto view = show(QStringLiteral("9"), QSize(600, 760));
        QVERIFY(view);
        QObject* popup = view->rootObject()->findChild<QObject*>(sheet);
        QVERIFY2(popup, qPrintable(sheet));
        // invokeMethod finds a function by its name and exact parameters, so the call without an
        // argument is a separate one. Untyped parameters of a QML function are QVariants, hence
        // the wrapping.
        const bool called = argument.isEmpty()
                                ? QMetaObject::invokeMethod(popup, method.toLatin1().constData())
                                : QMetaObject::invokeMethod(popup, method.toLatin1().constData(),
                                                            Q_ARG(QVariant, QVariant(argument)));
        QVERIFY(called);
        if (method != QLatin1String("clicked")) {
            // Opened turns true only once the opening transition is over, so this has to be
            // polled.
            QTRY_VERIFY(popup->property("opened").toBool());
        } else {
            // A row's menu is the popup inside it.
            QObject* menu = nullptr;
            // The popup's C++ class is private to Qt, so it is recognised by its class name
            // instead of a cast. If several are found, the last one is kept.
            for (QObject* child : popup->findChildren<QObject*>())
                if (child->inherits("QQuickPopup"))
                    menu = child;
            QVERIFY(menu);
            QTRY_VERIFY(menu->property("opened").toBool());
        }
        QTest::qWait(100);
        const QImage shot = view->grabWindow();
        // The argument is part of the name so that the two date sheets do not overwrite each
        // other: the reminder one becomes "TaskEditor-datePickSheet-reminder.png", while the
        // category picker is just "TaskEditor-categoryPicker.png".
        QVERIFY(shot.save(shotPath(QStringLiteral("TaskEditor-") + sheet +
                                   (argument.isEmpty() ? QString() : "-" + argument))));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void typingReachesTheModelAndFocusSaves()
    {
        auto view = show(QStringLiteral("5"));
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* model = root->property("model").value<TaskEditorModel*>();
        QObject* title = root->findChild<QObject*>(QStringLiteral("titleField"));
        QObject* note = root->findChild<QObject*>(QStringLiteral("noteField"));
        QVERIFY(model && title && note);
        title->setProperty("text", QStringLiteral("Call the accountant about VAT"));
        note->setProperty("text", QStringLiteral("Ask about the deadline"));
        QCOMPARE(model->title(), QStringLiteral("Call the accountant about VAT"));
        QCOMPARE(model->notes(), QStringLiteral("Ask about the deadline"));
        // At this point the texts are in the model as unsaved edits; the store is not expected to
        // have them until the focus moves.
        QVERIFY(model->titleEdited() && model->notesEdited());

        // Moving the keyboard focus into a field and out again saves both.
        QMetaObject::invokeMethod(title->property("area").value<QObject*>(), "forceActiveFocus");
        // Focus on the root takes it from the title, and that loss is what saves. The notes field
        // has not been focused in this test, so its text being stored shows that one loss of focus
        // saves both.
        root->forceActiveFocus();
        // The store finds the to-do by its ID, so a probe with nothing else filled in is enough to
        // read the stored version.
        TodoTask probe;
        probe.id = FlexibleID(QStringLiteral("5"));
        QCOMPARE(m_store->current(probe).title, std::optional<QString>("Call the accountant about VAT"));
        QCOMPARE(m_store->current(probe).notes, std::optional<QString>("Ask about the deadline"));
        QVERIFY(!model->titleEdited());
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // A title or notes grown beyond what the field edits (a paste) is not taken: the field goes
    // back to the text it had, and the hint under it says why until a change that fits.
    void aTextGrownTooLongGoesBack_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("hintName");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("hint");
        // The limits come from the code's own constants, but the hints are spelled out, so a
        // change to a limit's wording has to be repeated here. The casts match the int column,
        // since a data row checks the type of each value.
        QTest::newRow("title") << "titleField" << "titleHint" << int(TitleLength::maxLength)
                               << "A to-do's title can have at most 10,000 characters.";
        QTest::newRow("notes") << "noteField" << "notesHint" << int(TaskEditorModel::maxNotesLength)
                               << "Notes can have at most 20,000 characters here.";
    }
    void aTextGrownTooLongGoesBack()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, hintName);
        QFETCH(int, bound);
        QFETCH(QString, hint);
        auto view = show(QStringLiteral("5"));
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* model = root->property("model").value<TaskEditorModel*>();
        QObject* field = root->findChild<QObject*>(fieldName);
        auto* shownHint = root->findChild<QQuickItem*>(hintName);
        QVERIFY(model && field && shownHint);
        auto* area = field->property("area").value<QObject*>();
        QVERIFY(area);
        // Hidden at first, so that seeing it further down proves the refusal brought it up.
        QVERIFY(!shownHint->isVisible());

        const QString before = area->property("text").toString();
        // The added text alone is one character over the limit, so the result is too long whatever
        // the field held before, even nothing.
        area->setProperty("text", before + QString(bound + 1, u'x'));
        // Checked without waiting: the field has to restore its text while the property is being
        // set.
        QCOMPARE(area->property("text").toString(), before);
        QVERIFY(shownHint->isVisible());
        QCOMPARE(shownHint->property("text").toString(), hint);

        // A short change is accepted again, reaches the model and takes the hint away.
        area->setProperty("text", before + QStringLiteral(" now"));
        QCOMPARE(fieldName == QLatin1String("titleField") ? model->title() : model->notes(),
                 before + QStringLiteral(" now"));
        QVERIFY(!shownHint->isVisible());
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // A paste too long for the field, over its whole text (Ctrl+A, Ctrl+V), is refused as one:
    // the field and the model keep the text they had, nothing counts as edited, and leaving the
    // field saves nothing. (Taken as a removal first, the notes were emptied and saved.)
    void aRefusedPasteOverTheSelectionChangesNothing_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("hintName");
        QTest::newRow("title") << "titleField" << "titleHint";
        QTest::newRow("notes") << "noteField" << "notesHint";
    }
    void aRefusedPasteOverTheSelectionChangesNothing()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, hintName);
        auto view = show(QStringLiteral("3"));
        QVERIFY(view);
        // show() does not install this, so the test does it for its own window before the paste.
        PasteLimit::install(view.get());
        QQuickItem* root = view->rootObject();
        auto* model = root->property("model").value<TaskEditorModel*>();
        QObject* field = root->findChild<QObject*>(fieldName);
        auto* shownHint = root->findChild<QQuickItem*>(hintName);
        QVERIFY(model && field && shownHint);
        auto* area = field->property("area").value<QQuickItem*>();
        QVERIFY(area);
        TodoTask probe;
        probe.id = FlexibleID(QStringLiteral("3"));
        // A copy taken before the paste, to compare the stored to-do with at the end.
        const TodoTask stored = m_store->current(probe);
        const QString before = area->property("text").toString();
        // With an empty field, Ctrl+A would select nothing and the paste would replace nothing, so
        // the case would not be tested.
        QVERIFY(!before.isEmpty());

        area->forceActiveFocus();
        QTRY_VERIFY(area->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area->property("selectedText").toString(), before);
        // Asks for 100,000, well beyond the 10,000 and 20,000 characters the two hints allow.
        QGuiApplication::clipboard()->setText(test::wordsOf(100'000, QStringLiteral("Sort the receipts ")));
        QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(area->property("text").toString(), before);
        QCOMPARE(fieldName == QLatin1String("titleField") ? model->title() : model->notes(), before);
        QVERIFY(!model->titleEdited() && !model->notesEdited());
        QVERIFY(shownHint->isVisible());

        // Leaving the field is the moment edits are saved, so a wrongly recorded edit would reach
        // the store here.
        root->forceActiveFocus();
        QTRY_VERIFY(!area->hasActiveFocus());
        QCOMPARE(m_store->current(probe).title, stored.title);
        QCOMPARE(m_store->current(probe).notes, stored.notes);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // A title is one paragraph, as in the quick add: Return, with any modifier, adds no line
    // break but saves the title, and the field keeps the keys. The notes take line breaks.
    void returnEndsATitleAndBreaksALineOfNotes_data()
    {
        // Keys and modifiers travel as ints and are turned back into Qt's types at the key click.
        // The Enter row carries the keypad modifier because that key sits on the number pad.
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("lineBreak");
        QTest::newRow("title, Return") << "titleField" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("title, Enter") << "titleField" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("title, Shift+Return") << "titleField" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("title, Ctrl+Return") << "titleField" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("notes, Return") << "noteField" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    }
    void returnEndsATitleAndBreaksALineOfNotes()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, lineBreak);
        auto view = show(QStringLiteral("2"));
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        auto* model = root->property("model").value<TaskEditorModel*>();
        QObject* field = root->findChild<QObject*>(fieldName);
        QVERIFY(model && field);
        auto* area = field->property("area").value<QQuickItem*>();
        QVERIFY(area);
        // The title rows share the store, so each starts from what the one before saved: after the
        // first has added " now", the second ends with " now now". Reading the text here keeps the
        // rows independent of their order.
        const QString before = area->property("text").toString();
        area->forceActiveFocus();
        QTRY_VERIFY(area->hasActiveFocus());
        // Puts the cursor at the end, so the typed characters are appended wherever focusing had
        // left it.
        area->setProperty("cursorPosition", before.size());
        // Real key clicks, one per character, take the same path as a person typing. Looping over
        // a QByteArray leaves out the zero that ends a plain string literal.
        for (const char c : QByteArrayLiteral(" now"))
            QTest::keyClick(view.get(), c);
        QTest::keyClick(view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const QString typed = before + QStringLiteral(" now");
        QCOMPARE(area->property("text").toString(), lineBreak ? typed + QLatin1Char('\n') : typed);
        QVERIFY(area->hasActiveFocus());
        if (!lineBreak) {
            // Saved: the store holds the title, and nothing is left to save.
            TodoTask probe;
            probe.id = FlexibleID(QStringLiteral("2"));
            // The focus has not moved, so the key itself must have saved the title.
            QCOMPARE(m_store->current(probe).title, std::optional<QString>(typed));
            QVERIFY(!model->titleEdited());
        }
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    void theEditorAsASheet()
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.engine()->addImageProvider(QStringLiteral("icon"), new TestIconProvider);
        view.setInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())}});
        view.resize(700, 800);
        // A host next to the editor's files, so the folder's own types resolve as they do there.
        QQmlComponent host(view.engine());
        host.setData("import QtQuick\n"
                     "Item {\n"
                     "    id: host\n"
                     "    property QtObject store\n"
                     "    property alias sheet: sheet\n"
                     "    TaskEditorSheet { id: sheet; objectName: \"sheet\"; store: host.store }\n"
                     "}\n",
                     QUrl(QStringLiteral("qrc:/Velto/features/detail/SheetHost.qml")));
        // The store is passed at creation, so the sheet's binding to host.store has it from the
        // start. The object belongs to this pointer, which is declared after the view and the
        // component and so is destroyed before both.
        std::unique_ptr<QObject> made(host.createWithInitialProperties(
            {{QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())}}));
        QVERIFY2(made, qPrintable(host.errorString()));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        // Gives the item a place in the window without handing over ownership. The sheet needs
        // that window to open in, so this comes before openTask.
        item->setParentItem(view.contentItem());
        item->setSize(QSizeF(700, 800));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QObject* sheet = item->property("sheet").value<QObject*>();
        QVERIFY(sheet);
        QVERIFY(QMetaObject::invokeMethod(sheet, "openTask", Q_ARG(QVariant, QVariant(QStringLiteral("4")))));
        QTRY_VERIFY(sheet->property("opened").toBool());
        TaskEditorModel* model = nullptr;
        // The condition assigns as well as tests, so each retry searches again until the sheet has
        // created its editor and the model in it.
        QTRY_VERIFY((model = item->findChild<TaskEditorModel*>()) != nullptr);
        QVERIFY(!model->inPane());
        QCOMPARE(model->title(), QStringLiteral("Reply to the insurance renewal quote"));
        QTest::qWait(100);
        QVERIFY(view.grabWindow().save(shotPath(QStringLiteral("TaskEditor-asSheet"))));
        model->close(); // Done
        // Hiding waits for the closing transition, and the editor may be destroyed later still, so
        // the two are polled one after the other.
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_VERIFY(item->findChild<TaskEditorModel*>() == nullptr); // each showing gets a fresh editor
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }

    // Builds its window itself because inPane has to be an initial property, which show() does not
    // offer. There is no sheet around the editor here, so closing only emits the signal; the
    // editor stays on screen and can still be pictured.
    void theSheetFormClosesThroughDone()
    {
        auto view = std::make_unique<QQuickView>();
        // The module's own QML types, as the application finds them.
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        view->engine()->addImageProvider(QStringLiteral("icon"), new TestIconProvider);
        view->setInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject*>(m_store.get())},
                                    {QStringLiteral("taskID"), QStringLiteral("5")},
                                    {QStringLiteral("inPane"), false}});
        view->resize(540, 680);
        view->setSource(QUrl(QStringLiteral("qrc:/Velto/features/detail/TaskEditor.qml")));
        QCOMPARE(view->status(), QQuickView::Ready);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The signal is declared in QML and has no C++ member to point to, so it is named as a
        // string. The spy has to exist before close() is called.
        QSignalSpy closes(view->rootObject(), SIGNAL(closeRequested()));
        auto* model = view->rootObject()->property("model").value<TaskEditorModel*>();
        QVERIFY(model);
        model->close();
        // Exactly one request, delivered within the call to close().
        QCOMPARE(closes.count(), 1);
        QTest::qWait(50);
        QVERIFY(view->grabWindow().save(shotPath(QStringLiteral("TaskEditor-sheet"))));
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output is included after it, where the
// full definition is known.
VELTO_TEST_MAIN(tst_TaskEditorView)
#include "tst_TaskEditorView.moc"
