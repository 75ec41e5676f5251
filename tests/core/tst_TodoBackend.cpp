// ctest-labels: net
#include "support/FakeService.h"
#include "support/PickService.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/ServiceBackend.h"
#include "core/api/TodoAPI.h"
#include "core/demo/Demo.h"
#include "core/demo/DemoBackend.h"
#include "platform/UserDefaults.h"

#include <optional>

// Which backend answers an endpoint call: the one a test picked, else the demo backend while the
// demo switch is on, else the service. The mailboxes endpoint tells them apart: the fake service
// answers one mailbox of its own, the sample account answers its own mailboxes without a request.

using namespace velto;
using namespace velto::test;

namespace {

enum class Pick { none, demo, service };
enum class Answer { service, demo };

// The id is a JSON number here, while whoAnswers() compares it with the text "77", so a reply
// counts as the service's once decoding has turned the id into text.
const QByteArray serviceMailboxes = R"({"accounts":[{"id":77,"email":"svc@example.com"}]})";

// The setting is stored in the shared UserDefaults, not in the test object, so a value set by one
// row lasts into the next unless cleanup() resets it.
void setDemoSwitch(bool on)
{
    UserDefaults::standard().set(QStringLiteral("velto_demo_mode"), on);
}

/// Who answered the mailboxes request just made, judged by the reply and the requests received.
Answer whoAnswers(FakeService& service)
{
    // Counting from here, not from zero, lets one service be asked several times in a test, as
    // picksNestAndComeBack() does with its outer service.
    const int before = service.requestCount();
    const std::vector<Mailbox> boxes = syncAwait(TodoAPI::mailboxes());
    if (service.requestCount() == before + 1 && boxes.size() == 1 && boxes[0].id.value == QLatin1String("77"))
        return Answer::service;
    // The sample data alone is not enough: a request sent on the way would raise the count and
    // rule this answer out.
    if (service.requestCount() == before && boxes == Demo::mailboxes())
        return Answer::demo;
    // qFail() records the failure but does not leave the function, so a value must still be
    // returned. The test stays failed even where the caller expected Answer::service.
    QTest::qFail("neither backend answered as expected", __FILE__, __LINE__);
    return Answer::service;
}

} // namespace

Q_DECLARE_METATYPE(Pick)
Q_DECLARE_METATYPE(Answer)

class tst_TodoBackend : public QObject {
    Q_OBJECT

    DemoBackend m_demo;

private Q_SLOTS:
    // The switch is handed over as a function next to the backend, and choice() removes the two
    // together.
    void initTestCase() { TodoAPI::setDemoBackend(&m_demo, &Demo::isOn); }
    // Runs after each data row, also after a failed one. The backend is installed again because a
    // row of choice() may have removed it.
    void cleanup()
    {
        setDemoSwitch(false);
        TodoAPI::setDemoBackend(&m_demo, &Demo::isOn);
    }

    void choice_data()
    {
        QTest::addColumn<bool>("demoSwitch");
        QTest::addColumn<bool>("demoInstalled");
        QTest::addColumn<Pick>("pick");
        QTest::addColumn<Answer>("expected");

        QTest::newRow("switch off") << false << true << Pick::none << Answer::service;
        QTest::newRow("switch on") << true << true << Pick::none << Answer::demo;
        QTest::newRow("switch on without a demo backend") << true << false << Pick::none << Answer::service;
        QTest::newRow("demo picked, switch off") << false << true << Pick::demo << Answer::demo;
        QTest::newRow("service picked, switch on") << true << true << Pick::service << Answer::service;
    }
    void choice()
    {
        QFETCH(bool, demoSwitch);
        QFETCH(bool, demoInstalled);
        QFETCH(Pick, pick);
        QFETCH(Answer, expected);

        FakeService service;
        service.on("GET", "/api/accounts", FakeReply::json(200, serviceMailboxes));
        APIClient client(service.baseUrl());
        if (!demoInstalled)
            TodoAPI::setDemoBackend(nullptr, nullptr);
        setDemoSwitch(demoSwitch);

        // Optionals let a row choose the constructor while the pick lasts to the end of the
        // function. Destruction runs in reverse order, so both picks end before the client and the
        // service they were built on.
        std::optional<PickService> pickService;
        if (pick == Pick::service)
            pickService.emplace(client);
        else
            pickService.emplace(client, TodoAPI::bySwitch);
        // Made after the service pick, so it is the inner one and decides the answer. In "demo
        // picked, switch off" the outer pick follows the switch, yet the demo backend must answer.
        std::optional<TodoAPI::PickBackend> pickDemo;
        if (pick == Pick::demo)
            pickDemo.emplace(m_demo);

        QCOMPARE(whoAnswers(service), expected);
        // The session endpoints send through the same client as the service backend.
        QCOMPARE(&TodoAPI::client(), &client);
    }

    // Relies on the switch being off: the outer pick then means the service. The expected answers
    // run service pick, back to demo pick, back to the switch as each scope closes.
    void picksNestAndComeBack()
    {
        FakeService outerService;
        FakeService innerService;
        outerService.on("GET", "/api/accounts", FakeReply::json(200, serviceMailboxes));
        innerService.on("GET", "/api/accounts", FakeReply::json(200, serviceMailboxes));
        APIClient outerClient(outerService.baseUrl());
        APIClient innerClient(innerService.baseUrl());

        PickService outer(outerClient, TodoAPI::bySwitch);
        {
            TodoAPI::PickBackend demo(m_demo);
            QCOMPARE(whoAnswers(outerService), Answer::demo);
            {
                PickService inner(innerClient);
                QCOMPARE(whoAnswers(innerService), Answer::service);
                QCOMPARE(&TodoAPI::client(), &innerClient);
            }
            // Ending the inner pick must bring back two things: the demo backend as the answerer
            // and the outer client for session calls.
            QCOMPARE(whoAnswers(outerService), Answer::demo);
            QCOMPARE(&TodoAPI::client(), &outerClient);
        }
        QCOMPARE(whoAnswers(outerService), Answer::service);
        QCOMPARE(innerService.requestCount(), 1);
    }
};

VELTO_TEST_MAIN(tst_TodoBackend)
#include "tst_TodoBackend.moc"
