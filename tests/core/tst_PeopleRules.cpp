// ctest-labels: unit
#include "support/TestEnv.h"

#include "core/people/PeopleRules.h"

#include <QUrlQuery>

using namespace velto;

namespace {

// Makes one person per id and keeps the order given. That order is the team order which
// membersToSend is expected to follow.
std::vector<Person> people(const QStringList& ids)
{
    std::vector<Person> out;
    for (const QString& id : ids)
        out.push_back(Person{FlexibleID(id), QStringLiteral("Person ") + id, std::nullopt, true});
    return out;
}

} // namespace

class tst_PeopleRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rule in these rows is the first character of each of the first two words, in capitals:
    // "ann marie lee" gives "AM" and the third word is ignored.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << QStringLiteral("ann marie lee") << QStringLiteral("AM");
        // Leading spaces and runs of spaces make no empty words; otherwise the first "word" here
        // would have no initial to give.
        QTest::newRow("extra spaces") << QStringLiteral("  ann   marie  lee  ") << QStringLiteral("AM");
        QTest::newRow("one word") << QStringLiteral("ann") << QStringLiteral("A");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
        // Words are split at spaces alone, so this is one word and gives one initial.
        QTest::newRow("a tab does not split") << QStringLiteral("ann\tlee") << QStringLiteral("A");
        // The first letter is "e" followed by a combining accent, two code units that read as one
        // character. Taking a single QChar would lose the accent.
        QTest::newRow("accented, decomposed")
            << QStringLiteral("e\u0301lodie durand") << QStringLiteral("E\u0301D");
        // The hand and its skin tone take two UTF-16 units each, so the first initial is four
        // units long and must not be cut.
        QTest::newRow("emoji with skin tone")
            << QStringLiteral("\U0001F44B\U0001F3FD hello") << QStringLiteral("\U0001F44B\U0001F3FDH");
        // Three emoji held together by two zero-width joiners form one character of eight UTF-16
        // units.
        QTest::newRow("family emoji kept whole")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 home")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467H");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PeopleRules::initials(name), expected);
    }

    void membersToSend_data()
    {
        QTest::addColumn<QStringList>("team");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("expected");
        // The list had C and X; A was turned on. X is no connected person: kept, after the team.
        QTest::newRow("team order, outsider kept")
            << QStringList{"A", "B", "C"} << QStringList{"C", "X", "A"} << QStringList{"A", "C", "X"};
        // An empty choice sends an empty list; it does not fall back to the whole team.
        QTest::newRow("last switch off") << QStringList{"A", "B"} << QStringList{} << QStringList{};
        QTest::newRow("only outsiders left")
            << QStringList{"A", "B", "C"} << QStringList{"X", "Y"} << QStringList{"X", "Y"};
        QTest::newRow("nobody connected") << QStringList{} << QStringList{"X"} << QStringList{"X"};
        // Repeats are dropped in both groups: A comes once from the team, and X once from the
        // outsiders.
        QTest::newRow("each id once")
            << QStringList{"A"} << QStringList{"A", "X", "A", "X"} << QStringList{"A", "X"};
        // "A" is not the team's "a", so it counts as an outsider and is sent as written.
        QTest::newRow("ids compared exactly") << QStringList{"a"} << QStringList{"A"} << QStringList{"A"};
    }
    void membersToSend()
    {
        QFETCH(QStringList, team);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, expected);
        QCOMPARE(PeopleRules::membersToSend(people(team), chosen), expected);
    }

    void shownLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("https") << QStringLiteral("https://todo.example.com/invite#abc") << true;
        QTest::newRow("http") << QStringLiteral("http://todo.example.com/invite#abc") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        // The scheme is right but there is no host between the slashes, and that alone is enough
        // to hide the link.
        QTest::newRow("no host") << QStringLiteral("https:///invite") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void shownLink()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        const auto text = PeopleRules::shownLink(QUrl(address));
        QCOMPARE(text.has_value(), shown);
        // The text is only there to compare when the link is shown. It must equal the address
        // exactly, fragment included.
        if (shown)
            QCOMPARE(*text, address);
    }

    // A link with "&", "#" and "?" arrives whole in the draft's body, and nothing else is added.
    void mailDraftCarriesTheWholeLink()
    {
        // The link holds "&cc=" on purpose. Left unescaped in a mailto query, it would end the
        // body and start a field of its own.
        const QString link =
            QStringLiteral("https://todo.example.com/invite?a=1&cc=evil@example.com#code-123");
        const QString message = QStringLiteral("Work with me. Open this link & accept?");
        const QUrl draft = PeopleRules::mailDraft(link, message);
        QVERIFY(draft.isValid());
        QCOMPARE(draft.scheme(), QStringLiteral("mailto"));
        // The path of a mailto URL holds the recipients, so an empty one leaves the address for
        // the person to fill in.
        QVERIFY(draft.path().isEmpty());
        // A bare "#" from the link would begin a fragment here and cut the body short.
        QVERIFY(!draft.hasFragment());
        const QUrlQuery query(draft);
        QCOMPARE(query.queryItems().size(), 1);
        // The escapes are decoded fully, so the body can be compared with the plain text: message,
        // empty line, link.
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 message + QStringLiteral("\n\n") + link);
        // The encoded bytes are checked as well, since the characters "&" and "#" of the link must
        // stand there as percent escapes.
        const QByteArray encoded = draft.toEncoded();
        QVERIFY(!encoded.contains("&cc="));
        QVERIFY(!encoded.contains('#'));
    }
};

VELTO_TEST_MAIN(tst_PeopleRules)
#include "tst_PeopleRules.moc"
