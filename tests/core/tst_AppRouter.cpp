/*
 * Checks how link texts turn into navigation requests, how one request waits in a router until it
 * is taken, and how an invite code is picked out of free text. Where rows are used, a _data slot
 * fills a table of texts and the slot of the same base name runs once for each row. describe()
 * flattens an optional request into a short string, so that a table can state the expected
 * request, or none, as text. The tests share no router: links are parsed without one, and the test
 * of the waiting request makes its own.
 */
#include "support/TestEnv.h"

#include "core/router/AppRouter.h"
#include "core/router/DeepLink.h"
#include "core/router/InviteCode.h"

#include <QSignalSpy>

using namespace velto;

namespace {

// A request as text, so a table row can state it: "today", "todo:<id>", "people" or
// "people:<code>", "list:<scope key>" with "list-<id>" for a list. Empty for none.
QString describe(const std::optional<AppRouter::Request>& request)
{
    // Has to come before kind() is read through the pointer syntax. The null string returned here
    // equals the "" of the tables, because QString comparison does not tell null from empty.
    if (!request)
        return {};
    using Kind = AppRouter::Request::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a kind added later.
    switch (request->kind()) {
    case Kind::list:
        return QStringLiteral("list:") + request->scope()->key();
    case Kind::todo:
        return QStringLiteral("todo:") + *request->todoID();
    case Kind::people:
        // Unlike the two payloads above, the invite code may be missing. A refused code therefore
        // shows up as plain "people", not as an empty text.
        return request->invite() ? QStringLiteral("people:") + *request->invite() : QStringLiteral("people");
    case Kind::newTodo:
        return QStringLiteral("new");
    case Kind::search:
        return QStringLiteral("search");
    case Kind::today:
        return QStringLiteral("today");
    case Kind::upcoming:
        return QStringLiteral("upcoming");
    case Kind::promises:
        return QStringLiteral("promises");
    case Kind::importTodos:
        return QStringLiteral("import");
    }
    // Reached only when kind() has a value that no case covers. No row expects "?", so such a
    // value fails the comparison.
    return QStringLiteral("?");
}

// The shortest code that is accepted. It mixes letters, digits, underscore and hyphen, and
// left(15) of it gives a code that is too short by one.
const QString code16 = QStringLiteral("abcdefghij_-1234");   // 16 characters
// The longest code that is accepted; rows append one character to get the refused length of 65.
const QString code64 = QString(64, QLatin1Char('Z'));

} // namespace

