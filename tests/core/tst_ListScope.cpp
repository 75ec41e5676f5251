/*
 * Pins down the texts by which list scopes and sort orders are named and stored, and how such
 * texts are read back. Most slots work in pairs: a _data method fills a table, and QtTest runs the
 * slot of the same name once per row, which fetches its cells by column name. A scope has two
 * readers that must be kept apart: fromKey gives nothing for a text that is no key, while named
 * takes such a text as a list id. Reading a stored sort does not fail; pieces it does not know
 * fall back to manual order or to ascending. The slots share no state, so they can run in any
 * order.
 */
#include "support/TestEnv.h"

#include "core/scopes/ListScope.h"
#include "core/scopes/ListSort.h"

using namespace velto;

// Test table cells are stored by meta type, so a type used in addColumn and QFETCH must be known
// to Qt's meta type system.
Q_DECLARE_METATYPE(velto::ListScope)
Q_DECLARE_METATYPE(velto::ListSort)
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_ListScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<ListScope>("scope");
        QTest::addColumn<QString>("key");
        QTest::newRow("today") << ListScope::today() << "today";
        QTest::newRow("important") << ListScope::important() << "important";
        QTest::newRow("planned") << ListScope::planned() << "planned";
        QTest::newRow("all") << ListScope::all() << "all";
        QTest::newRow("completed") << ListScope::completed() << "completed";
        QTest::newRow("from e-mail") << ListScope::fromEmail() << "from-email";
        QTest::newRow("assigned") << ListScope::assigned() << "assigned";
        QTest::newRow("inbox") << ListScope::inbox() << "inbox";
        // The id is appended to the "list-" prefix as it stands, so id "7" gives the key "list-7".
        QTest::newRow("list 7") << ListScope::list(QStringLiteral("7")) << "list-7";
        // The outer spaces, the capital and the slash must all survive. If key() trimmed or
        // lowercased the id, fromKey would give back a different list and the last check in keys()
        // would fail.
        QTest::newRow("list id kept unchanged") << ListScope::list(QStringLiteral(" A/b ")) << "list- A/b ";
    }

    void keys()
    {
        QFETCH(ListScope, scope);
        QFETCH(QString, key);
        QCOMPARE(scope.key(), key);
        // id() and key() must give the same text, for user lists too: list 7 has the id "list-7"
        // here, not "7".
        QCOMPARE(scope.id(), key);
        // Every key reads back as the same scope.
        QCOMPARE(ListScope::fromKey(key), std::optional<ListScope>(scope));
    }

    void fromKeyRejectsForeignTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "";
        QTest::newRow("capitals") << "Today";
        QTest::newRow("spaces") << " today";
        // The prefix is there but nothing follows it, and a list with an empty id is not accepted.
        QTest::newRow("list without id") << "list-";
        // The text is the name of the factory method; the key of that scope is "from-email".
        QTest::newRow("case name instead of key") << "fromEmail";
        // fromKey wants the "list-" prefix. The same "42" is accepted by named, which reads it as
        // a list id.
        QTest::newRow("bare id") << "42";
    }

    void fromKeyRejectsForeignTexts()
    {
        QFETCH(QString, key);
        QCOMPARE(ListScope::fromKey(key), std::nullopt);
    }

    void named_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ListScope>("scope");
        QTest::newRow("smart list") << "from-email" << ListScope::fromEmail();
        QTest::newRow("inbox") << "inbox" << ListScope::inbox();
        QTest::newRow("a list id") << "42" << ListScope::list(QStringLiteral("42"));
        // A deep link names a list by its id; a "list-" prefix is part of that id.
        QTest::newRow("a key is taken as an id") << "list-42" << ListScope::list(QStringLiteral("list-42"));
        // Smart list names are matched with regard to case, so "Today" misses "today" and ends up
        // as a list id. fromKey refuses the same text.
        QTest::newRow("capitals make it an id") << "Today" << ListScope::list(QStringLiteral("Today"));
    }

    void named()
    {
        QFETCH(QString, name);
        QFETCH(ListScope, scope);
        QCOMPARE(ListScope::named(name), scope);
    }

    void equalityAndHash()
    {
        const ListScope a = ListScope::list(QStringLiteral("7"));
        const ListScope b = ListScope::list(QStringLiteral("7"));
        QCOMPARE(a, b);
        // Equal scopes must hash alike, or the QSet below could hold both a and b.
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(a != ListScope::list(QStringLiteral("8")));
        // A list whose id reads like a smart list's key is still a list.
        QVERIFY(ListScope::list(QStringLiteral("today")) != ListScope::today());
        // A smart list has no list id at all, which is different from having an empty one.
        QCOMPARE(ListScope::today().listID(), std::nullopt);

        // Four scopes go in. The equal a and b fall together, while Today and the list with the id
        // "today" stay apart, so three remain.
        QSet<ListScope> set{ListScope::today(), ListScope::list(QStringLiteral("today")), a, b};
        QCOMPARE(set.size(), 3);
    }

    void tables()
    {
        QStringList builtIn;
        for (const ListScope& scope : ListScope::builtIn())
            builtIn.append(scope.key());
        // Comparing string lists checks the order as well as the members, so moving an entry in
        // the table fails here.
        QCOMPARE(builtIn, QStringList({"today", "important", "planned", "assigned", "all", "completed",
                                       "from-email", "inbox"}));
        QStringList hideable;
        for (const ListScope& scope : ListScope::hideable())
            hideable.append(scope.key());
        // These are the built-in scopes in the same order without "today" and "inbox", the two
        // that cannot be hidden.
        QCOMPARE(hideable,
                 QStringList({"important", "planned", "assigned", "all", "completed", "from-email"}));
    }

    void sortFromStored_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<ListSort>("sort");
        using K = ListSort::Key;
        // Wraps the literal in an optional, since a cell must have exactly the type of its column.
        // It also keeps an empty text apart from a missing one, which are separate rows below.
        const auto text = [](const char* t) { return std::optional<QString>(QString::fromLatin1(t)); };
        QTest::newRow("nothing") << std::optional<QString>() << ListSort{K::manual, true};
        QTest::newRow("empty") << text("") << ListSort{K::manual, true};
        QTest::newRow("key alone") << text("dueDate") << ListSort{K::dueDate, true};
        QTest::newRow("descending") << text("dueDate:desc") << ListSort{K::dueDate, false};
        // Splitting gives "dueDate", "" and "desc". With the empty piece dropped, "desc" moves up
        // to second place and counts as the direction; if it were kept, the direction would be ""
        // and the sort ascending.
        QTest::newRow("empty pieces dropped") << text("dueDate::desc") << ListSort{K::dueDate, false};
        QTest::newRow("DESC is not desc") << text("dueDate:DESC") << ListSort{K::dueDate, true};
        // Key and direction are judged separately: the unknown key becomes manual, yet "desc"
        // still makes the sort descending.
        QTest::newRow("unknown key, direction kept") << text("bogus:desc") << ListSort{K::manual, false};
        // Once the empty piece before the colon is dropped, "desc" is the first piece and so is
        // taken as the key. No key has that name, which gives manual, and no direction is left,
        // which gives ascending.
        QTest::newRow("no key before the colon") << text(":desc") << ListSort{K::manual, true};
        QTest::newRow("extra pieces ignored") << text("created:desc:x") << ListSort{K::created, false};
        QTest::newRow("asc") << text("alphabetical:asc") << ListSort{K::alphabetical, true};
        QTest::newRow("any other direction is ascending")
            << text("created:down") << ListSort{K::created, true};
        // Raw key names are matched with regard to case, so "DueDate" is as unknown as "bogus" and
        // only the direction is kept.
        QTest::newRow("key in capitals") << text("DueDate:desc") << ListSort{K::manual, false};
    }

    void sortFromStored()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(ListSort, sort);
        QCOMPARE(ListSort::fromStored(stored), sort);
    }

    void sortStoredRoundTrip()
    {
        QStringList raw;
        for (const ListSort::Key key : ListSort::allKeys()) {
            raw.append(ListSort::rawValue(key));
            // Six keys in two directions make twelve sorts, each of which must come back unchanged
            // from its stored text.
            for (const bool ascending : {true, false}) {
                const ListSort sort{key, ascending};
                QCOMPARE(ListSort::fromStored(sort.stored()), sort);
            }
            QCOMPARE(ListSort::keyFromRawValue(ListSort::rawValue(key)), std::optional<ListSort::Key>(key));
        }
        // Stored sorts contain these raw names. If one were renamed, sorts saved under the old
        // name would read as manual, like the "bogus" row above.
        QCOMPARE(raw,
                 QStringList({"manual", "importance", "dueDate", "addedToToday", "alphabetical", "created"}));
        // The outer parentheses keep the preprocessor from splitting the macro arguments at the
        // comma inside the braces.
        QCOMPARE((ListSort{ListSort::Key::manual, true}.stored()), QStringLiteral("manual:asc"));
        QCOMPARE((ListSort{ListSort::Key::dueDate, false}.stored()), QStringLiteral("dueDate:desc"));
    }

    void sortLabels()
    {
        QStringList labels;
        for (const ListSort::Key key : ListSort::allKeys())
            labels.append(ListSort::label(key));
        // Labels stand in the order of allKeys(), so each one lines up with the raw name at the
        // same position in sortStoredRoundTrip.
        QCOMPARE(labels, QStringList({"My order", "Importance", "Due date", "Added to Today",
                                      "Alphabetically", "Creation date"}));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included after
// it.
VELTO_TEST_MAIN(tst_ListScope)
#include "tst_ListScope.moc"
