/*
 * Checks the plain values that TaskRows derives for a to-do's row: its trimmed title, its category
 * chips, the sentence a screen reader hears and the audience line. Three of the four tests are
 * table-driven: Qt Test calls the slot whose name ends in _data first, then runs the test once for
 * each row added there. The inputs are built in memory by two small helpers, so no view or window
 * is involved, and nothing is shared between tests.
 */
#include "support/TestEnv.h"

#include "core/model/Audience.h"
#include "features/common/TaskRows.h"

// QTest::addColumn and QFETCH go through Qt's meta-type system. The macro specialises a template
// in the global namespace, so it stands outside the anonymous namespace and spells out the full
// type name.
Q_DECLARE_METATYPE(velto::Audience)

using namespace velto;

Q_DECLARE_METATYPE(velto::TaskRows::Content)

namespace {

// The texts are read as UTF-8. Leaving out spoken gives a piece with an empty label, as for one
// whose visible text already says everything.
MetaPiece piece(MetaPiece::Kind kind, const char* text, ThemeColor color, const char* spoken = "")
{
    MetaPiece p;
    p.kind = kind;
    p.text = QString::fromUtf8(text);
    p.color = color;
    p.spoken = QString::fromUtf8(spoken);
    return p;
}

// The id and name are read as Latin-1, so keep them to ASCII. A std::nullopt colour means the
// category has none, which is a different input from a string that is no colour.
TaskCategory category(const char* id, const char* name, std::optional<QString> color)
{
    return TaskCategory{FlexibleID(QString::fromLatin1(id)), QString::fromLatin1(name), std::move(color)};
}

} // namespace

