// ctest-labels: net
// The settings' mailboxes section: its rows, the consent flow through "api/accounts/connect" with
// the failure footer, and the confirmed removal.
#include "../stores/MailFixture.h"
#include "core/session/SessionStore.h"
#include "features/email/MailboxSwitchModel.h"
#include "features/email/MailboxesSectionModel.h"
#include "platform/DisplayText.h"
#include "platform/CredentialStore.h"
#include "platform/Workspace.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace velto;
using test::FakeReply;

namespace {

const QString consentPath = QStringLiteral("/api/accounts/connect");
// The footer's text while nothing has failed. The consent test also uses it as its mark for a row
// that is expected to succeed.
const QString explanation = QStringLiteral("With more than one email you can look at each one's to-dos and "
                                           "promises apart. Reminders come for all of them.");
const QString removeFailed =
    QStringLiteral("The email could not be removed. Check your connection and try again.");

// One mailbox of each sort: the primary, which cannot be removed, one that needs reconnecting and
// a plain one. removal() counts on there being three.
const char* threeBoxes = R"([{"id":901,"email":"ann@home.example","isPrimary":true},
    {"id":902,"email":"ann@work.example","needsReconnect":true},{"id":903,"email":"ann@club.example"}])";

// The section's model with what it works on. Members are built in the order written and destroyed
// in reverse: the session gets `credentials`, and the model holds pointers to `boxes` and
// `session`, so each must come after what it uses.
struct Section : test::MailFixture {
    CredentialStore credentials{std::make_unique<MemoryCredentialBackend>()};
    SessionStore session{credentials};
    Mailboxes boxes;
    MailboxesSectionModel model;
    QList<QUrl> opened;

    Section()
    {
        boxes.setAll(test::mailboxesFrom(threeBoxes));
        model.setBoxes(&boxes);
        model.setSession(&session);
        // Takes the place of the real browser: addresses are collected in `opened`, and true
        // reports that opening worked.
        Workspace::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // The opener is static and its lambda holds `this`; left in place it would write into a
    // destroyed Section when a later test opens an address.
    ~Section() { Workspace::setOpener({}); }
};

QString describe(const QVariant& row)
{
    const QVariantMap m = row.toMap();
    return m.value("email").toString() + "|" + m.value("status").toString() + "|" +
           m.value("statusColor").toString() + (m.value("showsConnect").toBool() ? "|connect" : "") +
           (m.value("showsMenu").toBool() ? "|menu" : "");
}

} // namespace

