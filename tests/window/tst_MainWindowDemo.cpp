// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The main window's model over the demo account: the inspector through a completion, the one
// calendar hand-over of every page, and pull-to-refresh waiting for its refresh.
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/calendar/CalendarFile.h"
#include "core/demo/Demo.h"
#include "platform/AppEvents.h"
#include "platform/FakeClock.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/MainWindowModel.h"
#include "window/TaskPane.h"

#include <QSignalSpy>

using namespace velto;
using namespace std::chrono_literals;

namespace {

/// The demo account in a store with its own clock, and a window model over it.
struct Window {
    FakeClock clock{Clock::Duration{0}, QDateTime::currentDateTimeUtc()};
    ReminderEngine engine{&clock};
    Mailboxes mailboxes;
    TodoStore store{TodoStore::Services{&clock, &engine, &mailboxes}};
    AppEvents events;
    TaskPane pane;
    /// What the calendar application answers, and the events handed to it.
    CalendarFile::Outcome answer = CalendarFile::Outcome::handedOver;
    std::vector<CalendarDraft> handed;
    std::unique_ptr<MainWindowModel> model;

    Window()
    {
        test::syncAwait(store.load());
        MainWindowModel::Services services;
        services.todo = &store;
        services.taskPane = &pane;
        services.events = &events;
        services.clock = &clock;
        services.calendar = [this](const CalendarDraft& draft) {
            handed.push_back(draft);
            return answer;
        };
        model = std::make_unique<MainWindowModel>(services);
    }

    TodoTask task(const QString& id) const
    {
        TodoTask probe;
        probe.id = FlexibleID(id);
        return store.current(probe);
    }
};

} // namespace

