// ctest-labels: net
// ctest-env: LANG=en_US.UTF-8
// Writes under faults: a failed edit says what was not saved, a reload never overtakes a later
// write of the same record, and nothing of an account outlives its sign-out.

#include "support/TestEnv.h"

#include "StoreOpsHarness.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

const char* account = R"({"tasks": [
    {"id": 1, "title": "Buy milk"},
    {"id": 2, "title": "Water plants", "repeat": "daily"},
    {"id": 5, "title": "Report"}
]})";
// The list holds none of the three to-dos above, so edits to it leave them alone. The files
// feature is on; categories are not.
const char* accountLists = R"({"lists": [{"id": 10, "name": "Home"}], "me": 0, "features": ["files"]})";

/// The index of the first recorded request with this method and path at or after `from`; -1 when none.
int indexOf(const FakeBackend& backend, const QString& method, const QString& path, int from = 0)
{
    // A copy of the recorded requests, so the indexes stay valid while more arrive. For the second
    // match a caller passes the first index + 1; when there was no first, that is -1 + 1 = 0, the
    // whole list is searched again and the answer is -1 once more.
    const auto requests = backend.service.requests();
    for (int i = from; i < requests.size(); ++i) {
        if (requests[i].method == method && requests[i].rawPath == path)
            return i;
    }
    return -1;
}

/// An account with something of every kind a write can change: to-dos in a list, a step, a
/// category.
const char* repairAccount = R"({"tasks": [
    {"id": 1, "title": "Buy milk", "list_id": 10, "position": 1, "category_ids": [3],
     "steps": [{"id": 11, "title": "Oat"}]},
    {"id": 5, "title": "Report", "position": 2}
]})";
// Unlike the account above, this one has the categories feature, and list 10 and category 3 are
// both used by to-do 1. Deleting either therefore changes the to-do as well.
const char* repairLists =
    R"({"lists": [{"id": 10, "name": "Home"}], "me": 0, "features": ["categories", "files"]})";
const char* repairCategories = R"({"categories": [{"id": 3, "name": "Waiting", "color": "D9662B"}]})";

/// What the repair tests compare: the to-dos and the list as the store shows them (and caches
/// them), and with `parts`, the step and the category, which live in the store alone.
QString stateOf(const StoreRig& rig, bool parts)
{
    QStringList out;
    for (const TodoTask& t : rig.store->tasks()) {
        QStringList categories;
        for (const FlexibleID& c : t.category_ids.value_or(std::vector<FlexibleID>{}))
            categories << c.value;
        // One line for each to-do, for instance: 1 “Buy milk” list 10 at 1 categories 3. Missing
        // values get a visible substitute, none for the list and -1 for the position, so losing a
        // value changes the text as surely as altering it.
        out << QStringLiteral("%1 “%2” list %3 at %4 categories %5")
                   .arg(t.id.value, t.title.value_or(QString()), t.list_id ? t.list_id->value : QString("none"))
                   .arg(t.position.value_or(-1))
                   .arg(categories.join(','));
    }
    const auto list = rig.ownList("10");
    out << (list ? "list “" + list->name + "”" : QStringLiteral("no list"));
    // A store that has only read its cache files knows neither steps nor categories, so the
    // comparison with a restarted store leaves them out.
    if (parts) {
        const auto steps = rig.store->steps().find("1");
        if (steps != rig.store->steps().end()) {
            for (const TaskStep& step : steps->second)
                out << "step “" + step.title + (step.completed_at ? "” done" : "” open");
        }
        for (const TaskCategory& c : rig.store->categories())
            out << "category “" + c.name + "”";
    }
    // Where a record stands in the store's own vector is no state of the account.
    out.sort();
    return out.join(QStringLiteral("; "));
}

} // namespace

