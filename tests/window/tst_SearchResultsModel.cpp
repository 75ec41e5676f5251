// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
// The search results over the demo account: each result is the shared to-do row (meta line with
// the list and Today, star, chips), ticks off after the check circle's delay, and reopens.
#include "support/StoreOnClock.h"
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "core/demo/Demo.h"
#include "features/common/PendingChecks.h"
#include "features/common/TaskCards.h"
#include "platform/FakeClock.h"
#include "platform/Sound.h"
#include "platform/UserDefaults.h"
#include "stores/Mailboxes.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/SearchResultsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace velto;
using namespace std::chrono_literals;

namespace {

struct Search : test::StoreOnClock {
    SearchResultsModel results;

    explicit Search(const QString& query, bool includeDone = false)
    {
        test::syncAwait(store.load());
        results.setClock(&clock);
        results.setTodo(&store);
        results.setQuery(query);
        if (includeDone) {
            results.setIncludeDone(true);
            QTRY_VERIFY(store.completedLoaded());
        }
    }

    QStringList ids() const
    {
        QStringList out;
        for (int row = 0; row < results.rowCount(); ++row)
            out << results.rowValue(row, QStringLiteral("taskId")).toString();
        return out;
    }
    QVariant value(const QString& id, const char* role) const
    {
        return results.rowValue(results.rowOf(id), QString::fromLatin1(role));
    }
    QStringList metaIDs(const QString& id) const
    {
        QStringList out;
        for (const QVariant& piece : value(id, "meta").toList())
            out << piece.toMap().value(QStringLiteral("id")).toString();
        return out;
    }
};

// The rows as a view holds them: following only the model's signals, each row with the number
// of the insertion (or reset) that made it.
struct Follower : QObject {
    QStringList ids;
    QList<int> made;
    /// The title each row showed when it was made or last told of a change.
    QStringList titles;
    int insertions = 0;

    explicit Follower(const QAbstractItemModel& model)
    {
        const auto id = [&model](int row) {
            return model.data(model.index(row, 0), SearchResultsModel::TaskIdRole).toString();
        };
        const auto title = [&model](int row) {
            return model.data(model.index(row, 0), SearchResultsModel::TitleRole).toString();
        };
        const auto refill = [this, &model, id, title] {
            ids.clear();
            made.clear();
            titles.clear();
            ++insertions;
            for (int row = 0; row < model.rowCount(); ++row) {
                ids << id(row);
                made << insertions;
                titles << title(row);
            }
        };
        refill();
        connect(&model, &QAbstractItemModel::modelReset, this, refill);
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this, id, title](const QModelIndex&, int first, int last) {
                    ++insertions;
                    for (int row = first; row <= last; ++row) {
                        ids.insert(row, id(row));
                        made.insert(row, insertions);
                        titles.insert(row, title(row));
                    }
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            ids.remove(first, last - first + 1);
            made.remove(first, last - first + 1);
            titles.remove(first, last - first + 1);
        });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [this, title](const QModelIndex& first, const QModelIndex& last) {
                    for (int row = first.row(); row <= last.row(); ++row)
                        titles[row] = title(row);
                });
    }

    int madeOf(const QString& id) const { return made.value(ids.indexOf(id), -1); }
};

} // namespace

class tst_SearchResultsModel : public QObject {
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

    void cleanup() { QTest::qWait(20); }

    void resultsShowWhatTheRowShows()
    {
        Search s(QStringLiteral("lisbon"));
        QCOMPARE(s.ids(), QStringList{"3"});
        // The list name and the Today marker are both shown in search results.
        QVERIFY(s.metaIDs("3").contains("list"));
        QVERIFY(s.metaIDs("3").contains("today"));
        QCOMPARE(s.value("3", "title").toString(), QStringLiteral("Book flights for the Lisbon offsite"));
        QCOMPARE(s.value("3", "completed").toBool(), false);
        QCOMPARE(s.value("3", "checking").toBool(), false);

        Search slides(QStringLiteral("slides"));
        QCOMPARE(slides.value("9", "important").toBool(), true);
        QCOMPARE(slides.value("9", "categories").toList().size(), 1);

        // Completed results follow the open ones, drawn as completed.
        s.results.setIncludeDone(true);
        QTRY_COMPARE(s.ids(), (QStringList{"3", "22"}));
        QCOMPARE(s.value("22", "completed").toBool(), true);
    }

