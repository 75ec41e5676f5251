// ctest-labels: net
// The mailbox switch and the first-run e-mail prompt: what they show and what each choice does.
#include "../stores/MailFixture.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "features/email/EmailScanPromptModel.h"
#include "features/email/MailboxSwitchModel.h"
#include "platform/CredentialStore.h"
#include "platform/Workspace.h"
#include "stores/EmailScanStore.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace velto;
using test::FakeReply;

namespace {

// Checks the mailbox switch and the first-run prompt by giving their models canned data and
// comparing what they expose. The switch tests decode a JSON list into a Mailboxes object, let
// MailboxSwitchModel read from it, and follow a choice back into UserDefaults. The prompt tests go
// through PromptRig, where loadScan moves the scan store to a state and the model derives its form
// from that store. Saved settings and the workspace opener outlive a single test, so init clears
// the mailbox keys while the rig resets the asked flag and the opener.
const QString scanPath = QStringLiteral("/api/me/todo-engine");
const QString connectPath = QStringLiteral("/api/me/mailbox/connect");

// Member order matters here. The session is constructed from credentials, so credentials come
// first, and the model is declared last so that it is destroyed before the scan store, session and
// settings whose addresses it was given.
struct PromptRig : test::MailFixture {
    CredentialStore credentials{std::make_unique<MemoryCredentialBackend>()};
    SessionStore session{credentials};
    AppSettings settings{UserDefaults::standard()};
    EmailScanStore scan;
    EmailScanPromptModel model;
    QList<QUrl> opened;

    PromptRig()
    {
        // The settings sit on the shared UserDefaults, and turningOn and notNow leave this flag
        // true. Starting from false is what lets later checks of the flag mean something.
        settings.setAskedForEmailScan(false);
        model.setScan(&scan);
        model.setSession(&session);
        model.setSettings(&settings);
        // Collects addresses in place of opening a browser, and answers true so that the model
        // sees the opening as having worked.
        Workspace::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // The installed opener captures this rig's address, so it has to be replaced before the rig
    // goes away.
    ~PromptRig() { Workspace::setOpener({}); }

    // Sets the reply first and then waits for the load to end, so the caller can check the form on
    // its next line. Calling it again with another body or status moves the same store on to a new
    // state.
    void loadScan(const char* body, int status = 200)
    {
        service.on("GET", scanPath, FakeReply::json(status, body));
        test::syncAwait(scan.load());
    }
};

// Flattens the menu into plain strings so that one comparison covers order, wording and check
// mark. An entry titled "All emails" that is checked becomes "All emails *".
QStringList titles(const QVariantList& entries)
{
    QStringList out;
    for (const QVariant& e : entries)
        out << e.toMap().value(QStringLiteral("title")).toString() +
                   (e.toMap().value(QStringLiteral("checked")).toBool() ? QStringLiteral(" *") : QString());
    return out;
}

} // namespace

class tst_EmailViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. Without it a pick such as "902" saved by one row
    // would still be there for the row that picks nothing.
    void init()
    {
        DiskCache::remove(QStringLiteral("mailboxes"));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
    }