// Each test sets up the replies first, then loads the store, then edits. A route can be given
// another reply later in the same test, which is how one write is refused and the next accepted.
// The backend is declared before the rig and so outlives it, since locals are destroyed in reverse
// order.
class tst_TodoStoreWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedEditSaysWhatWasNotSaved_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unreachable"); // a broken connection instead of a refusal
        QTest::addColumn<QString>("sentence");

        // The same ending for refusals and broken connections: the sentence does not tell them
        // apart.
        const QString again = QStringLiteral(" Check your connection and try again.");
        QTest::newRow("completing, service unreachable")
            << "complete"
            << "PATCH"
            << "/api/tasks/1" << true << "“Buy milk” was not marked done." + again;
        QTest::newRow("completing, refused")
            << "complete"
            << "PATCH"
            << "/api/tasks/1" << false << "“Buy milk” was not marked done." + again;
        QTest::newRow("reopening") << "reopen"
                                   << "PATCH"
                                   << "/api/tasks/1" << false << "“Buy milk” was not reopened." + again;
        QTest::newRow("deleting") << "remove"
                                  << "DELETE"
                                  << "/api/tasks/1" << false << "“Buy milk” was not deleted." + again;
        // By the time of the failure the store already shows "Buy oat milk". The old title has to
        // be kept from before the edit for the sentence to name it.
        QTest::newRow("renaming names the old title")
            << "rename"
            << "PATCH"
            << "/api/tasks/1" << false << "Changes to “Buy milk” were not saved." + again;
        QTest::newRow("a list edit") << "renameList"
                                     << "PATCH"
                                     << "/api/tasks/lists/10" << true
                                     << "Changes to the list “Home” were not saved." + again;
        QTest::newRow("deleting a list")
            << "deleteList"
            << "DELETE"
            << "/api/tasks/lists/10" << false << "The list “Home” was not deleted." + again;
    }
    void aFailedEditSaysWhatWasNotSaved()
    {
        QFETCH(QString, edit);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, unreachable);
        QFETCH(QString, sentence);
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        StoreRig rig;
        rig.load();
        QCOMPARE(backend.loads(), 1);
        // The status is 200 in the broken case, so the failure has to be noticed from the transfer
        // that breaks off, not from the status.
        if (unreachable)
            backend.service.on(method, path, FakeReply::json(200, "{").cutOff(4096));
        else
            backend.refuse(method, path);
        QSignalSpy problems(rig.store.get(), &TodoStore::editProblemChanged);

        // Copies, because the edit may take the record out of the store before the failure is
        // reported.
        const TodoTask task = *rig.task("1");
        const TaskList list = *rig.ownList("10");
        if (edit == "complete") {
            rig->complete(task);
        } else if (edit == "reopen") {
            // The account serves no completed to-do, so a completed copy is made by hand to have
            // something to reopen.
            TodoTask done = task;
            done.completed_at = QStringLiteral("2024-01-01T10:00:00.000Z");
            rig->reopen(done);
        } else if (edit == "remove") {
            rig->remove(task);
        } else if (edit == "rename") {
            rig->rename(task, QStringLiteral("Buy oat milk"));
        } else if (edit == "renameList") {
            rig->renameList(list, QStringLiteral("House"));
        } else if (edit == "deleteList") {
            rig->deleteList(list);
        }
        // Optimistic as ever: nothing is said before the service answered.
        QCOMPARE(rig->editProblem(), QString());

        QTRY_COMPARE(rig->editProblem(), sentence);
        // One failure is announced once, although a reload follows it.
        QCOMPARE(problems.count(), 1);
        // The service's state still wins.
        QTRY_COMPARE(backend.loads(), 2);
        // Completing or deleting took the to-do away at once; the reload has to bring it back.
        QTRY_VERIFY(rig.task("1"));

        // The sentence goes by itself, and only after its time.
        rig.clock.advance(TodoStore::editProblemShown - 1ms);
        // The clock stands 1 ms short of the end. The short wait lets the event loop run, so a
        // sentence that was cleared too early would be seen missing.
        QTest::qWait(20);
        QCOMPARE(rig->editProblem(), sentence);
        rig.clock.advance(1ms);
        QTRY_COMPARE(rig->editProblem(), QString());
    }

    void aStoreThatGoesLeavesNoTimerRunning()
    {
        // The undo offer and the sentence of a failed edit each wait on the clock; a store that
        // goes while they are shown must not leave those waits behind, to end on a clock that may
        // never reach them.
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        StoreRig rig;
        rig.load();
        backend.refuse("PATCH", "/api/tasks/1");
        rig->rename(*rig.task("1"), QStringLiteral("Buy oat milk"));
        QTRY_VERIFY(!rig->editProblem().isEmpty());
        QTRY_COMPARE(backend.loads(), 2);
        // The refused edit's reload is answered before the completion: applied after it, on a
        // slow machine, it would take the completion's undo offer with it.
        QTRY_VERIFY(!rig->writesUnderWay());
        // The completion is taken: a refused one would end its undo offer before the store goes.
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5})"));
        rig->complete(*rig.task("5"));
        // The undo offer is there at once, before the service has answered.
        QVERIFY(rig->justCompleted());
        // The reminder engine's own debounce ends first: it belongs to the engine, not the store.
        rig.clock.advance(ReminderEngine::resyncDelay);
        QTest::qWait(20);
        // At least the undo offer and the sentence must be waiting here. Without this check the
        // final count of 0 could be reached by a store that never started a wait.
        QVERIFY(rig.clock.pendingSleeps() >= 2);

        // Gives work that is already queued its turn while the store still exists.
        letQueuedWorkRun();
        // Only the store goes. The rig keeps its clock and the reminder engine, so waits left
        // behind can still be counted.
        rig.store.reset();
        // A reply that came in after that (the completion's, the reload's) hands the engine the
        // to-dos again, which starts its debounce anew: that one is the engine's too. The store's
        // waits, seconds long, would still be there after it.
        rig.clock.advance(ReminderEngine::resyncDelay);
        QCOMPARE(rig.clock.pendingSleeps(), 0);
    }

    void aFailedStepOrFileEditSaysWhatWasNotSaved_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sentence");

        const QString again = QStringLiteral(" Check your connection and try again.");
        QTest::newRow("ticking a step") << "tickStep"
                                        << "PATCH"
                                        << "/api/tasks/1/steps/11" << "Changes to the step “Oat” were not saved." + again;
        QTest::newRow("renaming a step names the old title")
            << "renameStep"
            << "PATCH"
            << "/api/tasks/1/steps/11" << "Changes to the step “Oat” were not saved." + again;
        QTest::newRow("deleting a step") << "deleteStep"
                                         << "DELETE"
                                         << "/api/tasks/1/steps/11" << "The step “Oat” was not deleted." + again;
        QTest::newRow("deleting a file") << "deleteFile"
                                         << "DELETE"
                                         << "/api/tasks/1/files/21" << "The file “Receipt.pdf” was not deleted." + again;
    }
    void aFailedStepOrFileEditSaysWhatWasNotSaved()
    {
        QFETCH(QString, edit);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, sentence);
        FakeBackend backend;
        // The step has to be held by the store for a tick or a rename to send anything; an edit of
        // an unknown step is dropped without a request.
        backend.serveAccount(json(R"({"tasks": [{"id": 1, "title": "Buy milk",
                                       "steps": [{"id": 11, "title": "Oat"}]}]})"),
                             json(accountLists));
        // A failed step edit reads the to-do's steps again, and this answers that read.
        backend.on("GET", "/api/tasks/1/steps", 200, json(R"({"steps": [{"id": 11, "title": "Oat"}]})"));
        backend.on("GET", "/api/tasks/1/files", 200, json(R"({"files": []})"));
        backend.refuse(method, path);
        StoreRig rig;
        rig.load();
        const TodoTask task = *rig.task("1");
        // The step and the file are built by hand. The store holds no file 21, so the name
        // “Receipt.pdf” in the sentence can only come from the object passed in.
        TaskStep step;
        step.id = FlexibleID(QStringLiteral("11"));
        step.title = QStringLiteral("Oat");
        TaskFile file;
        file.id = FlexibleID(QStringLiteral("21"));
        file.name = QStringLiteral("Receipt.pdf");
        if (edit == "tickStep")
            rig->setStepDone(step, task, true);
        else if (edit == "renameStep")
            rig->renameStep(step, task, QStringLiteral("Oat milk"));
        else if (edit == "deleteStep")
            rig->deleteStep(step, task);
        else if (edit == "deleteFile")
            rig->deleteFile(file, task);
        QCOMPARE(rig->editProblem(), QString());
        // The failure has to come from the very request the row names, so that request is waited
        // for before the sentence.
        QTRY_COMPARE(backend.count(method, path), 1);
        QTRY_COMPARE(rig->editProblem(), sentence);
    }

    // The counterpart of the failures above: two accepted writes of different to-dos, one a
    // completion and one a plain change, must cause neither a sentence nor a reload.
    void aSavedEditSaysNothing()
    {
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        backend.on("PATCH", "/api/tasks/1", 200, json(R"({"id": 1})"));
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5})"));
        StoreRig rig;
        rig.load();
        QSignalSpy problems(rig.store.get(), &TodoStore::editProblemChanged);
        rig->complete(*rig.task("1"));
        rig->setImportant(*rig.task("5"), true);
        QTRY_COMPARE(backend.count("PATCH", "/api/tasks/1"), 1);
        QTRY_COMPARE(backend.count("PATCH", "/api/tasks/5"), 1);
        FakeBackend::settle();
        // On failure the message shows the sentence that should not have been there.
        QVERIFY2(problems.count() == 0, qPrintable(rig->editProblem()));
        QCOMPARE(backend.loads(), 1);
    }

    void aNewerFailureReplacesTheSentenceAndRestartsItsTime()
    {
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        backend.refuse("PATCH", "/api/tasks/1");
        backend.refuse("PATCH", "/api/tasks/5");
        StoreRig rig;
        rig.load();
        rig->setImportant(*rig.task("1"), true);
        QTRY_VERIFY(rig->editProblem().contains("Buy milk"));
        // Half of the first sentence's time is used up before the second failure.
        rig.clock.advance(TodoStore::editProblemShown / 2);
        rig->setImportant(*rig.task("5"), true);
        QTRY_VERIFY(rig->editProblem().contains("Report"));
        // A full period has now passed since the first failure but only half of one since the
        // second. Had the first wait not been cancelled, it would end here and take the newer
        // sentence with it.
        rig.clock.advance(TodoStore::editProblemShown / 2);
        QTest::qWait(20);
        QVERIFY(rig->editProblem().contains("Report"));
        rig->dismissEditProblem();
        QCOMPARE(rig->editProblem(), QString());
    }

    void aRefusedCompletionWithdrawsItsOwnUndoOnly()
    {
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        // The refusal is held back for 200 ms, so the second completion is made, and its undo
        // offered, while the first is still unanswered.
        backend.service.on("PATCH", "/api/tasks/1", FakeReply::json(500, "{}").after(200ms));
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5})"));
        StoreRig rig;
        rig.load();
        // "Buy milk" is refused after "Report" was completed too: the toast offers "Report".
        rig->complete(*rig.task("1"));
        rig->complete(*rig.task("5"));
        QTRY_VERIFY(rig->editProblem().contains("Buy milk"));
        // Checked before the id is read, because an empty optional must not be dereferenced.
        QVERIFY(rig->justCompleted().has_value());
        QCOMPARE(rig->justCompleted()->id.value, QStringLiteral("5"));
        // Its undo still reopens "Report".
        rig->undoLastCompletion();
        // Completing had taken the to-do out of the open ones; the undo puts it back and uses up
        // the offer.
        QVERIFY(rig.task("5"));
        QVERIFY(!rig->justCompleted().has_value());
    }

    void theReloadWaitsForTheRecordsLine_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("a failure, then a saved edit") << "failure";
        // Both writes are accepted here, yet a reload is still due, because a repeating to-do was
        // completed. That reload has to wait for the undo just as one after a failure does.
        QTest::newRow("a repeating to-do completed, then undone") << "repeat";
    }
    void theReloadWaitsForTheRecordsLine()
    {
        QFETCH(QString, scenario);
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        StoreRig rig;
        rig.load();
        const QString id = scenario == "failure" ? "1" : "2";
        const QString path = "/api/tasks/" + id;
        // The first write is answered slowly, so the second waits in line behind it.
        backend.service.on(
            "PATCH", path,
            FakeReply::json(scenario == "failure" ? 500 : 200, "{\"id\": " + id.toLatin1() + "}")
                .after(200ms));
        if (scenario == "failure") {
            rig->setImportant(*rig.task(id), true);
            rig->setInToday(*rig.task(id), true);
        } else {
            rig->complete(*rig.task(id));
            rig->undoLastCompletion();
        }
        // The first request must have arrived before the route gets its new reply; otherwise the
        // first write would be answered at once and the second would not have to wait behind it.
        QTRY_COMPARE(backend.count("PATCH", path), 1);
        backend.on("PATCH", path, 200, json(R"({"id": 1})"));
        QTRY_COMPARE(backend.count("PATCH", path), 2);
        QTRY_COMPARE(backend.loads(), 2);
        FakeBackend::settle();

        // The reload was sent only after the second write had been answered: the service's state
        // it reads holds both writes.
        const int secondWrite = indexOf(backend, "PATCH", path, indexOf(backend, "PATCH", path) + 1);
        // A load is recognised by its request for the lists: the first belongs to the initial
        // load, the second to the reload.
        const int reload =
            indexOf(backend, "GET", "/api/tasks/lists", indexOf(backend, "GET", "/api/tasks/lists") + 1);
        QVERIFY(secondWrite >= 0);
        QVERIFY2(reload > secondWrite,
                 qPrintable(QString("reload at %1, second write at %2").arg(reload).arg(secondWrite)));
        // Two writes, one reload: neither of them may bring its own.
        QCOMPARE(backend.loads(), 2);
    }

    void signOutDropsTheWritesWaitingInLine()
    {
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        backend.service.on("PATCH", "/api/tasks/1", FakeReply::json(500, "{}").after(200ms));
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5})"));
        StoreRig rig;
        rig.load();
        const TodoTask task = *rig.task("1");
        // Three writes of one record: the first goes out, the other two wait in its line. Only the
        // waiting ones can still be dropped at sign-out.
        rig->setImportant(task, true);
        rig->setInToday(task, true);
        rig->rename(task, QStringLiteral("Someone else's now"));
        QTRY_COMPARE(backend.count("PATCH", "/api/tasks/1"), 1);

        rig->signedOut();
        // Another account's edit right after goes out as usual.
        TodoTask other;
        // Signing out emptied the store, so the next account's to-do is made by hand. It has
        // another id, and so a line of its own that does not wait for the old write.
        other.id = FlexibleID(QStringLiteral("5"));
        rig->setImportant(other, true);
        QTRY_COMPARE(backend.count("PATCH", "/api/tasks/5"), 1);
        // Longer than the 200 ms of the held-back refusal, so its failure has surely arrived, and
        // anything it set off would show in the checks below.
        QTest::qWait(500);
        // Only the write already under way went out; it failed, but neither speaks nor reloads
        // for the account that left.
        QCOMPARE(backend.count("PATCH", "/api/tasks/1"), 1);
        QCOMPARE(backend.loads(), 1);
        QCOMPARE(rig->editProblem(), QString());
    }

    void aRefusedEditWhoseReloadFailsGoesBack_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");

        QTest::newRow("renaming") << "rename"
                                  << "PATCH"
                                  << "/api/tasks/1";
        QTest::newRow("completing") << "complete"
                                    << "PATCH"
                                    << "/api/tasks/1";
        // Deleting a to-do also drops its steps from the store, so going back means restoring
        // both.
        QTest::newRow("deleting, with its step") << "remove"
                                                 << "DELETE"
                                                 << "/api/tasks/1";
        // The first rename was accepted while the second waited in line: it stays.
        QTest::newRow("a saved rename, then a refused one") << "renameTwice"
                                                            << "PATCH"
                                                            << "/api/tasks/1";
        QTest::newRow("reordering") << "reorder"
                                    << "POST"
                                    << "/api/tasks/reorder";
        QTest::newRow("renaming a list") << "renameList"
                                         << "PATCH"
                                         << "/api/tasks/lists/10";
        // To-do 1 is in list 10 and loses it when the list goes. Restoring the list alone would
        // leave the to-do outside it.
        QTest::newRow("deleting a list, which its to-dos leave") << "deleteList"
                                                                 << "DELETE"
                                                                 << "/api/tasks/lists/10";
        QTest::newRow("ticking a step") << "tickStep"
                                        << "PATCH"
                                        << "/api/tasks/1/steps/11";
        QTest::newRow("deleting a step") << "deleteStep"
                                         << "DELETE"
                                         << "/api/tasks/1/steps/11";
        QTest::newRow("deleting a category, which its to-dos leave") << "deleteCategory"
                                                                     << "DELETE"
                                                                     << "/api/tasks/categories/3";
        QTest::newRow("renaming a category") << "renameCategory"
                                             << "PATCH"
                                             << "/api/tasks/categories/3";
    }
    void aRefusedEditWhoseReloadFailsGoesBack()
    {
        QFETCH(QString, edit);
        QFETCH(QString, method);
        QFETCH(QString, path);
        FakeBackend backend;
        backend.serveAccount(json(repairAccount), json(repairLists));
        backend.on("GET", "/api/tasks/categories", 200, json(repairCategories));
        backend.on("GET", "/api/tasks/1/steps", 200, json(R"({"steps": [{"id": 11, "title": "Oat"}]})"));
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5})"));
        // Held by pointer, so rig-> reaches the rig's own members and (*rig)-> the store behind
        // it.
        auto rig = std::make_unique<StoreRig>();
        rig->load();
        // The category and the step must really be held, or the rows that edit them would have
        // nothing to lose.
        QCOMPARE(rig->store->categories().size(), std::size_t(1));
        QCOMPARE(rig->store->steps().count("1"), std::size_t(1));
        const TodoTask task = *rig->task("1");
        const TaskList list = *rig->ownList("10");
        const TaskStep step = rig->store->steps().at("1").front();
        const TaskCategory category = rig->store->categories().front();

        // The write is refused, and so is the reload that should bring the service's state.
        backend.refuse(method, path);
        // Needs an accepted write and a refused one on the same route, so the reply is exchanged
        // in between. The first rename is answered after 300 ms, which keeps it under way while
        // the second one joins the line.
        if (edit == "renameTwice") {
            backend.service.on(method, path, FakeReply::json(200, R"({"id": 1})").after(300ms));
            (*rig)->rename(task, QStringLiteral("Buy fresh milk"));
            // Only when the first rename has arrived, and its slow 200 is settled, may the route
            // start to refuse; sooner, both would be refused.
            QTRY_COMPARE(backend.count(method, path), 1);
            backend.refuse(method, path);
        }
        // Taken before the edit that will fail. In the row with two renames it already holds "Buy
        // fresh milk", the value that must survive, and not the "Buy milk" that was first loaded.
        const QString confirmed = stateOf(*rig, true);
        const QString confirmedCached = stateOf(*rig, false);
        // From here on the service can correct nothing: both the full reload and the reading of
        // the steps fail, so the store has to go back on its own.
        backend.refuse("GET", "/api/tasks");
        backend.refuse("GET", "/api/tasks/1/steps");
        const int loadsBefore = backend.loads();
        if (edit == "rename" || edit == "renameTwice")
            (*rig)->rename(task, QStringLiteral("Buy oat milk"));
        else if (edit == "complete")
            (*rig)->complete(task);
        else if (edit == "remove")
            (*rig)->remove(task);
        else if (edit == "reorder")
            (*rig)->saveOrder({*rig->task("5"), *rig->task("1")});
        else if (edit == "renameList")
            (*rig)->renameList(list, QStringLiteral("House"));
        else if (edit == "deleteList")
            (*rig)->deleteList(list);
        else if (edit == "tickStep")
            (*rig)->setStepDone(step, task, true);
        else if (edit == "deleteStep")
            (*rig)->deleteStep(step, task);
        else if (edit == "deleteCategory")
            (*rig)->deleteCategory(category);
        else if (edit == "renameCategory")
            (*rig)->updateCategory(category, QStringLiteral("Later"), category.color.value_or(QString()));
        // The edit must show at once. If it changed nothing, the later return to the confirmed
        // state would pass without proving anything.
        QVERIFY(stateOf(*rig, true) != confirmed);

        QTRY_VERIFY(!(*rig)->editProblem().isEmpty());
        // A failed step edit reads only that to-do's steps again; the other edits reload the whole
        // store. The test waits for whichever attempt fits, so the state is compared after it was
        // made.
        const bool storeReload = edit != "tickStep" && edit != "deleteStep";
        if (storeReload)
            QTRY_COMPARE(backend.loads(), loadsBefore + 1);
        else
            QTRY_COMPARE(backend.count("GET", "/api/tasks/1/steps"), 1);
        // The store shows what the service last confirmed, not the refused value, also once the
        // sentence has gone.
        QTRY_COMPARE(stateOf(*rig, true), confirmed);
        // The end of the sentence must be only that: the restored state may not change along with
        // it.
        rig->clock.advance(TodoStore::editProblemShown);
        QTRY_COMPARE((*rig)->editProblem(), QString());
        QCOMPARE(stateOf(*rig, true), confirmed);

        // So do the cache files: a store started offline shows the same.
        DiskCache::waitForWrites();
        {
            // A second store on the same cache files. It is never loaded, so what it shows was
            // read from disk.
            StoreRig restarted;
            QCOMPARE(stateOf(restarted, false), confirmedCached);
        }

        // Once the service answers again (here a write of another to-do), the store reloads.
        backend.serveAccount(json(repairAccount), json(repairLists));
        // The failed reload is still owed. An accepted write of another to-do shows that the
        // service answers again, and that is what sets the reload off.
        const int loadsAfter = backend.loads();
        (*rig)->setImportant(*rig->task("5"), true);
        QTRY_COMPARE(backend.loads(), loadsAfter + 1);
        // The reload is answered once the service's state shows: it never took the write.
        QTRY_VERIFY(rig->task("5") && !rig->task("5")->important.value_or(false));
        FakeBackend::settle();
        QCOMPARE(backend.loads(), loadsAfter + 1);
        // That reload was answered: the next accepted write reloads nothing.
        (*rig)->setImportant(*rig->task("5"), false);
        // The second PATCH of to-do 5, after the one that set off the reload. It is accepted too,
        // but nothing is owed any more, so the count of loads stays.
        QTRY_COMPARE(backend.count("PATCH", "/api/tasks/5"), 2);
        FakeBackend::settle();
        QCOMPARE(backend.loads(), loadsAfter + 1);
        QCOMPARE((*rig)->editProblem(), QString());
    }

    void repliesAfterSignOutChangeNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("createList") << "createList"
                                    << "POST"
                                    << "/api/tasks/lists" << QByteArray(R"({"id": 44, "name": "Garden"})");
        QTest::newRow("createCategory")
            << "createCategory"
            << "POST"
            << "/api/tasks/categories" << QByteArray(R"({"id": 4, "name": "Errands", "color": "B28E44"})");
        QTest::newRow("addStep") << "addStep"
                                 << "POST"
                                 << "/api/tasks/5/steps" << QByteArray(R"({"id": 54, "title": "Pack"})");
        QTest::newRow("loadSteps") << "loadSteps"
                                   << "GET"
                                   << "/api/tasks/5/steps"
                                   << QByteArray(R"({"steps": [{"id": 51, "title": "Call"}]})");
        QTest::newRow("loadFiles") << "loadFiles"
                                   << "GET"
                                   << "/api/tasks/5/files"
                                   << QByteArray(R"({"files": [{"id": 7, "name": "a.pdf"}]})");
        QTest::newRow("addFile") << "addFile"
                                 << "POST"
                                 << "/api/tasks/5/files" << QByteArray(R"({"id": 9, "name": "a.png"})");
    }
    // The request is sent for one account, the sign-out falls between request and reply, and the
    // reply is then a success. Each operation must notice the change and drop what it received.
    void repliesAfterSignOutChangeNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        FakeBackend backend;
        backend.serveAccount(json(account), json(accountLists));
        // The 200 ms leave room for the sign-out while the reply is on its way.
        backend.service.on(method, path, FakeReply::json(200, reply).after(200ms));
        StoreRig rig;
        rig.load();
        const TodoTask task = *rig.task("5");
        QSignalSpy changed(rig.store.get(), &TodoStore::changed);

        bool answered = false;
        // Whatever the operation hands its caller: nothing of the account that left.
        bool handedSomething = false;
        // The coroutine uses its captures through the lambda object, so that object has to live
        // until the coroutine ends. Being a named local, it does; called as a temporary, it would
        // be gone at the first suspension.
        const auto run = [&]() -> QCoro::Task<> {
            if (operation == "createList") {
                const auto created = co_await rig->createList(QStringLiteral("Garden"));
                handedSomething = created.has_value();
            } else if (operation == "createCategory") {
                const auto created = co_await rig->createCategory(QStringLiteral("Errands"), "B28E44");
                handedSomething = created.has_value();
            } else if (operation == "addStep") {
                co_await rig->addStep(task, QStringLiteral("Pack"));
            } else if (operation == "loadSteps") {
                const auto steps = co_await rig->loadSteps(task);
                handedSomething = !steps.empty();
            } else if (operation == "loadFiles") {
                co_await rig->loadFiles(task);
            } else if (operation == "addFile") {
                (void)co_await rig->addFile(task, QStringLiteral("a.png"), QStringLiteral("image/png"),
                                            "png");
            }
            answered = true;
        };
        auto running = run();
        // Signing out before the request had arrived would test a different case, a write dropped
        // before it was sent.
        QTRY_COMPARE(backend.count(method, path), 1);
        rig->signedOut();
        // The sign-out itself may announce a change, so the count is taken after it and only later
        // signals are held against the reply.
        const int afterSignOut = changed.count();
        // The task can only be moved. Waiting for it here ensures the reply was handled before
        // anything is compared.
        syncAwait(std::move(running));
        QVERIFY(answered);
        // Set only by the operations whose result is looked at above; for the others the store's
        // state below has to do.
        QVERIFY(!handedSomething);

        QCOMPARE(changed.count(), afterSignOut);
        QVERIFY(rig->lists().empty());
        QVERIFY(rig->categories().empty());
        QVERIFY(rig->steps().empty());
        QVERIFY(rig->files().empty());
        // The cache files must be absent, not merely empty: a late reply that wrote them again
        // would show the old account at the next start.
        QCOMPARE(DiskCache::read<std::vector<TaskList>>("lists"), std::nullopt);
        QCOMPARE(DiskCache::read<std::vector<TodoTask>>("tasks"), std::nullopt);
    }
};

VELTO_TEST_MAIN(tst_TodoStoreWrites)
#include "tst_TodoStoreWrites.moc"