class tst_TaskRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTitleIsTrimmed_data()
    {
        // The column holds an optional so that a title that was never set can be tested apart from
        // one that is only white space; both must come out as an empty string.
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing") << std::optional<QString>() << QString();
        QTest::newRow("spaces and line breaks only")
            << std::optional<QString>(QStringLiteral(" \n\t ")) << QString();
        QTest::newRow("around the text")
            << std::optional<QString>(QStringLiteral("\n Milk  ")) << QStringLiteral("Milk");
        QTest::newRow("markup stays text")
            << std::optional<QString>(QStringLiteral("<b>Milk</b>")) << QStringLiteral("<b>Milk</b>");
    }
    void theTitleIsTrimmed()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, shown);
        TodoTask task;
        task.title = title;
        QCOMPARE(TaskRows::title(task), shown);
    }

    void threeCategoriesAreShownAndTheRestCounted()
    {
        const std::vector<TaskCategory> categories{
            category("1", "Work", QStringLiteral("#3b6fb6")),
            category("2", "Family", QStringLiteral("not a colour")),
            category("3", "Errands", std::nullopt),
            category("4", "Later", QStringLiteral("#000000")),
            category("5", "Someday", QStringLiteral("#FFFFFF")),
        };
        // Five categories give four chips: the first three in order, then a chip for the remaining
        // 5 - 3 = 2, named "+2" and marked with more.
        const QVariantList chips = TaskRows::categoriesVariant(categories);
        QCOMPARE(chips.size(), 4);
        QCOMPARE(chips[0].toMap().value(QStringLiteral("color")).toString(), QStringLiteral("#3b6fb6"));
        // A colour that does not read is left to the view's gold.
        QCOMPARE(chips[1].toMap().value(QStringLiteral("color")).toString(), QString());
        // A missing colour ends up like an unreadable one, as an empty string, so a view has a
        // single case to handle.
        QCOMPARE(chips[2].toMap().value(QStringLiteral("color")).toString(), QString());
        QCOMPARE(chips[3].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("+2"));
        QVERIFY(chips[3].toMap().value(QStringLiteral("more")).toBool());

        // Exactly three is the boundary: all are shown and no "+0" chip follows.
        QCOMPARE(TaskRows::categoriesVariant({categories.begin(), categories.begin() + 3}).size(), 3);
        QVERIFY(TaskRows::categoriesVariant({}).isEmpty());
    }

    // What a screen reader says for a row: the title, then the meta line, then whether it is done;
    // what the row says by colour alone (a late due date's red) is said in words.
    void aRowIsSpokenInReadingOrder_data()
    {
        QTest::addColumn<TaskRows::Content>("content");
        QTest::addColumn<QString>("spoken");
        TaskRows::Content plain;
        plain.title = QStringLiteral("Buy milk");
        QTest::newRow("a title alone") << plain << QStringLiteral("Buy milk, Not done");

        TaskRows::Content done = plain;
        done.completed = true;
        QTest::newRow("done") << done << QStringLiteral("Buy milk, Done");

        // Copied from plain, not from done, so the sentence still ends in "Not done".
        TaskRows::Content rich = plain;
        rich.important = true;
        rich.meta = {piece(MetaPiece::Kind::list, "Groceries", ThemeColor::navySoft),
                     piece(MetaPiece::Kind::due, "Tomorrow 17:00", ThemeColor::goldDark),
                     piece(MetaPiece::Kind::note, "", ThemeColor::navySoft, "Has a note")};
        // The second category's name is only spaces. It must add nothing to the sentence, not even
        // a stray comma.
        rich.categories = {category("1", "Errands", std::nullopt), category("2", "  ", std::nullopt)};
        QTest::newRow("meta pieces, a symbol's label, categories")
            << rich << QStringLiteral("Buy milk, Important, Groceries, Tomorrow 17:00, Has a note, Errands, Not done");

        TaskRows::Content late = plain;
        // Only the red colour marks this due piece as late. The due piece above, in goldDark, is
        // read without the "Overdue: " prefix.
        late.meta = {piece(MetaPiece::Kind::due, "Monday 09:00", ThemeColor::red)};
        QTest::newRow("a late due date is said to be overdue")
            << late << QStringLiteral("Buy milk, Overdue: Monday 09:00, Not done");

        TaskRows::Content untitled;
        // This piece has neither text nor a spoken label and is skipped, while the missing title
        // is replaced by words, so the row never reads as silence.
        untitled.meta = {piece(MetaPiece::Kind::note, "", ThemeColor::navySoft, "")};
        QTest::newRow("no title, a piece with nothing to say")
            << untitled << QStringLiteral("Untitled to-do, Not done");
    }
    void aRowIsSpokenInReadingOrder()
    {
        QFETCH(TaskRows::Content, content);
        QFETCH(QString, spoken);
        QCOMPARE(TaskRows::spokenText(content), spoken);
    }

    void theAudienceLineHasASymbolPerAudience_data()
    {
        QTest::addColumn<Audience>("audience");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("color");
        QTest::newRow("you") << Audience::you(false) << "person.fill.checkmark"
                             << "green";
        QTest::newRow("you, copied") << Audience::you(true) << "person.fill.checkmark"
                                     << "green";
        QTest::newRow("someone else") << Audience::someoneElse(QStringLiteral("Ann")) << "person.2"
                                      << "navySoft";
        QTest::newRow("someone unnamed") << Audience::someoneElse(std::nullopt) << "person.2"
                                         << "navySoft";
        QTest::newRow("everyone") << Audience::everyone() << "person.3"
                                  << "navySoft";
        // An unknown audience yields an empty map; looking up a missing key gives an invalid
        // QVariant, whose string is empty, which is why both columns are empty here.
        QTest::newRow("unknown") << Audience::unknown() << ""
                                 << "";
    }
    void theAudienceLineHasASymbolPerAudience()
    {
        QFETCH(Audience, audience);
        QFETCH(QString, symbol);
        QFETCH(QString, color);
        const QVariantMap line = TaskRows::audienceVariant(audience);
        QCOMPARE(line.value(QStringLiteral("symbol")).toString(), symbol);
        QCOMPARE(line.value(QStringLiteral("color")).toString(), color);
        // The text is the audience's own; an unknown audience takes no space at all.
        QCOMPARE(line.isEmpty(), !audience.label().has_value());
        // The text is compared only where the audience has a label. Without one, the check above
        // has already required the whole map to be empty.
        if (const auto text = audience.label())
            QCOMPARE(line.value(QStringLiteral("text")).toString(), *text);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// here, after the class definition.
VELTO_TEST_MAIN(tst_TaskRows)
#include "tst_TaskRows.moc"
