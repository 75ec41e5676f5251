/*
 * Pins how request paths are put together from pieces, how they resolve against the server's base
 * address, and which texts pass as https addresses. Literal pieces keep their inner slashes and
 * lose the outer ones, while a QString value is percent-escaped into a single segment. A value
 * that is empty, "." or ".." makes the path invalid, and APIClient::url() then yields nothing. The
 * tables in the _data slots feed the slots of the same name, one run per row.
 */
#include "support/TestEnv.h"

#include "core/api/APIClient.h"
#include "core/api/Path.h"

using namespace velto;

// Needed for Path to serve as a column type in the tables below.
Q_DECLARE_METATYPE(velto::Path)

class tst_RequestPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("literal") << Path{"api/me"} << QStringLiteral("api/me") << true;
        QTest::newRow("literal slashes trimmed")
            << Path{"/api/tasks/", 5} << QStringLiteral("api/tasks/5") << true;
        QTest::newRow("integer and id") << Path{"api/tasks", 12, "steps", FlexibleID(QStringLiteral("s-1"))}
                                        << QStringLiteral("api/tasks/12/steps/s-1") << true;
        QTest::newRow("negative integer") << Path{"api/lists", -3} << QStringLiteral("api/lists/-3") << true;
        // The slash inside the value becomes %2F, so "a/b" remains one segment; the literal
        // "files" adds the next one.
        QTest::newRow("appended with /") << (Path{"api/tasks"} / QStringLiteral("a/b") / "files")
                                         << QStringLiteral("api/tasks/a%2Fb/files") << true;
        // Query values are escaped as well. An unescaped & in "x y&z" would end the value and
        // start a second parameter.
        QTest::newRow("query") << Path{"api/team/invite"}.query("code", "x y&z")
                               << QStringLiteral("api/team/invite?code=x%20y%26z") << true;
        // Escaping cannot help here, as dots are ordinary characters in a URL. Resolving
        // "api/tasks/.." would climb to "api/", so the path is refused instead.
        QTest::newRow("dot-dot value") << Path{"api/tasks", QStringLiteral("..")} << QString() << false;
        QTest::newRow("dot value") << Path{"api/tasks", QStringLiteral("."), "steps"} << QString() << false;
        QTest::newRow("empty id") << Path{"api/tasks", FlexibleID()} << QString() << false;
        // Only a value that is exactly one or two dots is refused; three dots have no special
        // meaning in a URL.
        QTest::newRow("dots inside a value are fine")
            << Path{"api/tasks", QStringLiteral("...")} << QStringLiteral("api/tasks/...") << true;
    }
    void text()
    {
        QFETCH(Path, path);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(path.isValid(), valid);
        // The text of an invalid path is left open, so nothing should rely on it.
        if (valid)
            QCOMPARE(path.text(), text);
    }

    void resolvesOnlyBelowTheBase_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("url"); // empty: does not resolve
        QTest::newRow("plain") << Path{"api/tasks"} << QStringLiteral("https://todo.example.com/api/tasks");
        QTest::newRow("escaped value stays escaped")
            << Path{"api/tasks", QStringLiteral("a/b?c")}
            << QStringLiteral("https://todo.example.com/api/tasks/a%2Fb%3Fc");
        // As the first piece, an unescaped "javascript:x" would parse as an absolute URL with its
        // own scheme. With the colon as %3A it stays relative to the base.
        QTest::newRow("value that looks like a scheme")
            << Path{QStringLiteral("javascript:x")}
            << QStringLiteral("https://todo.example.com/javascript%3Ax");
        // A reference that starts with two slashes replaces the host. Escaped, they are plain
        // characters within a segment of the base host.
        QTest::newRow("value that looks like a host")
            << Path{QStringLiteral("//evil.example")}
            << QStringLiteral("https://todo.example.com/%2F%2Fevil.example");
        // Literals are not escaped, so the malformed %zz reaches the URL parser and the path does
        // not resolve.
        QTest::newRow("invalid literal") << Path{"api/%zz"} << QString();
        QTest::newRow("dot-dot") << Path{"api", QStringLiteral("..")} << QString();
    }
    void resolvesOnlyBelowTheBase()
    {
        QFETCH(Path, path);
        QFETCH(QString, url);
        const APIClient client(QUrl(QStringLiteral("https://todo.example.com")));
        const std::optional<QUrl> resolved = client.url(path);
        QCOMPARE(resolved.has_value(), !url.isEmpty());
        if (resolved)
            QCOMPARE(QString::fromLatin1(resolved->toEncoded()), url);
    }

    // An accepted text is an absolute, well-formed URL with the https scheme and a host.
    void httpsAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https page") << QStringLiteral("https://login.example.com/consent?x=1") << true;
        // Schemes ignore case, and QUrl stores them in lower case, which is why the test can
        // compare with "https".
        QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://example.com/") << true;
        QTest::newRow("with port") << QStringLiteral("https://example.com:8443/a") << true;
        QTest::newRow("http") << QStringLiteral("http://example.com/") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("custom scheme") << QStringLiteral("veltotodo://auth?ott=1") << false;
        QTest::newRow("relative") << QStringLiteral("/consent") << false;
        QTest::newRow("scheme-relative") << QStringLiteral("//example.com/x") << false;
        // The third slash already starts the path, so the host is empty even though the scheme is
        // right.
        QTest::newRow("no host") << QStringLiteral("https:///path") << false;
        QTest::newRow("host with a space") << QStringLiteral("https://exa mple.com/") << false;
        QTest::newRow("line break") << QStringLiteral("https://example.com/\nx") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not an address") << QStringLiteral("not a url") << false;
    }
    // Both functions must agree on each row: where httpsAddress() returns nothing,
    // requireHttpsAddress() throws the "bad_url" error with status 500.
    void httpsAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(httpsAddress(text).has_value(), accepted);
        if (accepted) {
            QCOMPARE(requireHttpsAddress(text).scheme(), QStringLiteral("https"));
        } else {
            try {
                (void)requireHttpsAddress(text);
                QFAIL("must fail");
            } catch (const APIError& e) {
                QCOMPARE(e, APIError(500, QStringLiteral("bad_url"), QStringLiteral("bad_url")));
            }
        }
    }
};

VELTO_TEST_MAIN(tst_RequestPath)
#include "tst_RequestPath.moc"