    void mailboxSwitch_data()
    {
        QTest::addColumn<QByteArray>("boxes");
        // An empty string means that setPicked is not called at all.
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");
        const QByteArray two = R"([{"id":901,"email":"ann@home.example","isPrimary":true},
                                   {"id":902,"email":"ann@work.example"}])";
        // The pick 901 matches the single mailbox, yet the switch stays hidden, has no entries and
        // keeps the general label.
        QTest::newRow("one mailbox, even picked")
            << QByteArray(R"([{"id":901,"email":"ann@home.example"}])") << "901" << false << "tray.2"
            << "All emails"
            << "All emails" << QStringList{};
        QTest::newRow("two, none picked")
            << two << "" << true << "tray.2"
            << "All emails"
            << "All emails" << QStringList{"All emails *", "ann@home.example", "ann@work.example"};
        QTest::newRow("two, one picked: its short name, full addresses in the menu")
            << two << "902" << true << "tray"
            << "work.example"
            << "ann@work.example" << QStringList{"All emails", "ann@home.example", "ann@work.example *"};
        // 903 is in neither mailbox, so the model shows the same as with no pick, including the
        // check mark on the first entry.
        QTest::newRow("a pick no longer connected")
            << two << "903" << true << "tray.2"
            << "All emails"
            << "All emails" << QStringList{"All emails *", "ann@home.example", "ann@work.example"};
    }
    void mailboxSwitch()
    {
        QFETCH(QByteArray, boxes);
        QFETCH(QString, picked);
        QFETCH(bool, shown);
        QFETCH(QString, symbol);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QStringList, entries);
        Mailboxes mailboxes;
        mailboxes.setAll(decodeJsonBytes<std::vector<Mailbox>>(boxes));
        if (!picked.isEmpty())
            mailboxes.setPicked(picked);
        MailboxSwitchModel model;
        model.setBoxes(&mailboxes);
        QCOMPARE(model.shown(), shown);
        QCOMPARE(model.symbol(), symbol);
        QCOMPARE(model.label(), label);
        QCOMPARE(model.accessibleValue(), value);
        QCOMPARE(titles(model.entries()), entries);
    }

    void choosingAnEntryWritesThePick()
    {
        Mailboxes mailboxes;
        mailboxes.setAll(
            test::mailboxesFrom(R"([{"id":901,"email":"a@x.example"},{"id":902,"email":"b@y.example"}])"));
        MailboxSwitchModel model;
        model.setBoxes(&mailboxes);
        QSignalSpy changed(&model, &MailboxSwitchModel::changed);
        // The argument is a position in entries(), where 0 is "All emails" and the mailboxes
        // follow. Position 2 is therefore the second mailbox, 902.
        model.choose(2);
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("mailbox_picked")),
                 std::optional<QString>(QStringLiteral("902")));
        QCOMPARE(changed.count(), 1);
        // The one already shown: the same id again, nothing visible changes.
        model.choose(2);
        QCOMPARE(mailboxes.picked(), std::optional<QString>(QStringLiteral("902")));
        // Two mailboxes give positions 0 to 2, so 7 is out of range and the current pick stays.
        model.choose(7);
        QCOMPARE(mailboxes.picked(), std::optional<QString>(QStringLiteral("902")));
        // Choosing "All emails" removes the saved key instead of storing a special value, which is
        // why both reads come back empty.
        model.choose(0);
        QVERIFY(!mailboxes.picked());
        QVERIFY(!UserDefaults::standard().string(QStringLiteral("mailbox_picked")));
        // The list changing shows in the switch.
        mailboxes.setAll({mailboxes.all().front()});
        QVERIFY(!model.shown());
        QVERIFY(model.entries().isEmpty());
    }

    void promptForm_data()
    {
        QTest::addColumn<QByteArray>("first");
        // 0 means no second load. An empty first body likewise skips the first load.
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<QString>("form");
        QTest::newRow("no mailbox yet")
            << QByteArray(R"({"enabled":false,"available":false,"needsMailbox":true})") << 0 << "connect";
        // A 404 after a good answer does not undo what the store learned, so the form stays on
        // "connect". The last row has the 404 alone and gets "offer".
        QTest::newRow("no mailbox, then unsupported")
            << QByteArray(R"({"enabled":false,"available":false,"needsMailbox":true})") << 404 << "connect";
        QTest::newRow("reading could be turned on")
            << QByteArray(R"({"enabled":false,"available":true})") << 0 << "offer";
        QTest::newRow("unsupported") << QByteArray() << 404 << "offer";
    }
    void promptForm()
    {
        QFETCH(QByteArray, first);
        QFETCH(int, secondStatus);
        QFETCH(QString, form);
        PromptRig rig;
        if (!first.isEmpty())
            rig.loadScan(first.constData());
        if (secondStatus)
            rig.loadScan("{}", secondStatus);
        QCOMPARE(rig.model.form(), form);
    }

    void thePromptFollowsTheStoreLive()
    {
        PromptRig rig;
        rig.loadScan(R"({"enabled":false,"available":false,"needsMailbox":true})");
        QCOMPARE(rig.model.form(), QStringLiteral("connect"));
        // Attached after the first load, so it counts just the change from "connect" to "offer".
        // The check is for at least one signal, leaving the model free to emit more than once per
        // load.
        QSignalSpy formChanged(&rig.model, &EmailScanPromptModel::formChanged);
        rig.loadScan(R"({"enabled":false,"available":true})");
        QVERIFY(formChanged.count() >= 1);
        QCOMPARE(rig.model.form(), QStringLiteral("offer"));
    }

    void connecting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("opened");
        const QString noStart =
            QStringLiteral("The connection could not be started. Check your connection and try again.");
        QTest::newRow("opened") << 200 << QByteArray("{\"url\":\"https://accounts.example/consent?x=1\"}")
                                << QString() << true;
        // 409 has its own message. Other failures, and a 200 whose address is not https, share the
        // general one.
        QTest::newRow("no other e-mail")
            << 409 << QByteArray("{}") << QStringLiteral("This account cannot take another email.") << false;
        QTest::newRow("a failure") << 500 << QByteArray("{}") << noStart << false;
        QTest::newRow("a plain http page is not opened")
            << 200 << QByteArray("{\"url\":\"http://accounts.example/consent\"}") << noStart << false;
        QTest::newRow("not an address")
            << 200 << QByteArray(R"({"url":"javascript:void 0"})") << noStart << false;
    }
    void connecting()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        QFETCH(bool, opened);
        PromptRig rig;
        rig.loadScan(R"({"enabled":false,"available":false,"needsMailbox":true})");
        rig.service.on("POST", connectPath, FakeReply::json(status, body));
        QSignalSpy finished(&rig.model, &EmailScanPromptModel::finished);
        rig.model.connectMailbox();
        QTRY_COMPARE(rig.count("POST", connectPath), 1);
        // The request is on record before its answer arrives: wait for what the answer does.
        QTRY_COMPARE(rig.opened.size(), opened ? 1 : 0);
        // One of these two waits does the real waiting. When a page opens, the problem is empty
        // from the start and the opened list has to grow; otherwise the list is already empty and
        // the message has to appear.
        QTRY_COMPARE(rig.model.connectProblem(), problem);
        // Connecting never ends the prompt.
        QCOMPARE(finished.count(), 0);
        QVERIFY(!rig.settings.askedForEmailScan());
    }

    void aLaterSuccessClearsTheProblem()
    {
        PromptRig rig;
        rig.service.on("POST", connectPath, FakeReply::json(409, "{}"));
        rig.model.connectMailbox();
        // Waiting for the message makes sure the first attempt has ended before its reply is
        // replaced.
        QTRY_VERIFY(!rig.model.connectProblem().isEmpty());
        rig.service.on("POST", connectPath, FakeReply::json(200, "{\"url\":\"https://accounts.example/c\"}"));
        rig.model.connectMailbox();
        QTRY_VERIFY(rig.model.connectProblem().isEmpty());
        // One address in the list also shows that the refused attempt opened nothing.
        QCOMPARE(rig.opened, QList<QUrl>{QUrl(QStringLiteral("https://accounts.example/c"))});
    }

    void turningOn_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("switched on") << 200 << true;
        QTest::newRow("refused: still closes, reading stays off") << 500 << false;
    }
    void turningOn()
    {
        QFETCH(int, status);
        QFETCH(bool, enabled);
        PromptRig rig;
        rig.loadScan(R"({"enabled":false,"available":true})");
        // The body says enabled in both rows, so in the 500 row it is the status that keeps
        // reading off.
        rig.service.on("PATCH", scanPath, FakeReply::json(status, R"({"enabled":true,"available":true})"));
        QSignalSpy finished(&rig.model, &EmailScanPromptModel::finished);
        rig.model.turnOn();
        // wait() counts signals emitted after it is called, so this relies on turnOn finishing
        // later, from the event loop, and not within the call.
        QVERIFY(finished.wait());
        QCOMPARE(rig.count("PATCH", scanPath), 1);
        QCOMPARE(rig.scan.enabled(), enabled);
        QVERIFY(rig.settings.askedForEmailScan());
    }

    void notNowTouchesNoReading_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("offer form") << QByteArray(R"({"enabled":false,"available":true})");
        QTest::newRow("connect form")
            << QByteArray(R"({"enabled":false,"available":false,"needsMailbox":true})");
    }
    void notNowTouchesNoReading()
    {
        QFETCH(QByteArray, state);
        PromptRig rig;
        rig.loadScan(state.constData());
        QSignalSpy finished(&rig.model, &EmailScanPromptModel::finished);
        rig.model.notNow();
        // Checked without waiting, because notNow emits finished before it returns.
        QCOMPARE(finished.count(), 1);
        QVERIFY(rig.settings.askedForEmailScan());
        // Gives a stray request time to go out. The one request expected below is the GET made by
        // loadScan.
        QTest::qWait(20);
        QCOMPARE(rig.service.requestCount(), 1);
        QVERIFY(!rig.scan.enabled());
    }

    void thePrivacyLinkOpensTheServicePrivacyPage()
    {
        PromptRig rig;
        QSignalSpy finished(&rig.model, &EmailScanPromptModel::finished);
        rig.model.openPolicy();
        QCOMPARE(rig.opened.size(), 1);
        QCOMPARE(rig.opened.first().scheme(), QStringLiteral("https"));
        QCOMPARE(rig.opened.first().path(), QStringLiteral("/privacy"));
        QCOMPARE(rig.opened.first(), AINotice::policy());
        // Reading the policy leaves the prompt open, so the person can still choose.
        QCOMPARE(finished.count(), 0);
    }
};

VELTO_TEST_MAIN(tst_EmailViews)
#include "tst_EmailViews.moc"
