// ctest-labels: ui net
// ctest-env: LANG=en_US.UTF-8
// Today's "Promised" rows on screen: each is the promise card of the promises page (the kept
// circle, to whom, what, the due label, "They replied", the calendar line and the card's menu),
// and each of its controls reaches the promise. On the promises page a drag shows the card's
// "Dismiss" button, which goes with the page.
#include "../stores/MailFixture.h"
#include "support/ComponentView.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/calendar/CalendarDraft.h"
#include "core/dates/ServerDate.h"
#include "features/today/TodayModel.h"
#include "stores/PromisesStore.h"

#include <QPointer>
#include <QQuickItem>
#include <QtTest>

using namespace velto;
using test::FakeReply;

namespace {

const char* todayHost = R"(
import QtQuick
import Velto

Item {
    id: host
    property QtObject promises
    readonly property alias page: page
    width: 720
    height: 640
    TodayPage {
        id: page
        anchors.fill: parent
        promises: host.promises
    }
}
)";

const char* promisesHost = R"(
import QtQuick
import Velto

Item {
    id: host
    property QtObject promises
    width: 720
    height: 640
    PromisesPage {
        anchors.fill: parent
        promises: host.promises
    }
}
)";

// The visible item called `name` under `root`, searched through the visual tree (a list's rows
// are not QObject children of the list).
QQuickItem* shownItem(QQuickItem* root, const char* name)
{
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == QLatin1String(name))
            return child;
        if (QQuickItem* found = shownItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class tst_PromiseCardsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DiskCache::remove(QStringLiteral("promises")); }

    void todaysPromisedRowIsThePromiseCard()
    {
        test::MailFixture mail;
        Mailboxes mailboxes;
        PromisesStore store{PromisesStore::Services{&mail.clock, &mail.engine, &mailboxes}};
        // Due an hour ago (overdue, so due now whatever the hour), an e-mail event, answered.
        const QString due = isoFractional(QDateTime::currentDateTimeUtc().addSecs(-3600));
        mail.service.on("GET", "/api/commitments",
                        FakeReply::json(200, QStringLiteral(R"({"commitments":[
            {"id":"p1","recipient_name":"Ann","commitment_text":"Send the deck","due_at":"%1",
             "reply_received_at":"2024-03-05T10:00:00Z","is_event":true}]})")
                                                 .arg(due)
                                                 .toUtf8()));
        mail.service.on("POST", "/api/commitments/p1/dismiss", FakeReply::json(200, "{}"));
        test::syncAwait(store.load());

        test::ComponentView shown;
        QQuickItem* host = shown.show(todayHost, QStringLiteral("qrc:/Velto/features/today/TodayHost.qml"),
                                      QSize(720, 640),
                                      {{QStringLiteral("promises"), QVariant::fromValue<QObject*>(&store)}});
        QVERIFY2(host, qPrintable(shown.error));
        auto* page = host->property("page").value<QQuickItem*>();
        QVERIFY2(page, qPrintable(shown.warnings.join('\n')));
        auto* model = qobject_cast<TodayModel*>(page->property("model").value<QObject*>());
        QVERIFY(model);
        std::vector<CalendarDraft> handed;
        model->promiseCards()->setCalendarOpener([&](const CalendarDraft& draft) {
            handed.push_back(draft);
            return CalendarFile::Outcome::handedOver;
        });
        mail.service.on("PATCH", "/api/commitments/p1", FakeReply::json(200, "{}"));

        // The card's parts, as the promises page shows them.
        QTRY_VERIFY(shownItem(host, "promiseText"));
        QCOMPARE(shownItem(host, "promiseText")->property("text").toString(), QStringLiteral("Send the deck"));
        QVERIFY(shownItem(host, "promiseRecipient"));
        QCOMPARE(shownItem(host, "promiseRecipient")->property("text").toString(), QStringLiteral("To Ann"));
        QVERIFY(shownItem(host, "promiseDue"));
        QVERIFY(shownItem(host, "promiseReplied"));
        QVERIFY(shownItem(host, "keptCircle"));
        QQuickItem* line = shownItem(host, "promiseCalendarLine");
        QVERIFY(line);

        // "Add to calendar" on the line hands the event over and the card shows it added.
        QTest::mouseClick(&shown.view, Qt::LeftButton, {},
                          line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
        QCOMPARE(handed.size(), std::size_t(1));
        QVERIFY(handed.front().promise());
        QCOMPARE(handed.front().promise()->id.value, QStringLiteral("p1"));
        QTRY_VERIFY(line->property("added").toBool());

        // A right click opens the card's menu: "Add to calendar", "Mark as kept", "Dismiss".
        QQuickItem* text = shownItem(host, "promiseText");
        QTest::mouseClick(&shown.view, Qt::RightButton, {},
                          text->mapToScene(QPointF(text->width() / 2, text->height() / 2)).toPoint());
        auto* menu = page->findChild<QObject*>(QStringLiteral("promiseMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(menu->property("promiseId").toString(), QStringLiteral("p1"));
        QStringList entries;
        for (const QVariant& e : menu->property("entries").toList())
            entries << e.toMap().value(QStringLiteral("text")).toString();
        QCOMPARE(entries, (QStringList{"Add to calendar", "Mark as kept", "Dismiss"}));

        // "Dismiss" dismisses the promise: its row leaves at once.
        QVERIFY(QMetaObject::invokeMethod(menu, "chosen", Q_ARG(QString, QStringLiteral("dismiss")),
                                          Q_ARG(QString, QString())));
        QVERIFY(store.items().empty());
        QTRY_COMPARE(mail.count("POST", "/api/commitments/p1/dismiss"), 1);
        QTRY_VERIFY(!shownItem(host, "promiseText"));
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
    }

    // A drag short of a full swipe shows the card's "Dismiss" and dismisses nothing; the button
    // the control made for it goes with the page (the control leaves it without an owner, and it
    // would hold the whole page).
    void aSwipedCardsButtonGoesWithThePage()
    {
        test::MailFixture mail;
        Mailboxes mailboxes;
        PromisesStore store{PromisesStore::Services{&mail.clock, &mail.engine, &mailboxes}};
        mail.service.on("GET", "/api/commitments", FakeReply::json(200, R"({"commitments":[
            {"id":"p1","recipient_name":"Ann","commitment_text":"Send the deck"}]})"));
        test::syncAwait(store.load());
        QCOMPARE(store.items().size(), std::size_t(1));

        test::ComponentView shown;
        const QString address = QStringLiteral("qrc:/Velto/features/email/PromisesHost.qml");
        QQuickItem* host = shown.show(promisesHost, address, QSize(720, 640),
                                      {{QStringLiteral("promises"), QVariant::fromValue<QObject*>(&store)}});
        QVERIFY2(host, qPrintable(shown.error));
        QTRY_VERIFY(shownItem(host, "promiseText"));
        QQuickItem* card = shownItem(host, "promiseText");
        while (card && !card->inherits("QQuickSwipeDelegate"))
            card = card->parentItem();
        QVERIFY(card);
        QObject* swipe = card->property("swipe").value<QObject*>();
        QVERIFY(swipe);
        QVERIFY(!swipe->property("rightItem").value<QQuickItem*>());

        // 100 points to the left, in 20 steps: past half the button, far short of the card.
        const QPoint start = card->mapToScene(QPointF(card->width() * 0.75, card->height() / 2)).toPoint();
        QTest::mousePress(&shown.view, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(&shown.view, start - QPoint(100 * step / 20, 0), 5);
        QTest::mouseRelease(&shown.view, Qt::LeftButton, {}, start - QPoint(100, 0), 5);
        QTRY_COMPARE(swipe->property("position").toReal(), -1.0);
        QCOMPARE(store.items().size(), std::size_t(1));

        const QPointer<QQuickItem> buttons = swipe->property("rightItem").value<QQuickItem*>();
        QVERIFY(buttons);
        QVERIFY2(shown.warnings.isEmpty(), qPrintable(shown.warnings.join('\n')));
        shown.host.reset();
        QVERIFY(!buttons);
    }
};

VELTO_TEST_MAIN(tst_PromiseCardsView)
#include "tst_PromiseCardsView.moc"