    void theCheckCircleCompletesAfterItsDelay_data()
    {
        QTest::addColumn<bool>("includeDone");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("open results only: the result goes") << false << QStringList{};
        QTest::newRow("with completed ones: it moves among them") << true << QStringList{"3", "22"};
    }

    void theCheckCircleCompletesAfterItsDelay()
    {
        QFETCH(bool, includeDone);
        QFETCH(QStringList, after);

        Search s(QStringLiteral("lisbon"), includeDone);
        QSignalSpy changes(&s.results, &QAbstractItemModel::dataChanged);
        s.results.check(QStringLiteral("3"));
        // The circle fills at once; the to-do is still open until the delay is over.
        QCOMPARE(s.value("3", "checking").toBool(), true);
        QVERIFY(!changes.isEmpty());
        s.results.check(QStringLiteral("3"));
        s.clock.advance(PendingChecks::delay - 1ms);
        QTest::qWait(10);
        QCOMPARE(s.value("3", "completed").toBool(), false);

        s.clock.advance(1ms);
        QTRY_COMPARE(s.ids(), after);
        if (includeDone)
            QCOMPARE(s.value("3", "completed").toBool(), true);
        // Completed once, however often the circle was clicked.
        QCOMPARE(s.store.justCompleted()->id.value, QStringLiteral("3"));
        QCOMPARE(std::count_if(s.store.completed().begin(), s.store.completed().end(),
                               [](const TodoTask& t) { return t.id.value == QLatin1String("3"); }),
                 includeDone ? 1 : 0);
    }

    void aCompletedResultReopens()
    {
        Search s(QStringLiteral("lisbon"), true);
        s.results.reopen(QStringLiteral("22"));
        QCOMPARE(s.value("22", "completed").toBool(), false);
        QCOMPARE(s.ids().size(), 2);
        // Reopening an open one does nothing.
        s.results.reopen(QStringLiteral("3"));
        QCOMPARE(s.value("3", "completed").toBool(), false);
    }