class tst_MailboxesSection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The cached list and the pick both outlive a test's objects; what one row left there
        // would otherwise be found by the next.
        DiskCache::remove(QStringLiteral("mailboxes"));
        UserDefaults::standard().remove(QStringLiteral("mailbox_picked"));
    }

    void rows_data()
    {
        QTest::addColumn<QByteArray>("boxes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none: only the add row") << QByteArray("[]") << QStringList{};
        QTest::newRow("primary: no menu")
            << QByteArray(R"([{"id":1,"email":"a@x.example","isPrimary":true}])")
            << QStringList{"a@x.example|You signed in with this one|navySoft"};
        // The need to reconnect wins over "You signed in with this one" in the status line, but
        // the mailbox is still the primary, so it gets no menu.
        QTest::newRow("primary needing reconnection: red line, Connect, no menu")
            << QByteArray(R"([{"id":1,"email":"a@x.example","isPrimary":true,"needsReconnect":true}])")
            << QStringList{"a@x.example|Needs to be connected again|red|connect"};
        QTest::newRow("isPrimary absent or false: a menu")
            << QByteArray(
                   R"([{"id":1,"email":"a@x.example"},{"id":2,"email":"b@x.example","isPrimary":false}])")
            << QStringList{"a@x.example|||menu", "b@x.example|||menu"};
        QTest::newRow("another needing reconnection")
            << QByteArray(R"([{"id":2,"email":"b@x.example","needsReconnect":true}])")
            << QStringList{"b@x.example|Needs to be connected again|red|connect|menu"};
    }
    void rows()
    {
        QFETCH(QByteArray, boxes);
        QFETCH(QStringList, rows);
        Mailboxes list;
        // Decoded from JSON instead of built by hand, so that a field left out of the JSON is
        // really absent and not just false.
        list.setAll(decodeJsonBytes<std::vector<Mailbox>>(boxes));
        MailboxesSectionModel model;
        model.setBoxes(&list);
        QStringList got;
        for (const QVariant& row : model.rows())
            got << describe(row);
        QCOMPARE(got, rows);
        QCOMPARE(model.footer(), explanation);
        QVERIFY(!model.failed());
    }

    // An address is the service's text, of any length: the section's rows and question and the
    // switch's label and menu get a bounded part of it.
    void longAddressesAreShownBounded_data()
    {
        // "email" and "menuName" are keys of a row's map and are looked up as they stand; the
        // other names pick a branch in the test.
        QTest::addColumn<QString>("what");
        QTest::addColumn<qsizetype>("bound");
        const qsizetype row = DisplayText::maxShownLength;
        const qsizetype quoted = DisplayText::maxQuotedLength;
        QTest::newRow("row") << "email" << row;
        QTest::newRow("row's menu") << "menuName" << quoted;
        QTest::newRow("removal question") << "confirmMessage" << quoted;
        QTest::newRow("switch's label") << "label" << row;
        QTest::newRow("switch's spoken value") << "accessibleValue" << row;
        QTest::newRow("switch's menu") << "entry" << row;
    }
    void longAddressesAreShownBounded()
    {
        QFETCH(QString, what);
        // 200,002 characters, far beyond either bound, so text passed on uncut cannot meet the
        // size check.
        QFETCH(qsizetype, bound);
        // No other mailbox shares its domain: the switch's label is the domain.
        const QString address = QStringLiteral("a@") + QString(200'000, QLatin1Char('d'));
        Mailboxes list;
        // The switch shows itself only with two mailboxes or more, so a short address goes along.
        // The long one is picked below, as the label and the spoken value tell of the picked
        // mailbox.
        list.setAll({Mailbox{.id = FlexibleID(QStringLiteral("1")), .email = QStringLiteral("b@x.example")},
                     Mailbox{.id = FlexibleID(QStringLiteral("2")), .email = address}});
        list.setPicked(QStringLiteral("2"));
        MailboxesSectionModel section;
        section.setBoxes(&list);
        MailboxSwitchModel switcher;
        switcher.setBoxes(&list);
        QVERIFY(switcher.shown());
        QString shown;
        if (what == QLatin1String("confirmMessage")) {
            section.askToRemove(QStringLiteral("2"));
            shown = section.confirmMessage();
        } else if (what == QLatin1String("label")) {
            shown = switcher.label();
        } else if (what == QLatin1String("accessibleValue")) {
            shown = switcher.accessibleValue();
        } else if (what == QLatin1String("entry")) {
            // Index 2 is the second mailbox, because the entry for all emails comes first. The
            // section has no such row, so there the same mailbox is at index 1.
            shown = switcher.entries().value(2).toMap().value(QStringLiteral("title")).toString();
        } else {
            shown = section.rows().value(1).toMap().value(what).toString();
        }
        // The bounded start of the address, and at most the sentence around it.
        QVERIFY2(shown.size() <= DisplayText::maxUnits(bound) + 120, qPrintable(QString::number(shown.size())));
        // An empty text would pass the size check too. This proves that the start of the address
        // is there and that the ellipsis follows it directly.
        QVERIFY(shown.contains(QStringLiteral("ddd…")));
    }

    void rowsFollowTheList()
    {
        Section s;
        QSignalSpy changed(&s.model, &MailboxesSectionModel::rowsChanged);
        // The first mailbox is copied into the new list before the old one is replaced.
        s.boxes.setAll({s.boxes.all().front()});
        // Exactly one signal for the whole change, although two rows went, and sent before
        // setAll() returns.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.model.rows().size(), 1);
        QCOMPARE(s.model.rows().front().toMap().value("menuName").toString(),
                 QStringLiteral("Options for ann@home.example"));
    }

    void consent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("footer");
        QTest::newRow("opened in the browser")
            << 200 << QByteArray("{\"url\":\"https://accounts.example/c\"}") << explanation;
        QTest::newRow("409") << 409 << QByteArray("{}")
                             << QStringLiteral("This account cannot take another email.");
        QTest::newRow("any other failure")
            << 500 << QByteArray("{}")
            << QStringLiteral("The connection could not be started. Check your connection and try again.");
        // A successful reply is not enough: an address that is not https is never opened and ends
        // in the same sentence as a failed request.
        QTest::newRow("no https address")
            << 200 << QByteArray("{\"url\":\"http://accounts.example/c\"}")
            << QStringLiteral("The connection could not be started. Check your connection and try again.");
    }
    void consent()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, footer);
        Section s;
        s.service.on("POST", consentPath, FakeReply::json(status, body));
        QSignalSpy problems(&s.model, &MailboxesSectionModel::problemChanged);
        s.model.connectMailbox();
        // Waits until the request has gone out. Its reply is handled later still, so the next step
        // waits for the outcome too: a failure, or an opened address. Reading the footer before
        // that would find the old text.
        QTRY_COMPARE(s.count("POST", consentPath), 1);
        if (footer != explanation)
            QTRY_VERIFY(s.model.failed());
        else
            QTRY_COMPARE(s.opened.size(), 1);
        QCOMPARE(s.model.footer(), footer);
        // A later attempt that opens the browser clears the sentence.
        s.service.on("POST", consentPath, FakeReply::json(200, "{\"url\":\"https://accounts.example/c\"}"));
        s.model.connectMailbox();
        QTRY_COMPARE(s.count("POST", consentPath), 2);
        QTRY_VERIFY(!s.model.failed());
        QCOMPARE(s.model.footer(), explanation);
    }

    void removal()
    {
        Section s;
        // The primary mailbox cannot be asked about.
        s.model.askToRemove(QStringLiteral("901"));
        QVERIFY(!s.model.confirming());
        // Cancel removes nothing.
        s.model.askToRemove(QStringLiteral("903"));
        QVERIFY(s.model.confirming());
        QCOMPARE(s.model.confirmMessage(),
                 QStringLiteral("ann@club.example\nIts to-dos and promises stay in the app, under no email. "
                                "Its new mail is no longer read."));
        s.model.cancelRemove();
        QVERIFY(!s.model.confirming());
        QCOMPARE(s.boxes.all().size(), std::size_t(3));

        // A refusal shows in the footer and stays there after a later successful removal.
        s.service.on("DELETE", "/api/accounts/903", FakeReply::json(500, "{}"));
        // Asking only opens the question; the request starts with confirmRemove(), so its answer
        // has to be set before that.
        s.model.askToRemove(QStringLiteral("903"));
        s.model.confirmRemove();
        // The question closes at once, before the service has answered. The outcome comes later
        // and is waited for.
        QVERIFY(!s.model.confirming());
        QTRY_COMPARE(s.model.footer(), removeFailed);
        // The refused mailbox is still in the list.
        QCOMPARE(s.boxes.all().size(), std::size_t(3));

        s.service.on("DELETE", "/api/accounts/902", FakeReply::json(200, "{}"));
        s.model.askToRemove(QStringLiteral("902"));
        s.model.confirmRemove();
        // The row goes when the shared list loses the mailbox, so both counts are checked.
        QTRY_COMPARE(s.boxes.all().size(), std::size_t(2));
        QCOMPARE(s.model.rows().size(), 2);
        QCOMPARE(s.model.footer(), removeFailed);
        // Until the next consent attempt.
        s.service.on("POST", consentPath, FakeReply::json(200, "{\"url\":\"https://accounts.example/c\"}"));
        s.model.connectMailbox();
        QTRY_COMPARE(s.model.footer(), explanation);
    }
};

VELTO_TEST_MAIN(tst_MailboxesSection)
#include "tst_MailboxesSection.moc"
