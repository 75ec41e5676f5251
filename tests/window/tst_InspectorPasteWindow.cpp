// ctest-labels: ui
// ctest-env: LANG=en_US.UTF-8
// The running window's inspector against the fake service: a paste too long for the title or the
// notes, over their whole text (Ctrl+A, Ctrl+V), is refused as one and sends nothing, while a
// change that fits goes out as one request.
#include "support/StallWatch.h"
#include "support/TestEnv.h"
#include "support/WindowSteps.h"

#include "app/Application.h"
#include "app/RootModel.h"
#include "core/api/APIClient.h"
#include "platform/UserDefaults.h"
#include "stores/TodoStore.h"
#include "support/FakeService.h"
#include "support/LetWorkEnd.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "window/MainWindowModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace velto;
using namespace velto::test;

class tst_InspectorPasteWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { trapWarningsAndLinks(); }
    void init() { warnings().clear(); }
    void cleanup() { expectNoWarnings(); }

    void aRefusedPasteSendsNothing_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("key"); // the field of the request a change sends
        QTest::newRow("title") << "titleField" << "title";
        QTest::newRow("notes") << "noteField" << "notes";
    }
    void aRefusedPasteSendsNothing()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, key);
        Application app;
        QVERIFY(startAsReturningPerson(app));
        QQuickWindow* window = app.window();
        auto* model = findIn<MainWindowModel>(window, QStringLiteral("mainWindowModel"));
        QVERIFY(model);

        // From here on the service holds one to-do with a title and notes and takes every change.
        FakeService service;
        APIClient client(service.baseUrl());
        std::optional<PickService> pick;
        pick.emplace(client);
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), false);
        service.on("GET", "/api/tasks", FakeReply::json(200, R"({"tasks": [{"id": 1,
            "title": "Call the bank", "notes": "Ask about the transfer fee", "in_my_day": true}]})"));
        service.on("GET", "/api/tasks/lists", FakeReply::json(200, R"({"lists": []})"));
        service.on("PATCH", "/api/tasks/1", FakeReply::json(200, R"({"id": 1})"));
        syncAwait(app.todo()->load());
        const auto patches = [&] {
            QList<QJsonObject> out;
            for (const RecordedRequest& r : service.requests())
                if (r.method == QLatin1String("PATCH") && r.rawPath == QLatin1String("/api/tasks/1"))
                    out << QJsonDocument::fromJson(r.body).object();
            return out;
        };

        model->inspect(QStringLiteral("1"));
        QQuickItem* field = nullptr;
        QTRY_VERIFY((field = shown(window, fieldName)));
        settle();
        auto* area = field->property("area").value<QQuickItem*>();
        QVERIFY(area);
        const QString before = area->property("text").toString();
        QVERIFY(!before.isEmpty());

        click(window, area);
        QTRY_VERIFY(area->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area->property("selectedText").toString(), before);
        QGuiApplication::clipboard()->setText(wordsOf(100'000, QStringLiteral("Sort the receipts ")));
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area->property("text").toString(), before);

        // Leaving the field saves what changed: nothing.
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(!area->hasActiveFocus());
        settle();
        QTest::qWait(200);
        QCOMPARE(patches().size(), 0);

        // A change that fits goes out, once.
        click(window, area);
        QTRY_VERIFY(area->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        for (const char c : QByteArrayLiteral(" today"))
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(patches().size(), 1);
        QCOMPARE(patches().constFirst().value(key).toString(), before + QStringLiteral(" today"));

        model->closeInspector();
        settle();
        endOpenRequests(client);
        pick.reset();
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
    }
};

VELTO_TEST_MAIN(tst_InspectorPasteWindow)
#include "tst_InspectorPasteWindow.moc"