    void theRowsRequests()
    {
        Search s(QStringLiteral("lisbon"), true);
        QSignalSpy opens(&s.results, &SearchResultsModel::openTaskRequested);
        QSignalSpy calendar(&s.results, &SearchResultsModel::calendarRequested);

        s.results.toggleImportant(QStringLiteral("3"));
        QCOMPARE(s.value("3", "important").toBool(), true);
        s.results.open(QStringLiteral("22"));
        s.results.open(QStringLiteral("nope"));
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens.front().front().toString(), QStringLiteral("22"));
        // Only an open to-do has a calendar line.
        s.results.addToCalendar(QStringLiteral("22"));
        s.results.addToCalendar(QStringLiteral("3"));
        QCOMPARE(calendar.size(), 1);
        QCOMPARE(calendar.front().front().toString(), QStringLiteral("3"));
        // Results have no swipe actions.
        QCOMPARE(s.results.swipeReleased(QStringLiteral("3"), 400, 400), QString());
    }

    // The menu is the keyboard's way to the calendar line: only a result that shows the line has
    // one, and its entry hands the to-do over as the line does.
    void onlyAResultWithTheCalendarLineHasAMenu()
    {
        Search s(QStringLiteral("e"), true);
        QSignalSpy calendar(&s.results, &SearchResultsModel::calendarRequested);
        int events = 0;
        int others = 0;
        for (const QString& id : s.ids()) {
            const bool line = s.value(id, "calendarCandidate").toBool();
            const QVariantList menu = s.results.contextMenu(id);
            QCOMPARE(menu.size(), line ? 1 : 0);
            if (!line) {
                ++others;
                continue;
            }
            ++events;
            QCOMPARE(menu.front().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Add to calendar"));
            s.results.rowAction(id, menu.front().toMap().value(QStringLiteral("id")).toString());
            QCOMPARE(calendar.size(), events);
            QCOMPARE(calendar.back().front().toString(), id);
        }
        QVERIFY(events > 0);
        QVERIFY(others > 0);
        QCOMPARE(s.results.contextMenu(QStringLiteral("nope")), QVariantList{});
    }

    void aLongerQueryFindsWhatAFreshSearchFinds_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("includeDone");
        // Categories ("Work") and steps ("Compare two airlines") match as well as titles.
        QTest::newRow("a category's name") << QStringList{"w", "wo", "wor", "work"} << false;
        QTest::newRow("a step's title") << QStringList{"c", "co", "com", "comp", "compa"} << false;
        QTest::newRow("a step's title, among others") << QStringList{"a", "ai", "air", "airl"} << false;
        QTest::newRow("letter case, spaces") << QStringList{"boo", "BOOK", " book t"} << false;
        QTest::newRow("with completed ones") << QStringList{"l", "li", "lis", "lisbon"} << true;
        QTest::newRow("back, then on") << QStringList{"plan", "pla", "plan", "plant"} << false;
        QTest::newRow("from nothing") << QStringList{" ", "s", "se"} << false;
    }

    void aLongerQueryFindsWhatAFreshSearchFinds()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, includeDone);
        Search s(typed.front(), includeDone);
        // The steps of "Book flights for the Lisbon offsite", as its detail loads them.
        test::syncAwait(s.store.loadSteps(*TaskCards::find(s.store, QStringLiteral("3"))));
        for (const QString& query : typed) {
            s.results.setQuery(query);
            Search fresh(query, includeDone);
            test::syncAwait(fresh.store.loadSteps(*TaskCards::find(fresh.store, QStringLiteral("3"))));
            fresh.results.setQuery(QString());
            fresh.results.setQuery(query);
            QCOMPARE(s.ids(), fresh.ids());
        }
    }

    // A keystroke shows the first results at once and appends the rest a turn later: at every key
    // the rows begin as a fresh search's, "Nothing found" is never said of a search half done, and
    // once the event loop turns they are a fresh search's rows.
    void resultsShownInPiecesEndAsAFreshSearch_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("includeDone");
        QTest::newRow("typing") << QStringList{"e", "en", "end", "endx"} << false;
        QTest::newRow("deleting a letter") << QStringList{"the", "th", "t", "th"} << false;
        QTest::newRow("replacing the query") << QStringList{"e", "o", "book", "a", "zzz", "r"} << false;
        QTest::newRow("with completed ones") << QStringList{"e", "o", "bo", "b"} << true;
        QTest::newRow("the same rows, a space more") << QStringList{"o", "o ", " o", "e"} << false;
        QTest::newRow("cleared and typed again") << QStringList{"e", "", "e"} << false;
    }

    void resultsShownInPiecesEndAsAFreshSearch()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, includeDone);
        Search s(QString(), includeDone);
        s.results.setFirstPage(2);
        for (const QString& query : typed) {
            Search fresh(query, includeDone);
            const QStringList whole = fresh.ids();
            s.results.setQuery(query);
            const QStringList shown = s.ids();
            QCOMPARE(shown, whole.mid(0, shown.size()));
            QCOMPARE(s.results.empty(), whole.isEmpty());
            QCOMPARE(s.results.count(), shown.size());
            QTRY_COMPARE(s.ids(), whole);
        }
    }

    // A keystroke and a change of the store change the rows by difference: a view that follows
    // the model's signals holds a fresh search's rows, with their titles, after every step and
    // once the rest is appended, and a row shown before the step that is still a result after it
    // is neither removed nor inserted again (but the to-do the store changed, which may move).
    // Only a keystroke starts the view at the top again. "[done]" switches the completed ones on
    // or off; "[check id]", "[reopen id]", "[star id]", "[rename id title]", "[delete id]" and
    // "[step id title]" (its first step renamed) change a to-do in the store, "[add title]" adds
    // one and "[undo]" takes the last completion back; "[refresh id title]" renames it on the
    // service and loads the store again.
    void theRowsChangeByDifference_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("typing on") << 64 << QStringList{"e", "en", "end", "endx"};
        QTest::newRow("typing on, a short first page") << 2 << QStringList{"e", "en", "end", "endx"};
        QTest::newRow("deleting letters") << 3 << QStringList{"the", "th", "t", "th", "the"};
        QTest::newRow("replacing the query") << 2 << QStringList{"e", "o", "book", "a", "zzz", "r"};
        QTest::newRow("replacing the query, whole pages") << 64 << QStringList{"e", "o", "book", "a", "r", "s"};
        QTest::newRow("cleared and typed again") << 2 << QStringList{"e", "", "e"};
        QTest::newRow("completed ones on and off") << 2 << QStringList{"o", "[done]", "bo", "[done]", "b"};
        QTest::newRow("the same rows, a space more") << 64 << QStringList{"o", "o ", " o"};
        QTest::newRow("a result ticked off") << 64 << QStringList{"e", "[check 9]", "[check 1]", "en"};
        QTest::newRow("a result ticked off, a short first page") << 2 << QStringList{"e", "[check 9]", "er"};
        QTest::newRow("ticked off and reopened among the completed ones")
            << 64 << QStringList{"e", "[done]", "[check 9]", "[check 1]", "[reopen 9]", "[reopen 22]"};
        QTest::newRow("a star") << 64 << QStringList{"o", "[star 19]", "[star 3]"};
        QTest::newRow("renamed into, within and out of the results")
            << 64
            << QStringList{"lisb", "[rename 5 Lisbon visas]", "[rename 5 Lisbon visa forms]",
                           "[rename 3 Book flights for the Odense offsite]"};
        QTest::newRow("renamed, a longer query between")
            << 2
            << QStringList{"o", "[rename 17 Oat milk]", "or", "[rename 19 Order olive oil]", "[rename 9 Prepare slides]"};
        QTest::newRow("a result deleted, another among the completed ones")
            << 64 << QStringList{"e", "[delete 9]", "[done]", "[check 1]", "[delete 1]"};
        QTest::newRow("to-dos added, one found, one not") << 64 << QStringList{"e", "[add Eggs]", "[add Milk]"};
        QTest::newRow("a completion taken back") << 64 << QStringList{"e", "[check 9]", "[undo]"};
        QTest::newRow("a completion taken back, with the completed ones")
            << 64 << QStringList{"e", "[done]", "[check 9]", "[undo]"};
        QTest::newRow("completed results renamed out of and into the results")
            << 64 << QStringList{"li", "[done]", "[check 3]", "[rename 3 Seats]", "[rename 3 Seats to Lisbon]"};
        QTest::newRow("a step renamed into and out of the results")
            << 64 << QStringList{"quokka", "[step 3 Quokka seats]", "[step 3 Window seats]"};
        QTest::newRow("a refresh that finds renamed to-dos")
            << 64 << QStringList{"e", "[refresh 17 Eggs]", "[refresh 9 Plan slides for the partner call]",
                                 "[refresh 5 Call Anna]"};
    }

    void theRowsChangeByDifference()
    {
        QFETCH(int, firstPage);
        QFETCH(QStringList, steps);

        Search s{QString()};
        s.results.setFirstPage(firstPage);
        QAbstractItemModelTester tester(&s.results, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Follower view(s.results);
        QSignalSpy replaced(&s.results, &SearchResultsModel::rowsReplaced);
        QSignalSpy resets(&s.results, &QAbstractItemModel::modelReset);
        bool includeDone = false;
        QString query;
        QString lastChecked;
        for (const QString& step : steps) {
            const QStringList before = view.ids;
            const QList<int> madeBefore = view.made;
            const qsizetype replacedBefore = replaced.size();
            const qsizetype resetsBefore = resets.size();
            // The to-do a change of the store names, else none.
            QString changed;
            if (step == QLatin1String("[done]")) {
                includeDone = !includeDone;
                s.results.setIncludeDone(includeDone);
            } else if (step == QLatin1String("[undo]")) {
                changed = lastChecked;
                s.store.undoLastCompletion();
            } else if (step.startsWith(QLatin1String("[add "))) {
                changed = QStringLiteral("[add]");
                QVERIFY(test::syncAwait(s.store.add(TodoAPI::Draft{step.mid(5, step.size() - 6)})));
            } else if (step.startsWith(QLatin1Char('['))) {
                const QStringList words = step.mid(1, step.size() - 2).split(QLatin1Char(' '));
                const QString& verb = words.at(0);
                changed = words.at(1);
                const QString title = words.mid(2).join(QLatin1Char(' '));
                const std::optional<TodoTask> task = TaskCards::find(s.store, changed);
                QVERIFY(task);
                if (verb == QLatin1String("check")) {
                    lastChecked = changed;
                    s.store.complete(*task);
                } else if (verb == QLatin1String("reopen")) {
                    s.store.reopen(*task);
                } else if (verb == QLatin1String("star")) {
                    s.store.setImportant(*task, !task->important.value_or(false));
                } else if (verb == QLatin1String("rename")) {
                    s.store.rename(*task, title);
                } else if (verb == QLatin1String("delete")) {
                    s.store.remove(*task);
                } else if (verb == QLatin1String("step")) {
                    const std::vector<TaskStep> steps = test::syncAwait(s.store.loadSteps(*task));
                    QVERIFY(!steps.empty());
                    s.store.renameStep(steps.front(), *TaskCards::find(s.store, changed), title);
                } else {
                    QCOMPARE(verb, QStringLiteral("refresh"));
                    Demo::withState([&](DemoState& state) {
                        for (TodoTask& held : state.tasks) {
                            if (held.id.value == changed)
                                held.title = title;
                        }
                    });
                    test::syncAwait(s.store.load());
                }
            } else {
                query = step;
                s.results.setQuery(query);
            }
            QCOMPARE(view.ids, s.ids());
            QCOMPARE(resets.size(), resetsBefore);
            for (const QString& id : std::as_const(view.ids)) {
                if (const qsizetype was = before.indexOf(id); was >= 0 && id != changed)
                    QCOMPARE(view.madeOf(id), madeBefore.at(was));
            }
            // The view is told to start at the top whenever a keystroke changed the rows, and
            // never by a change of the store.
            QCOMPARE(replaced.size() > replacedBefore, changed.isEmpty() && view.ids != before);
            if (includeDone)
                QTRY_VERIFY(s.store.completedLoaded());
            QStringList expected;
            for (const TodoTask* task : s.store.searchRefs(query, includeDone))
                expected << task->id.value;
            QTRY_COMPARE(view.ids, expected);
            QCOMPARE(s.ids(), expected);
            // Every row shows what a search made now shows.
            SearchResultsModel fresh;
            fresh.setClock(&s.clock);
            fresh.setTodo(&s.store);
            fresh.setIncludeDone(includeDone);
            fresh.setQuery(query);
            QTRY_COMPARE(fresh.rowCount(), int(expected.size()));
            QStringList titles;
            for (int row = 0; row < fresh.rowCount(); ++row)
                titles << fresh.rowValue(row, QStringLiteral("title")).toString();
            QCOMPARE(view.titles, titles);
        }
    }

    // The rows that follow are appended below the first ones, which stay; a key whose results begin
    // as the rows shown finds them all at once and, the same, leaves the rows alone.
    void theRestOfTheResultsIsAppended()
    {
        Search s{QString()};
        s.results.setFirstPage(2);
        s.results.setQuery(QStringLiteral("e"));
        QCOMPARE(s.ids().size(), 2);
        QSignalSpy resets(&s.results, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&s.results, &QAbstractItemModel::rowsInserted);
        QTRY_VERIFY(s.ids().size() > 2);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        const QStringList whole = s.ids();
        s.results.setQuery(QStringLiteral("e "));
        QCOMPARE(s.ids(), whole);
        QCOMPARE(resets.count(), 0);
    }

    // A change of the store while the rest is being looked for shows every result at once, found
    // in the store as it is now; the earlier search's remaining turns add nothing.
    void aChangeWhileTheRestIsLookedForShowsEveryResult()
    {
        Search s{QString()};
        s.results.setFirstPage(2);
        s.results.setQuery(QStringLiteral("e"));
        QCOMPARE(s.ids().size(), 2);
        s.store.rename(*TaskCards::find(s.store, QStringLiteral("17")), QStringLiteral("Eggs"));
        Search fresh(QStringLiteral("e"));
        fresh.store.rename(*TaskCards::find(fresh.store, QStringLiteral("17")), QStringLiteral("Eggs"));
        QCOMPARE(s.ids(), fresh.ids());
        QVERIFY(s.ids().contains(QStringLiteral("17")));
        QTest::qWait(50);
        QCOMPARE(s.ids(), fresh.ids());
    }

    // The texts folded ahead, while the window is idle, are those a keystroke would fold: after
    // edits, steps and a reload between, a search finds what the store's own search finds.
    void textsFoldedAheadFindWhatTheStoreFinds()
    {
        Search s{QString()};
        SearchResultsModel::prepare(&s.store);
        QTest::qWait(50);
        s.store.rename(*TaskCards::find(s.store, QStringLiteral("5")), QStringLiteral("Lisbon visas"));
        test::syncAwait(s.store.loadSteps(*TaskCards::find(s.store, QStringLiteral("3"))));
        QTest::qWait(50);
        test::syncAwait(s.store.load());
        QTest::qWait(50);
        for (const char* query : {"lisb", "airl", "book", "o", "visas"}) {
            s.results.setQuery(QString::fromLatin1(query));
            QStringList expected;
            for (const TodoTask* task : s.store.searchRefs(QString::fromLatin1(query), false))
                expected << task->id.value;
            QVERIFY(!expected.isEmpty());
            QCOMPARE(s.ids(), expected);
        }
    }

    void aToDoRenamedIntoTheResultsIsFound()
    {
        Search s(QStringLiteral("lisb"));
        QCOMPARE(s.ids(), QStringList{"3"});
        s.store.rename(*TaskCards::find(s.store, QStringLiteral("5")), QStringLiteral("Lisbon visas"));
        QCOMPARE(s.ids(), (QStringList{"3", "5"}));
        s.results.setQuery(QStringLiteral("lisbo"));
        QCOMPARE(s.ids(), (QStringList{"3", "5"}));
    }

    void aRenamedToDoMatchesOrNotAtTheNextKeystroke()
    {
        // The texts a search compares are folded once and kept: a title changed since must be
        // what the next keystroke reads, also when it keeps its length.
        Search s(QStringLiteral("lisbo"));
        QCOMPARE(s.ids(), QStringList{"3"});
        s.store.rename(*TaskCards::find(s.store, QStringLiteral("3")),
                       QStringLiteral("Book flights for the Odense offsite"));
        s.results.setQuery(QStringLiteral("lisb"));
        QCOMPARE(s.ids(), QStringList{});
        s.results.setQuery(QStringLiteral("odens"));
        QCOMPARE(s.ids(), QStringList{"3"});
        s.store.setNotes(*TaskCards::find(s.store, QStringLiteral("5")), QStringLiteral("Ask Odense office"));
        s.results.setQuery(QStringLiteral("odense"));
        QCOMPARE(s.ids(), (QStringList{"3", "5"}));
        s.store.setNotes(*TaskCards::find(s.store, QStringLiteral("5")), QStringLiteral("Ask Aarhus office"));
        s.results.setQuery(QStringLiteral("odens"));
        QCOMPARE(s.ids(), QStringList{"3"});
    }

    void aToDosStepsAreReadAgainWhenTheyChange()
    {
        // Steps change without a new revision of the to-dos; the kept texts must follow them.
        Search s(QStringLiteral("airlin"));
        QCOMPARE(s.ids(), QStringList{});
        test::syncAwait(s.store.loadSteps(*TaskCards::find(s.store, QStringLiteral("3"))));
        s.results.setQuery(QStringLiteral("airli"));
        QCOMPARE(s.ids(), QStringList{"3"});
        // A search page made later for the same store finds them as well.
        SearchResultsModel later;
        later.setTodo(&s.store);
        later.setQuery(QStringLiteral("airl"));
        QCOMPARE(later.rowCount(), 1);
    }

    void aCompletedToDoLeavesTheOthersFound()
    {
        // Completing a to-do moves the records after it: their kept texts move with them.
        Search s(QStringLiteral("o"));
        const QStringList before = s.ids();
        QVERIFY(before.size() > 3);
        const QString gone = before.front();
        s.store.complete(*TaskCards::find(s.store, gone));
        s.results.setQuery(QStringLiteral(" o"));
        QCOMPARE(s.ids(), before.mid(1));
    }

    void aChangedResultShowsTheChange()
    {
        Search s(QStringLiteral("lisbon"));
        QCOMPARE(s.value("3", "important").toBool(), false);
        QSignalSpy changes(&s.results, &QAbstractItemModel::dataChanged);
        s.store.setImportant(*TaskCards::find(s.store, QStringLiteral("3")), true);
        QCOMPARE(s.value("3", "important").toBool(), true);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.back().at(0).toModelIndex().row(), s.results.rowOf(QStringLiteral("3")));
    }

    // A page kept hidden between searches turns its model off: the rows stay as they were while
    // the store, the clock and the query move on. Turned on, another search starts as on a fresh
    // page (the completed ones left out, one rowsReplaced()): the rows become, by difference, those
    // of a fresh search over the store as it is then, with what each shows now, and the rows that
    // stay are not made again. "[rename id title]", "[delete id]" and "[a day later]" happen while
    // the rows are kept.
    void anotherSearchOverKeptRowsIsAFreshSearch_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("includeDone");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("query");
        QTest::newRow("the same search") << "e" << false << "" << "e";
        QTest::newRow("another search") << "o" << false << "" << "e";
        QTest::newRow("nothing found before") << "zzz" << false << "" << "e";
        QTest::newRow("nothing found now") << "e" << false << "" << "zzz";
        QTest::newRow("a result renamed") << "budget" << false << "[rename 2 Budget review with Lisbon]" << "budget";
        QTest::newRow("a result renamed out") << "e" << false << "[rename 2 Xyz]" << "e";
        QTest::newRow("a result deleted") << "e" << false << "[delete 2]" << "e";
        QTest::newRow("a day later") << "budget" << false << "[a day later]" << "budget";
        QTest::newRow("with the completed ones before") << "e" << true << "" << "e";
    }

    void anotherSearchOverKeptRowsIsAFreshSearch()
    {
        QFETCH(QString, kept);
        QFETCH(bool, includeDone);
        QFETCH(QString, meanwhile);
        QFETCH(QString, query);
        Search s(kept, includeDone);
        s.results.setFirstPage(2);
        QTest::qWait(20); // the rest of the results appended
        Follower view(s.results);
        const QStringList keptRows = view.ids;
        const QList<int> keptMade = view.made;

        Search fresh{QString()};
        fresh.results.setClock(&s.clock);
        s.results.setActive(false);
        const QStringList words = meanwhile.mid(1, meanwhile.size() - 2).split(QLatin1Char(' '));
        for (Search* search : {&s, &fresh}) {
            TodoStore& store = search->store;
            if (words.front() == QLatin1String("rename"))
                store.rename(*TaskCards::find(store, words[1]), words.mid(2).join(QLatin1Char(' ')));
            else if (words.front() == QLatin1String("delete"))
                store.remove(*TaskCards::find(store, words[1]));
        }
        if (meanwhile == QLatin1String("[a day later]"))
            s.clock.advance(std::chrono::hours(24));
        s.results.setQuery(query);
        QTest::qWait(20);
        QCOMPARE(view.ids, keptRows);
        QCOMPARE(s.ids(), keptRows);
        // A kept row of a to-do gone meanwhile reads as a blank row of the roles' types.
        for (const QString& id : keptRows) {
            QCOMPARE(s.value(id, "title").typeId(), QMetaType::QString);
            QCOMPARE(s.value(id, "completed").typeId(), QMetaType::Bool);
        }

        QSignalSpy replaced(&s.results, &SearchResultsModel::rowsReplaced);
        QSignalSpy resets(&s.results, &QAbstractItemModel::modelReset);
        s.results.setActive(true);
        fresh.results.setQuery(query);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(s.results.includeDone(), false);
        QCOMPARE(view.ids, s.ids());
        QCOMPARE(view.ids, fresh.ids().mid(0, view.ids.size()));
        QTRY_COMPARE(view.ids, fresh.ids());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(replaced.count(), 1);
        for (const QString& id : view.ids) {
            QCOMPARE(view.titles[view.ids.indexOf(id)], fresh.value(id, "title").toString());
            QCOMPARE(s.value(id, "meta"), fresh.value(id, "meta"));
            // The rows of the first page that stay keep what the view made for them (the rest is
            // appended again, as for any new page of results).
            if (const int at = keptRows.indexOf(id); at >= 0 && at < 2 && view.ids.indexOf(id) == at && id != words.value(1))
                QCOMPARE(view.madeOf(id), keptMade[at]);
        }
    }

    // A page built ahead, hidden, gets open to-dos as rows a couple at a time, each once, up to the
    // number asked for, and the first search takes their place as it takes a last search's; once
    // a search ran, or while the page is on, warming up adds nothing.
    void aPageBuiltAheadWarmsUpItsRows()
    {
        Search s{QString()};
        const TaskRefs& open = s.store.activeRefs();
        QVERIFY(open.size() >= 6);
        s.results.warmUp(5);
        QCOMPARE(s.results.rowCount(), 0); // on: nothing
        s.results.setActive(false);
        Follower view(s.results);
        s.results.warmUp(5);
        QCOMPARE(view.ids.size(), 2); // a couple at once, the rest a frame later
        // The store changes between two slices: the rows stay distinct open to-dos.
        s.store.rename(*open[1], QStringLiteral("Renamed while warming"));
        QTRY_COMPARE(view.ids.size(), 5);
        QTest::qWait(60);
        QCOMPARE(view.ids.size(), 5);
        QCOMPARE(QSet<QString>(view.ids.begin(), view.ids.end()).size(), 5);
        for (const QString& id : view.ids)
            QVERIFY(s.store.record(id));

        Search fresh{QStringLiteral("e")};
        QSignalSpy replaced(&s.results, &SearchResultsModel::rowsReplaced);
        QSignalSpy resets(&s.results, &QAbstractItemModel::modelReset);
        s.results.setQuery(QStringLiteral("e"));
        s.results.setActive(true);
        QCOMPARE(replaced.count(), 1);
        QTRY_COMPARE(view.ids, fresh.ids());
        QCOMPARE(resets.count(), 0);

        s.results.setActive(false);
        const QStringList kept = view.ids;
        s.results.warmUp(kept.size() + 10);
        QTest::qWait(60);
        QCOMPARE(view.ids, kept); // the last search's rows are what the next one reuses
    }

    void resultsReadFollowTheClock()
    {
        // "Review the Q4 budget draft" is due tomorrow; a day later, a keystroke that keeps the
        // results shows what a fresh search shows then.
        Search s(QStringLiteral("budget"));
        const QVariantList before = s.value("2", "meta").toList();
        s.clock.advance(std::chrono::hours(24));
        s.results.setQuery(QStringLiteral("budget "));
        Search fresh(QStringLiteral("budget "));
        fresh.results.setClock(&s.clock);
        QCOMPARE(s.value("2", "meta"), fresh.value("2", "meta"));
        QVERIFY(s.value("2", "meta").toList() != before);
    }
};

VELTO_TEST_MAIN(tst_SearchResultsModel)
#include "tst_SearchResultsModel.moc"
