// ctest-labels: unit
// The search's kept folded texts must find exactly what the search finds in the records' texts.
#include "support/TestEnv.h"

#include "core/scopes/ScopeRules.h"
#include "core/scopes/SearchTexts.h"

using namespace velto;

namespace {

TodoTask taskWith(const QString& title, const std::optional<QString>& notes = std::nullopt)
{
    TodoTask task;
    task.id = FlexibleID(QStringLiteral("1"));
    task.title = title;
    task.notes = notes;
    return task;
}

} // namespace

class tst_SearchTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesAsTheRecordsTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        const auto row = [](const char* name, const QString& title, const QString& notes, const QString& step,
                            const QString& query,
                            bool found) { QTest::newRow(name) << title << notes << step << query << found; };
        row("title, letter case", "Plan the trip", "", "", "PLAN", true);
        row("notes", "Trip", "bring the plants", "", "plant", true);
        row("a step", "Trip", "", "Compare two airlines", "airl", true);
        row("not across title and notes", "Trip end", "start here", "", "end start", false);
        row("not across notes and a step", "Trip", "ends", "starts", "ends starts", false);
        row("the title trimmed", "  Trip  ", "", "", "trip  ", true);
        row("a composed and a decomposed letter", QStringLiteral("Caf\u00e9"), "", "",
            QStringLiteral("cafe\u0301"), true);
        row("final sigma", QStringLiteral("\u039f\u0394\u039f\u03a3"), "", "", QStringLiteral("\u03bf\u03c2"),
            true);
        row("sharp s is not ss", QStringLiteral("Stra\u00dfe"), "", "", "strasse", false);
        row("sharp s and capital sharp s", QStringLiteral("STRA\u1e9eE"), "", "",
            QStringLiteral("stra\u00dfe"), true);
        row("Kelvin sign", QStringLiteral("10 \u212a"), "", "", "10 k", true);
        row("dotted capital I", QStringLiteral("\u0130stanbul"), "", "", "istanbul", false);
        row("dotless i", QStringLiteral("\u0131zmir"), "", "", "izmir", false);
        row("beyond the basic plane", QStringLiteral("\U00010400 note"), "", "", QStringLiteral("\U00010428"),
            true);
        row("an emoji", QStringLiteral("Trip \U0001F680 soon"), "", "", QStringLiteral("\U0001F680 S"), true);
        row("accents count", QStringLiteral("R\u00e9sum\u00e9"), "", "", "resume", false);
        row("a query with a zero character", "Trip", "", "", QStringLiteral("a\u0000b"), false);
        row("a lone surrogate in the title", QStringLiteral("Trip ") + QChar(0xD800), "", "", "?", false);
        row("a lone surrogate, the rest found", QStringLiteral("Trip ") + QChar(0xD800), "", "", "trip",
            true);
    }

    void matchesAsTheRecordsTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, notes);
        QFETCH(QString, step);
        QFETCH(QString, query);
        QFETCH(bool, found);
        const TodoTask task = taskWith(title, notes.isEmpty() ? std::nullopt : std::optional<QString>(notes));
        std::vector<TaskStep> steps;
        if (!step.isEmpty())
            steps.push_back(TaskStep{FlexibleID(QStringLiteral("s")), step, std::nullopt, std::nullopt});
        ScopeRules::SearchSources plain;
        plain.stepsOf = [&](const FlexibleID&) { return steps.empty() ? nullptr : &steps; };
        ScopeRules::SearchTexts texts;
        texts.follow(std::span<const TodoTask>(&task, 1), 1);
        ScopeRules::SearchSources kept = plain;
        kept.texts = &texts;
        QCOMPARE(ScopeRules::TaskMatcher(query, plain).matches(task), found);
        // Twice: folded, then read as kept.
        QCOMPARE(ScopeRules::TaskMatcher(query, kept).matches(task), found);
        QCOMPARE(ScopeRules::TaskMatcher(query, kept).matches(task), found);
    }

    void foldsEachLetterAsTheCaseBlindComparison()
    {
        // Every code point folds to one of the same length that the case-blind comparison takes
        // for the same letter, and its upper, lower and title case fold to the same.
        for (char32_t code = 1; code <= 0x10FFFF; ++code) {
            if (QChar::isSurrogate(code) || QChar::category(code) == QChar::Other_NotAssigned)
                continue;
            const QString letter = QString::fromUcs4(&code, 1);
            const QString folded = ScopeRules::searchFolded(letter);
            if (folded.normalized(QString::NormalizationForm_C) != folded ||
                letter.normalized(QString::NormalizationForm_C) != letter)
                continue; // letters that normalise to others are compared through their normal form
            QCOMPARE(folded.size(), letter.size());
            QVERIFY2(letter.compare(folded, Qt::CaseInsensitive) == 0, qPrintable(QString::number(code, 16)));
            for (const char32_t other :
                 {QChar::toUpper(code), QChar::toLower(code), QChar::toTitleCase(code)}) {
                const QString otherLetter = QString::fromUcs4(&other, 1);
                if (otherLetter.normalized(QString::NormalizationForm_C) != otherLetter)
                    continue;
                QCOMPARE(letter.contains(otherLetter, Qt::CaseInsensitive),
                         ScopeRules::searchFolded(otherLetter) == folded);
            }
        }
    }

    void aChangedTextIsFoldedAgain()
    {
        // Same length, another text: the kept fold must not be taken for it.
        std::vector<TodoTask> records{taskWith(QStringLiteral("Plan")), taskWith(QStringLiteral("Walk"))};
        ScopeRules::SearchTexts texts;
        ScopeRules::SearchSources sources;
        sources.texts = &texts;
        texts.follow(records, 1);
        QVERIFY(ScopeRules::TaskMatcher(QStringLiteral("plan"), sources).matches(records[0]));
        records[0].title = QStringLiteral("Flan");
        texts.follow(records, 2);
        QVERIFY(!ScopeRules::TaskMatcher(QStringLiteral("plan"), sources).matches(records[0]));
        QVERIFY(ScopeRules::TaskMatcher(QStringLiteral("flan"), sources).matches(records[0]));
        // The first record goes: the second's texts move with it.
        records.erase(records.begin());
        texts.follow(records, 3);
        QVERIFY(ScopeRules::TaskMatcher(QStringLiteral("walk"), sources).matches(records[0]));
        QVERIFY(!ScopeRules::TaskMatcher(QStringLiteral("flan"), sources).matches(records[0]));
    }

    // A refresh hands over a new block of records: each record's texts follow it by its id, in
    // place when the ids stand as they stood, carried from where they diverge otherwise.
    void keptTextsFollowTheirRecordsIntoANewBlock_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::newRow("the same ids") << QStringList{"Plan", "Walk", "Swim", "Read"};
        QTest::newRow("the last gone") << QStringList{"Plan", "Walk", "Swim"};
        QTest::newRow("one gone between") << QStringList{"Plan", "Swim", "Read"};
        QTest::newRow("one new between") << QStringList{"Plan", "Walk", "Cook", "Swim", "Read"};
        QTest::newRow("one new first") << QStringList{"Cook", "Plan", "Walk", "Swim", "Read"};
        QTest::newRow("one new last") << QStringList{"Plan", "Walk", "Swim", "Read", "Cook"};
    }

    void keptTextsFollowTheirRecordsIntoANewBlock()
    {
        QFETCH(QStringList, after);
        const auto recordsOf = [](const QStringList& titles) {
            std::vector<TodoTask> records;
            for (const QString& title : titles) {
                TodoTask task = taskWith(title);
                task.id = FlexibleID(title);
                records.push_back(std::move(task));
            }
            return records;
        };
        ScopeRules::SearchTexts texts;
        ScopeRules::SearchSources sources;
        sources.texts = &texts;
        const std::vector<TodoTask> before = recordsOf({"Plan", "Walk", "Swim", "Read"});
        texts.follow(before, 1);
        for (const TodoTask& task : before)
            QVERIFY(texts.of(task, {}));

        const std::vector<TodoTask> records = recordsOf(after);
        texts.follow(records, 2);
        for (const TodoTask& task : records) {
            for (const QString& title : after) {
                const bool found = ScopeRules::TaskMatcher(title.toLower(), sources).matches(task);
                QCOMPARE(found, title == task.title);
            }
        }
    }

    // A change that names its records has only theirs checked again; the store names every
    // record it changes, so a record left out keeps its texts. A change that was not told (a
    // revision skipped, other records) has every record checked again.
    void onlyTheNamedRecordsAreCheckedAgain()
    {
        std::vector<TodoTask> records{taskWith(QStringLiteral("Plan")), taskWith(QStringLiteral("Walk")),
                                      taskWith(QStringLiteral("Swim"))};
        ScopeRules::SearchTexts texts;
        ScopeRules::SearchSources sources;
        sources.texts = &texts;
        const auto finds = [&](const char* query, const TodoTask& task) {
            return ScopeRules::TaskMatcher(QString::fromLatin1(query), sources).matches(task);
        };
        texts.follow(records, 1);
        QVERIFY(finds("plan", records[0]) && finds("walk", records[1]) && finds("swim", records[2]));

        records[0].title = QStringLiteral("Flan");
        records[2].title = QStringLiteral("Slim");
        const TodoTask* named[] = {&records[0]};
        texts.edited(records, named, 2);
        texts.follow(records, 2);
        QVERIFY(finds("flan", records[0]));
        QVERIFY(!finds("plan", records[0]));
        QVERIFY(finds("swim", records[2])); // not named: not read again

        // Told of revision 4 after 2: revision 3 was missed, so everything is read again.
        const TodoTask* other[] = {&records[1]};
        texts.edited(records, other, 4);
        texts.follow(records, 4);
        QVERIFY(finds("slim", records[2]));
        QVERIFY(finds("walk", records[1]));

        // Records of another block: the next follow() carries the texts over and reads all again.
        std::vector<TodoTask> moved = records;
        moved[1].title = QStringLiteral("Talk");
        const TodoTask* inMoved[] = {&moved[1]};
        texts.edited(moved, inMoved, 5);
        texts.follow(moved, 5);
        QVERIFY(finds("talk", moved[1]));
        QVERIFY(finds("flan", moved[0]));
    }
};

VELTO_TEST_MAIN(tst_SearchTexts)
#include "tst_SearchTexts.moc"
