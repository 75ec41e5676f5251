// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The running window when the service refuses a change: ticking a to-do on Today says on screen
// that it was not marked done, and the undo toast goes at once.
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/PickService.h"
#include "window/MainWindowModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

bool isA(const QObject* object, const char* qmlType)
{
    return QLatin1String(object->metaObject()->className()).startsWith(QLatin1String(qmlType));
}

/// The first item under `root` made from the QML type `qmlType` for which `matches` holds.
QQuickItem* findItem(QQuickItem* root, const char* qmlType,
                     const std::function<bool(QQuickItem*)>& matches = [](QQuickItem*) { return true; })
{
    if (!root)
        return nullptr;
    if (isA(root, qmlType) && matches(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, qmlType, matches))
            return found;
    }
    return nullptr;
}

} // namespace

class tst_FailedSaveWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { trapWarningsAndLinks(); }
    void init() { warnings().clear(); }
    void cleanup() { expectNoWarnings(); }

    void aRefusedTickOnTodayIsToldOnScreen()
    {
        Application app;
        QVERIFY(startAsReturningPerson(app));
        QQuickWindow* window = app.window();
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);
        model->setPaneKey(QStringLiteral("today"));
        settle();
        auto* detail = findIn<QQuickItem>(window, QStringLiteral("detailPage"));
        QVERIFY(detail);
        QTRY_VERIFY(detail->property("item").value<QQuickItem*>());
        auto* page = detail->property("item").value<QQuickItem*>();
        QTRY_VERIFY(findItem(page, "TodoRow"));
        settle();

        // From here on the service refuses every change, a moment after it was asked; its reload
        // brings the to-do back as it was.
        QQuickItem* row = findItem(page, "TodoRow");
        QVERIFY(row);
        const QString taskID = row->property("taskId").toString();
        const QString title = row->property("title").toString();
        QVERIFY(!taskID.isEmpty() && !title.isEmpty());
        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        bool numeric = false;
        const qint64 number = taskID.toLongLong(&numeric);
        const QJsonValue id = numeric ? QJsonValue(number) : QJsonValue(taskID);
        const QByteArray asItWas = QJsonDocument(QJsonObject{
            {QStringLiteral("tasks"), QJsonArray{QJsonObject{{QStringLiteral("id"), id},
                                                             {QStringLiteral("title"), title},
                                                             {QStringLiteral("in_my_day"), true}}}}}).toJson();
        service.on("GET", "/api/tasks", FakeReply::json(200, asItWas));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists": []})"));
        service.on("PATCH", "/api/tasks/" + taskID,
                   FakeReply::json(500, R"({"error": "server_error", "message": "Refused"})").after(500ms));

        auto* banner = findIn<QQuickItem>(window, QStringLiteral("editProblemBanner"));
        QQuickItem* toast = findItem(page, "UndoToast");
        QVERIFY(banner && toast);
        QVERIFY(!banner->isVisible());

        // A click on the row's check circle: the toast says "Done" until the service answers.
        QQuickItem* circle = findItem(row, "CheckCircle");
        QVERIFY(circle);
        click(window, circle);
        QTRY_VERIFY(toast->property("shown").toBool());
        QVERIFY(!banner->isVisible());

        // The refusal: the banner says what was not saved, over the page, and the toast goes.
        QTRY_VERIFY(banner->isVisible());
        QVERIFY(!toast->property("shown").toBool());
        auto* text = findIn<QQuickItem>(window, QStringLiteral("editProblemText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("“%1” was not marked done. Check your connection and try again.").arg(title));
        // Laid out at the next frame: as wide as its sentence, inside the window.
        const auto shown = [&] { return banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())); };
        QTRY_VERIFY2(shown().width() > 300 && shown().height() > 20, qPrintable(QString::number(shown().width())));
        QVERIFY(QRectF(0, 0, window->width(), window->height()).contains(shown()));
        // The reload brought the to-do back; the banner stays for the person to read.
        QTRY_VERIFY(findItem(page, "TodoRow", [&](QQuickItem* r) { return r->property("taskId") == taskID; }));
        settle();
        QVERIFY(banner->isVisible());
        shoot(window, QStringLiteral("failed-tick"));
        // The banner goes before the window: the time it would stay is still running, and the
        // test ends long before it is up.
        app.todo()->dismissEditProblem();
        pick.reset();
        settle();
    }
};

VELTO_TEST_MAIN(tst_FailedSaveWindow)
#include "tst_FailedSaveWindow.moc"
