// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The running window with to-dos whose titles and notes are hundreds of thousands of characters
// long, as the service may send them: the pages that list them (Today, All, Important), the
// inspector open on one and the banner that names one never hold the window's thread for longer
// than a few frames. The stall is what a timer on the window's thread sees: the longest time
// between two of its turns, while the window shows, lays out and draws each of them.
#include "support/StallWatch.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "core/model/TitleLength.h"
#include "platform/DisplayText.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "window/MainWindowModel.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

QJsonObject todo(int id, const QString& title, const QString& notes = {})
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("important"), true},
                  {QStringLiteral("in_my_day"), true}};
    if (!notes.isEmpty())
        o.insert(QStringLiteral("notes"), notes);
    return o;
}

bool isA(const QObject* object, const char* qmlType)
{
    return QLatin1String(object->metaObject()->className()).startsWith(QLatin1String(qmlType));
}

QQuickItem* rowOf(QQuickWindow* window, const QString& taskID)
{
    for (QQuickItem* item : itemsOf(window)) {
        if (isA(item, "TodoRow") && item->isVisible() && item->property("taskId").toString() == taskID)
            return item;
    }
    return nullptr;
}

} // namespace

class tst_LongTitleWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { trapWarningsAndLinks(); }
    void init() { warnings().clear(); }
    void cleanup() { expectNoWarnings(); }

    void hugeTextsNeverHoldTheWindow()
    {
        Application app;
        QVERIFY(startAsReturningPerson(app));
        QQuickWindow* window = app.window();
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);

        // From here on the service holds a short to-do and two huge ones, important and in Today;
        // it refuses every change of the huge ones.
        // One without a space to break a line at (the slowest to lay out), one of words.
        const QString longTitle = wordsOf(300'000, QStringLiteral("Renew"));
        const QString hugeTitle = wordsOf(1'000'000, QStringLiteral("Sort the receipts "));
        const QString hugeNotes = wordsOf(300'000, QStringLiteral("Ask Ann about the boxes "));
        const QByteArray tasks =
            QJsonDocument(QJsonObject{{QStringLiteral("tasks"),
                                       QJsonArray{todo(1, QStringLiteral("Call the bank")),
                                                  todo(2, longTitle), todo(3, hugeTitle, hugeNotes)}}})
                .toJson(QJsonDocument::Compact);
        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        service.on("GET", "/api/tasks", FakeReply::json(200, tasks));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists": []})"));
        for (const char* id : {"2", "3"})
            service.on("PATCH", QStringLiteral("/api/tasks/") + id,
                       FakeReply::json(500, R"({"error": "server_error", "message": "Refused"})"));

        StallWatch watch;
        syncAwait(app.todo()->load());
        const auto held = [&](const char* id) -> std::optional<TodoTask> {
            for (const TodoTask& t : app.todo()->tasks())
                if (t.id.value == QLatin1String(id))
                    return t;
            return std::nullopt;
        };
        QVERIFY(held("3"));
        QCOMPARE(held("3")->title, std::optional<QString>(hugeTitle));
        qint64 stall = watch.longestMs();
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("loading: %1 ms").arg(stall)));

        // Each page that lists them: both huge rows show, each with a bounded title.
        for (const QString& pane :
             {QStringLiteral("today"), QStringLiteral("scope:all"), QStringLiteral("scope:important")}) {
            watch.longestMs();
            model->setPaneKey(pane);
            // Rows that do not show in time are told with the longest stall meanwhile.
            QTRY_VERIFY2(rowOf(window, QStringLiteral("3")) && rowOf(window, QStringLiteral("2")),
                         qPrintable(QStringLiteral("%1 not shown; the longest stall: %2 ms")
                                        .arg(pane)
                                        .arg(watch.longestMs())));
            settle();
            for (const char* id : {"2", "3"}) {
                const QString shown = rowOf(window, QString::fromLatin1(id))->property("title").toString();
                QVERIFY(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1);
                QVERIFY(shown.endsWith(QChar(0x2026)));
            }
            stall = watch.longestMs();
            QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("%1: %2 ms").arg(pane).arg(stall)));
        }
        shoot(window, QStringLiteral("long-titles-important"));

        // The inspector on the huge one: its title and notes shown bounded and read-only. It is
        // opened on the short one first, so that making the inspector's items is not counted.
        model->inspect(QStringLiteral("1"));
        QTRY_VERIFY(shown(window, QStringLiteral("titleField")));
        settle();
        watch.longestMs();
        model->inspect(QStringLiteral("3"));
        QTRY_VERIFY(shown(window, QStringLiteral("titleHint")));
        settle();
        auto* titleArea = shown(window, QStringLiteral("titleField"))->property("area").value<QQuickItem*>();
        QVERIFY(titleArea);
        QCOMPARE(titleArea->property("text").toString(), DisplayText::bounded(hugeTitle.trimmed()));
        QVERIFY(titleArea->property("readOnly").toBool());
        stall = watch.longestMs();
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("inspector: %1 ms").arg(stall)));
        shoot(window, QStringLiteral("long-titles-inspector"));

        // A refused change: the banner names the to-do by the start of its title.
        watch.longestMs();
        app.todo()->setImportant(*held("3"), false);
        auto* banner = findIn<QQuickItem>(window, QStringLiteral("editProblemBanner"));
        QVERIFY(banner);
        QTRY_VERIFY(banner->isVisible());
        settle();
        const QString sentence = banner->property("message").toString();
        QVERIFY2(sentence.contains(DisplayText::bounded(hugeTitle, DisplayText::maxQuotedLength)),
                 qPrintable(sentence));
        stall = watch.longestMs();
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("banner: %1 ms").arg(stall)));
        shoot(window, QStringLiteral("long-titles-banner"));

        model->closeInspector();
        settle();

        // The quick add: a title pasted beyond the bound goes back to the one before, and the
        // problem line says why.
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QQuickItem* quickTitle = nullptr;
        QTRY_VERIFY((quickTitle = shown(window, QStringLiteral("titleField"))));
        settle();
        watch.longestMs();
        quickTitle->setProperty("text", QString(TitleLength::maxLength + 1, u'q'));
        settle();
        QCOMPARE(quickTitle->property("text").toString(), QString());
        const QString problem = TitleLength::tooLongText();
        const auto problemShown = [&] {
            for (QQuickItem* item : itemsOf(window))
                if (item->isVisible() && item->property("text").toString() == problem)
                    return true;
            return false;
        };
        QVERIFY(problemShown());
        stall = watch.longestMs();
        QVERIFY2(stall < stallBound, qPrintable(QStringLiteral("quick add: %1 ms").arg(stall)));
        shoot(window, QStringLiteral("long-titles-quick-add"));
        QTest::keyClick(window, Qt::Key_Escape);
        settle();
        // The banner goes before the window: the time it would stay is still running, and the
        // test ends long before it is up.
        app.todo()->dismissEditProblem();
        pick.reset();
        settle();
    }
};

VELTO_TEST_MAIN(tst_LongTitleWindow)
#include "tst_LongTitleWindow.moc"