class tst_MainWindowDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), true);
        Sound::setPlayer([](const QString&) {});
    }

    void init()
    {
        Demo::withState([](DemoState& state) { state = DemoState::init(); });
    }

    void cleanup()
    {
        // Let the write-backs of the test reach the sample account.
        QTest::qWait(20);
    }

    void completingTheInspectedToDo_data()
    {
        QTest::addColumn<bool>("completedLoaded");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("completed to-dos loaded: stays on the completed copy") << true << true;
        QTest::newRow("completed to-dos not loaded: closes") << false << false;
    }

    void completingTheInspectedToDo()
    {
        QFETCH(bool, completedLoaded);
        QFETCH(bool, staysOpen);

        Window w;
        if (completedLoaded)
            test::syncAwait(w.store.loadCompleted(true));
        const QString id = QStringLiteral("5");
        w.model->inspect(id);
        QCOMPARE(w.model->inspectedID(), id);

        w.store.complete(w.task(id));
        QCoreApplication::processEvents();
        QCOMPARE(w.model->inspecting(), staysOpen);
        if (staysOpen) {
            QCOMPARE(w.model->inspectedID(), id);
            QCOMPARE(w.model->inspectedTask().value(QStringLiteral("done")).toBool(), true);
        }
    }

    void deletingTheInspectedToDoClosesTheInspector()
    {
        Window w;
        test::syncAwait(w.store.loadCompleted(true));
        w.model->inspect(QStringLiteral("5"));
        w.store.remove(w.task(QStringLiteral("5")));
        QTRY_VERIFY(!w.model->inspecting());
    }

    void theCalendarHandOver_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("answerValue");
        QTest::addColumn<bool>("handed");
        QTest::addColumn<bool>("marked");

        QTest::newRow("taken by the calendar")
            << "5" << int(CalendarFile::Outcome::handedOver) << true << true;
        QTest::newRow("no calendar application")
            << "5" << int(CalendarFile::Outcome::noCalendarApp) << true << false;
        QTest::newRow("refused by the desktop")
            << "5" << int(CalendarFile::Outcome::refused) << true << false;
        QTest::newRow("file not written") << "5" << int(CalendarFile::Outcome::notWritten) << true << false;
        QTest::newRow("unknown to-do") << "nope" << int(CalendarFile::Outcome::handedOver) << false << false;
    }

    void theCalendarHandOver()
    {
        QFETCH(QString, id);
        QFETCH(int, answerValue);
        const auto answer = CalendarFile::Outcome(answerValue);
        QFETCH(bool, handed);
        QFETCH(bool, marked);

        Window w;
        w.answer = answer;
        QSignalSpy problems(w.model.get(), &MainWindowModel::calendarProblemChanged);
        w.model->addToCalendar(id);

        QCOMPARE(w.handed.size(), std::size_t(handed ? 1 : 0));
        if (handed) {
            const TodoTask* source = w.handed.front().task();
            QVERIFY(source);
            QCOMPARE(source->id.value, id);
            QCOMPARE(w.task(id).calendar_added_at.has_value(), marked);
        }
        // A hand-over that did not happen says why, until it is dismissed.
        const QString problem = CalendarFile::problemText(answer);
        QCOMPARE(w.model->calendarProblem(), handed ? problem : QString());
        if (!w.model->calendarProblem().isEmpty()) {
            QCOMPARE(problems.size(), 1);
            w.model->dismissCalendarProblem();
            QCOMPARE(w.model->calendarProblem(), QString());
        }
    }

    void everyRequestIsAHandOverOfItsOwn()
    {
        // The window's route follows the hand-over's rules: each request is a new draft, so the
        // same row asked twice reaches the calendar twice; a refused one marks nothing.
        Window w;
        w.answer = CalendarFile::Outcome::refused;
        w.model->addToCalendar(QStringLiteral("5"));
        QVERIFY(!w.task(QStringLiteral("5")).calendar_added_at);
        w.answer = CalendarFile::Outcome::handedOver;
        w.model->addToCalendar(QStringLiteral("5"));
        QCOMPARE(w.handed.size(), std::size_t(2));
        QVERIFY(w.handed[0].id != w.handed[1].id);
        QVERIFY(w.task(QStringLiteral("5")).calendar_added_at);
        QCOMPARE(w.model->calendarProblem(), QString());
    }

    void aCompletedToDoIsNotHandedToTheCalendar()
    {
        Window w;
        test::syncAwait(w.store.loadCompleted(true));
        QVERIFY(!w.store.completed().empty());
        w.model->addToCalendar(w.store.completed().front().id.value);
        QVERIFY(w.handed.empty());
    }

    void pullToRefreshWaitsForItsRefresh()
    {
        Window w;
        // The pull's refresh takes 5 s, the one of the ticker before it 1 s.
        std::vector<std::chrono::seconds> lengths{1s, 5s, 5s};
        int refreshes = 0;
        w.model->setRefreshAction([&]() -> QCoro::Task<> {
            const auto length = lengths[std::size_t(refreshes++)];
            co_await w.clock.sleepFor(length);
        });
        QSignalSpy changes(w.model.get(), &MainWindowModel::pullRefreshingChanged);

        // Another refresh (the ticker, the menu) is under way when the person pulls: the pull
        // starts its own, and the other one ending does not end the pull's.
        w.model->startRefresh();
        QTRY_COMPARE(refreshes, 1);
        w.model->pullToRefresh();
        QVERIFY(w.model->pullRefreshing());
        QTRY_COMPARE(refreshes, 2);
        // A second pull while the first waits starts nothing more, nor does the ticker.
        w.model->pullToRefresh();
        w.model->startRefresh();
        QCoreApplication::processEvents();
        QCOMPARE(refreshes, 2);
        w.clock.advance(1s);
        QTest::qWait(10);
        QVERIFY(w.model->pullRefreshing());

        w.clock.advance(4s);
        QTRY_VERIFY(!w.model->pullRefreshing());
        QCOMPARE(changes.size(), 2);

        // A pull after it has ended refreshes again.
        w.model->pullToRefresh();
        QTRY_COMPARE(refreshes, 3);
        w.clock.advance(5s);
        QTRY_VERIFY(!w.model->pullRefreshing());
    }
};

VELTO_TEST_MAIN(tst_MainWindowDemo)
#include "tst_MainWindowDemo.moc"