// The class sits in a .cpp file, so the moc output for Q_OBJECT has to be included at the end of
// the file; without it the meta-object would be undefined when linking.
class tst_AppRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void links_data()
    {
        // Qt Test converts a plain literal streamed into a QString column, so literals and
        // concatenated strings can stand side by side in the rows.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");

        // Every host.
        QTest::newRow("new") << "veltotodo://new" << "new";
        QTest::newRow("search") << "veltotodo://search" << "search";
        QTest::newRow("today") << "veltotodo://today" << "today";
        QTest::newRow("upcoming") << "veltotodo://upcoming" << "upcoming";
        QTest::newRow("promises") << "veltotodo://promises" << "promises";
        QTest::newRow("todo with id") << "veltotodo://todo/42" << "todo:42";
        QTest::newRow("list smart key") << "veltotodo://list/important" << "list:important";
        QTest::newRow("invite with code") << "veltotodo://invite?code=" + code16 << "people:" + code16;
        // This has the same shape as the accepted invite link, so it is the host alone that leaves
        // it without a request.
        QTest::newRow("auth is not the router's") << "veltotodo://auth?ott=x" << "";
        QTest::newRow("unknown host") << "veltotodo://settings" << "";

        // Paths and queries of the hosts without payload are not read.
        QTest::newRow("today with path and query") << "veltotodo://today/x?y=1#z" << "today";

        // todo: the last path component; empty and "/" give nothing.
        QTest::newRow("todo without path") << "veltotodo://todo" << "";
        QTest::newRow("todo with slash only") << "veltotodo://todo/" << "";
        // Slashes alone hold no component that could serve as an id, however many there are.
        QTest::newRow("todo with slashes only") << "veltotodo://todo///" << "";
        QTest::newRow("todo trailing slash") << "veltotodo://todo/42/" << "todo:42";
        QTest::newRow("todo last of several") << "veltotodo://todo/a/b" << "todo:b";
        QTest::newRow("todo escaped id decoded") << "veltotodo://todo/a%20b" << "todo:a b";
        // The path is split before it is decoded: "a%2Fb" is one component and becomes "a/b".
        // Decoding first would split it and leave only "b".
        QTest::newRow("todo escaped slash stays in the id") << "veltotodo://todo/a%2Fb" << "todo:a/b";
        QTest::newRow("todo id keeps case") << "veltotodo://todo/AbC" << "todo:AbC";

        // list: smart keys exactly, anything else a list id unchanged.
        QTest::newRow("list from-email") << "veltotodo://list/from-email" << "list:from-email";
        QTest::newRow("list today is the list page") << "veltotodo://list/today" << "list:today";
        QTest::newRow("list id") << "veltotodo://list/17" << "list:list-17";
        // An id is not examined for a prefix it may already have, so the scope key puts "list-" in
        // front of "list-17" as it does for "17".
        QTest::newRow("list prefixed id kept whole") << "veltotodo://list/list-17" << "list:list-list-17";
        QTest::newRow("list key in capitals is an id") << "veltotodo://list/Important" << "list:list-Important";
        QTest::newRow("list without path: empty id") << "veltotodo://list" << "list:list-";
        QTest::newRow("list slash only") << "veltotodo://list/" << "list:list-/";

        // invite: always the people sheet; the code only when usable.
        QTest::newRow("invite without query") << "veltotodo://invite" << "people";
        QTest::newRow("invite without code item") << "veltotodo://invite?x=1" << "people";
        QTest::newRow("invite code without value") << "veltotodo://invite?code" << "people";
        // A code that fails the check is dropped, but the request for the people sheet remains.
        QTest::newRow("invite code 15") << "veltotodo://invite?code=" + code16.left(15) << "people";
        QTest::newRow("invite code 64") << "veltotodo://invite?code=" + code64 << "people:" + code64;
        QTest::newRow("invite code 65") << "veltotodo://invite?code=" + code64 + "Z" << "people";
        // Fifteen good characters and "!" make 16, so the length is fine and only the character
        // can cause the refusal.
        QTest::newRow("invite code bad char") << "veltotodo://invite?code=" + code16.left(15) + "!" << "people";
        // Both codes are usable, so the result shows which one is picked. Free text follows the
        // opposite rule: in inviteCode_data() the last "code=" wins.
        QTest::newRow("invite first code wins")
            << "veltotodo://invite?code=" + code16 + "&code=" + code64 << "people:" + code16;
        QTest::newRow("invite code name is exact") << "veltotodo://invite?Code=" + code16 << "people";

        // Scheme and host compare exactly; QUrl would lowercase both.
        QTest::newRow("scheme in capitals") << "VELTOTODO://today" << "";
        QTest::newRow("scheme mixed case") << "VeltoTodo://today" << "";
        QTest::newRow("host in capitals") << "veltotodo://TODAY" << "";
        QTest::newRow("other scheme") << "https://today" << "";
        // Guards against a mere prefix test, which would accept this scheme.
        QTest::newRow("similar scheme") << "veltotodox://today" << "";
        // Without "//" there is no authority, so "today" is a path and not a host.
        QTest::newRow("no host") << "veltotodo:today" << "";
        QTest::newRow("empty host") << "veltotodo:///today" << "";

        // Junk QUrl would tolerate.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no scheme") << "//today" << "";
        QTest::newRow("leading space") << " veltotodo://today" << "";
        QTest::newRow("trailing newline") << "veltotodo://today\n" << "";
        QTest::newRow("space in path") << "veltotodo://todo/a b" << "";
        // The \x escape takes in every hex digit that follows it, so a letter from a to f added
        // after it would change the character.
        QTest::newRow("control char") << QStringLiteral("veltotodo://todo/a\x01") << "";
        QTest::newRow("non-ASCII") << QStringLiteral("veltotodo://todo/caf\u00e9") << "";
        QTest::newRow("user in authority") << "veltotodo://me@today" << "";
        QTest::newRow("port in authority") << "veltotodo://today:80" << "";
        QTest::newRow("bad escape") << "veltotodo://todo/%zz" << "";
        QTest::newRow("truncated escape") << "veltotodo://todo/%4" << "";
        // The escape is well formed, but the byte FF never occurs in UTF-8, so no id can be
        // decoded from it.
        QTest::newRow("escape not UTF-8") << "veltotodo://todo/%ff" << "";
        QTest::newRow("bracket in path") << "veltotodo://todo/[1]" << "";
        // A single fragment is accepted, as the row with "#z" shows; a second "#" may not appear
        // inside a fragment.
        QTest::newRow("second hash") << "veltotodo://today#a#b" << "";
        QTest::newRow("backslash") << "veltotodo://todo\\42" << "";
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(describe(AppRouter::request(link)), expected);
    }

    // The limit is inclusive: a link of exactly maxLength characters is accepted and one more
    // character refuses it.
    void lengthBound()
    {
        const QString head = QStringLiteral("veltotodo://todo/");
        // The head has 17 characters, so the id gets maxLength - 17 and the whole link lands
        // exactly on the limit.
        const QString fits = head + QString(DeepLink::maxLength - head.size(), QLatin1Char('a'));
        QCOMPARE(fits.size(), DeepLink::maxLength);
        QCOMPARE(describe(AppRouter::request(fits)), QStringLiteral("todo:") + fits.mid(head.size()));
        QVERIFY(!AppRouter::request(fits + QLatin1Char('a')));
        // The today host ignores its query, yet the link is refused, so the limit applies to the
        // whole text. The link has 18 + 100,000 characters, which assumes a maxLength below
        // 100,018.
        QVERIFY(!AppRouter::request(QStringLiteral("veltotodo://today?") + QString(100'000, QLatin1Char('x'))));
    }

    void deepLinkParts()
    {
        const auto link = DeepLink::parse(u"veltotodo://Host/p%41th/?a=1&b&=c&a=2&d=x%2By+z#frag");
        QVERIFY(link);
        QCOMPARE(link->scheme, QStringLiteral("veltotodo"));
        QCOMPARE(link->host, std::optional<QString>(QStringLiteral("Host")));
        // The stored path stays encoded and keeps its trailing slash. lastPathComponent() drops
        // that slash and decodes %41 to "A", which gives "pAth".
        QCOMPARE(link->path, QStringLiteral("/p%41th/"));
        QCOMPARE(link->lastPathComponent(), QStringLiteral("pAth"));
        QCOMPARE(link->queryValue(u"a"), std::optional<QString>(QStringLiteral("1")));
        // An item without "=" reads as no value, the same answer as for a name that does not occur
        // at all.
        QCOMPARE(link->queryValue(u"b"), std::nullopt);
        QCOMPARE(link->queryValue(u""), std::optional<QString>(QStringLiteral("c")));
        // Only percent escapes are decoded: %2B becomes "+", and the literal "+" stays a plus
        // instead of turning into a space.
        QCOMPARE(link->queryValue(u"d"), std::optional<QString>(QStringLiteral("x+y+z")));
        QCOMPARE(link->queryValue(u"missing"), std::nullopt);
    }

    void pendingLifecycle()
    {
        AppRouter router;
        // The spy has to exist before the first open(), since the counts below add up over the
        // whole test.
        QSignalSpy changed(&router, &AppRouter::pendingChanged);

        router.open(QStringLiteral("veltotodo://today"));
        QCOMPARE(describe(router.pending()), QStringLiteral("today"));
        QVERIFY(router.hasPending());

        // Unrecognised links leave the pending request alone.
        router.open(QStringLiteral("veltotodo://TODAY"));
        router.open(QStringLiteral("https://example.com"));
        QCOMPARE(describe(router.pending()), QStringLiteral("today"));
        QCOMPARE(changed.count(), 1);

        // A later request replaces one not yet carried out.
        router.open(QStringLiteral("veltotodo://todo/9"));
        QCOMPARE(describe(router.pending()), QStringLiteral("todo:9"));

        const auto taken = router.takePending();
        QCOMPARE(describe(taken), QStringLiteral("todo:9"));
        QVERIFY(!router.hasPending());
        QCOMPARE(changed.count(), 3);

        // The same request twice in a row is announced twice.
        router.setPending(AppRouter::Request::people());
        router.setPending(AppRouter::Request::people());
        QCOMPARE(changed.count(), 5);
        // This take brings the count from five to six. The next one finds nothing waiting and
        // stays silent, so the count is still six at the end.
        QVERIFY(!router.takePending().value().invite());
        QVERIFY(!router.takePending());
        QCOMPARE(changed.count(), 6);
    }

    void requestEquality()
    {
        using R = AppRouter::Request;
        QCOMPARE(R::list(ListScope::today()), R::list(ListScope::today()));
        // Both carry the word today, but one is a list scope and the other a page of its own, so
        // the kind has to take part in the comparison.
        QVERIFY(!(R::list(ListScope::today()) == R::today()));
        QVERIFY(!(R::list(ListScope::list(QStringLiteral("1"))) == R::list(ListScope::list(QStringLiteral("2")))));
        QCOMPARE(R::todo(QStringLiteral("1")), R::todo(QStringLiteral("1")));
        // Ids compare as text, not as numbers.
        QVERIFY(!(R::todo(QStringLiteral("1")) == R::todo(QStringLiteral("01"))));
        QCOMPARE(R::people(), R::people(std::nullopt));
        QVERIFY(!(R::people() == R::people(QStringLiteral("x"))));
        QCOMPARE(R::people(QStringLiteral("x")), R::people(QStringLiteral("x")));
        QCOMPARE(R::importTodos(), R::importTodos());
        QVERIFY(!(R::search() == R::newTodo()));
    }

    void inviteCode_data()
    {
        // A QVariant column can hold a null, which keeps "no text at all" apart from a text that
        // is merely blank.
        QTest::addColumn<QVariant>("text"); // null: no text
        QTest::addColumn<QString>("code");  // empty: none

        QTest::newRow("none") << QVariant() << QString();
        QTest::newRow("blank") << QVariant(QStringLiteral(" \n\t ")) << QString();
        QTest::newRow("plain code") << QVariant(code16) << code16;
        QTest::newRow("surrounding whitespace") << QVariant(QStringLiteral("\n  ") + code16 + QStringLiteral(" \r\n"))
                                                << code16;
        // Whitespace is trimmed at the ends only; a space within the code makes it unusable.
        QTest::newRow("space inside") << QVariant(code16.left(8) + QStringLiteral(" ") + code16.mid(8)) << QString();
        QTest::newRow("link with fragment")
            << QVariant(QStringLiteral("https://velto.example/join#") + code16) << code16;
        QTest::newRow("last hash wins")
            << QVariant(QStringLiteral("https://x/#") + code64 + QStringLiteral("#") + code16) << code16;
        // The code after "code=" would be usable by itself, so the result shows that the fragment
        // takes precedence.
        QTest::newRow("hash beats code=")
            << QVariant(QStringLiteral("https://x/?code=") + code64 + QStringLiteral("#") + code16) << code16;
        QTest::newRow("code= query") << QVariant(QStringLiteral("https://x/join?code=") + code16 + QStringLiteral("&utm=1"))
                                     << code16;
        QTest::newRow("last code= wins")
            << QVariant(QStringLiteral("code=") + code64 + QStringLiteral("&code=") + code16) << code16;
        QTest::newRow("Code= is not code=") << QVariant(QStringLiteral("https://x/?Code=") + code16) << QString();
        // The cut at "&" also applies when the text has neither "#" nor "code=".
        QTest::newRow("cut at first ampersand") << QVariant(code16 + QStringLiteral("&x&y")) << code16;
        QTest::newRow("15 characters") << QVariant(code16.left(15)) << QString();
        QTest::newRow("64 characters") << QVariant(code64) << code64;
        QTest::newRow("65 characters") << QVariant(code64 + QStringLiteral("a")) << QString();
        QTest::newRow("dot") << QVariant(code16 + QStringLiteral(".")) << QString();
        // This has 16 characters, so the length passes. A check for letters in the Unicode sense
        // would accept the last one; only ASCII letters count.
        QTest::newRow("non-ASCII letter") << QVariant(code16.left(15) + QStringLiteral("\u00e9")) << QString();
        // Once there is a "#", only what follows it counts. The usable code in front of it is not
        // a fallback.
        QTest::newRow("empty after hash") << QVariant(code16 + QStringLiteral("#")) << QString();
    }
    void inviteCode()
    {
        QFETCH(QVariant, text);
        QFETCH(QString, code);
        const std::optional<QString> input = text.isNull() ? std::nullopt : std::optional(text.toString());
        const std::optional<QString> expected = code.isEmpty() ? std::nullopt : std::optional(code);
        QCOMPARE(InviteCode::clean(input), expected);
    }
};

VELTO_TEST_MAIN(tst_AppRouter)
#include "tst_AppRouter.moc"
