// ctest-env: LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "ListFixtures.h"

#include "core/presentation/ListBackdrop.h"
#include "core/presentation/ScopeStyle.h"

using namespace velto;
using namespace velto::test;

// Checks how a page presents itself: its title, tint, symbol, icon and backdrop. Scopes are mostly
// written as keys and parsed with ListScope::fromKey, and the lists they refer to are looked up in
// a StoreDirectory, from a FakeStore or built by hand. The table tests read their columns by name,
// which is why ColorPair and the optional text are declared as metatypes here. The shared m_store
// is only read; the backdrop test changes a list and therefore makes a store of its own.
Q_DECLARE_METATYPE(velto::ColorPair)
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_ScopeStyle : public QObject {
    Q_OBJECT

    FakeStore m_store;

private Q_SLOTS:
    // One row per built-in page, then lists in their special cases. The literals in the text
    // columns become QString through Qt Test's own conversion of const char*.
    void looks_data()
    {
        QTest::addColumn<QString>("scopeKey");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ColorPair>("tint");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<std::optional<QString>>("emoji");

        const std::optional<QString> none;
        QTest::newRow("today") << "today"
                               << "Today" << colorPair(ThemeColor::gold) << "sun.max.fill" << none;
        QTest::newRow("important") << "important"
                                   << "Important" << colorPair(ThemeColor::red) << "star.fill" << none;
        // The first colour is for the light appearance and the second for the dark one.
        QTest::newRow("planned") << "planned"
                                 << "Planned" << ColorPair{0x1F8A8A, 0x4FB8B8} << "calendar" << none;
        QTest::newRow("all") << "all"
                             << "All" << colorPair(ThemeColor::navySoft) << "infinity" << none;
        QTest::newRow("completed") << "completed"
                                   << "Completed" << colorPair(ThemeColor::green) << "checkmark.circle.fill"
                                   << none;
        QTest::newRow("from email") << "from-email"
                                    << "From email" << ColorPair{0x3B6FB6, 0x7AA5E0} << "envelope.fill"
                                    << none;
        QTest::newRow("assigned") << "assigned"
                                  << "Assigned to me" << ColorPair{0x8E5BB5, 0xB48AD6} << "person.fill"
                                  << none;
        QTest::newRow("inbox") << "inbox"
                               << "Tasks" << colorPair(ThemeColor::navy) << "tray.fill" << none;
        // A key made of list- and an id names a list. The emoji is taken out of the name and
        // handed on separately, while the symbol stays list.bullet as for any list.
        QTest::newRow("list with emoji: name without it, emoji as icon, its colour")
            << "list-L1"
            << "Home" << ColorPair::same(0x1F8A8A) << "list.bullet" << text("🏠");
        QTest::newRow("list without colour")
            << "list-L2"
            << "Errands" << colorPair(ThemeColor::gold) << "list.bullet" << none;
        // A colour that can't be parsed ends in the same gold as a missing one.
        QTest::newRow("list with unreadable colour")
            << "list-L3"
            << "Bad" << colorPair(ThemeColor::gold) << "list.bullet" << none;
        // The lookup also reaches shared lists, and the # before the six hex digits is optional.
        QTest::newRow("shared list, colour without #")
            << "list-S1"
            << "Team" << ColorPair::same(0x3B6FB6) << "list.bullet" << none;
        // A list the store doesn't have still gets a full look, with List as its title, so a page
        // for it can be drawn.
        QTest::newRow("unknown list") << "list-L9"
                                      << "List" << colorPair(ThemeColor::gold) << "list.bullet" << none;
    }

    void looks()
    {
        QFETCH(QString, scopeKey);
        QFETCH(QString, title);
        QFETCH(ColorPair, tint);
        QFETCH(QString, symbol);
        QFETCH(std::optional<QString>, emoji);
        const auto scope = ListScope::fromKey(scopeKey);
        // QVERIFY leaves the test when the key can't be parsed, so the dereferences below are not
        // reached with an empty optional.
        QVERIFY(scope);
        const StoreDirectory directory = m_store.directory();
        QCOMPARE(ScopeStyle::title(*scope, directory), title);
        QCOMPARE(ScopeStyle::tint(*scope, directory), tint);
        QCOMPARE(ScopeStyle::symbol(*scope), symbol);
        // The outer parentheses keep the commas inside the braces from being read as extra macro
        // arguments.
        QCOMPARE(ScopeStyle::icon(*scope, directory), (ScopeStyle::Icon{symbol, emoji, tint}));
    }

    // A list has one colour for both appearances, while a built-in page such as Planned resolves
    // to a different one in each.
    void tintsOfListsIgnoreTheAppearance()
    {
        const ColorPair list = ScopeStyle::tint(ListScope::list(QStringLiteral("L1")), m_store.directory());
        QCOMPARE(list.resolve(ColorScheme::light), list.resolve(ColorScheme::dark));
        const ColorPair planned = ScopeStyle::tint(ListScope::planned(), m_store.directory());
        QCOMPARE(planned.resolve(ColorScheme::light), QColor(0x1F, 0x8A, 0x8A));
        QCOMPARE(planned.resolve(ColorScheme::dark), QColor(0x4F, 0xB8, 0xB8));
    }

    // The id X exists in both groups with a different name and colour, so title and tint each show
    // which group was searched first. Y is found only among the shared lists, which proves that
    // the search goes on to them.
    void ownListsBeforeSharedOnes()
    {
        const std::vector<TaskList> own{taskList("X", "Mine", QStringLiteral("#000001"))};
        const std::vector<TaskList> shared{taskList("X", "Theirs", QStringLiteral("#000002")),
                                           taskList("Y", "Only shared")};
        const StoreDirectory directory{own, shared, {}};
        QCOMPARE(ScopeStyle::title(ListScope::list(QStringLiteral("X")), directory), QStringLiteral("Mine"));
        // The text #000001 reads as the number 1; the shared list would have given 2.
        QCOMPARE(ScopeStyle::tint(ListScope::list(QStringLiteral("X")), directory), ColorPair::same(1));
        QCOMPARE(ScopeStyle::title(ListScope::list(QStringLiteral("Y")), directory),
                 QStringLiteral("Only shared"));
        // Ids are exact text.
        QCOMPARE(ScopeStyle::title(ListScope::list(QStringLiteral("x")), directory), QStringLiteral("List"));
    }

    // A backdrop needs three things: the feature switched on, a list the store knows, and a value
    // matching a known name exactly. Each failing row breaks one of them.
    void pageBackdrop_data()
    {
        QTest::addColumn<QString>("scopeKey");
        QTest::addColumn<std::optional<QString>>("background");
        QTest::addColumn<bool>("feature");
        QTest::addColumn<QString>("expected"); // raw value, empty for none

        const std::optional<QString> none;
        QTest::newRow("list with a background") << "list-L2" << text("ocean") << true << "ocean";
        QTest::newRow("feature off") << "list-L2" << text("ocean") << false << "";
        QTest::newRow("list without background") << "list-L2" << none << true << "";
        // Values are neither trimmed nor changed in case, so Sunrise and the one with a leading
        // space both give no backdrop.
        QTest::newRow("capitalised value") << "list-L2" << text("Sunrise") << true << "";
        QTest::newRow("leading space") << "list-L2" << text(" sunrise") << true << "";
        QTest::newRow("unknown word") << "list-L2" << text("meadow") << true << "";
        QTest::newRow("unknown list") << "list-L9" << text("ocean") << true << "";
        QTest::newRow("smart list") << "all" << text("ocean") << true << "";
    }

    void pageBackdrop()
    {
        QFETCH(QString, scopeKey);
        QFETCH(std::optional<QString>, background);
        QFETCH(bool, feature);
        QFETCH(QString, expected);
        // A fresh store for each row, so that the background set below can't reach the other tests
        // through m_store.
        FakeStore store;
        // This entry is the list that the list-L2 rows ask for. It carries the background in the
        // rows for other scopes too, which shows that it isn't picked up from the wrong list.
        store.lists[1].background = background;
        // Another feature is present in each row, so a set that is merely not empty must not
        // switch backdrops on.
        QSet<QString> features{QStringLiteral("reorder")};
        if (feature)
            features.insert(QStringLiteral("list_background"));
        // The namespace is spelled out because inside this method the plain name would find the
        // test method itself.
        const auto backdrop = velto::pageBackdrop(*ListScope::fromKey(scopeKey), store.directory(), features);
        // No backdrop becomes a null QString, which Qt treats as equal to the empty text in the
        // rows.
        QCOMPARE(backdrop ? rawValue(*backdrop) : QString(), expected);
    }
};

VELTO_TEST_MAIN(tst_ScopeStyle)
#include "tst_ScopeStyle.moc"
