/*
 * Checks how a later start of the program hands its link to the instance that already listens. A
 * link is picked from the arguments, checked, sent as one line over a local socket, checked again
 * by the receiver and answered with "ok" or "no"; an accepted one comes out as linkReceived. Most
 * tests play both sides in one process and one thread, so waits have to keep the event loop
 * running. Whoever listens first on a name owns it, which is why each test takes fresh names.
 */
#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/LinkServer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velto;
using namespace velto::test;
using namespace std::chrono_literals;

namespace {

/// A socket name of its own for each test, in the test's private runtime folder.
QString freshName()
{
    // Counts through the whole run, so a test that asks twice gets two different sockets. The
    // result is a full path, which also lets tests look at the file itself.
    static int n = 0;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("links-%1").arg(++n));
}

/// Leaves a socket file behind as a process that ended abruptly would.
bool makeStaleSocket(const QString& path)
{
    // Binding creates the file and closing the descriptor does not remove it. Since nothing
    // listens behind it, a connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // An equal size is refused too, which leaves room for the closing NUL: with a sun_path of 108
    // bytes, a path of 107 still fits. The NUL itself comes from the zeroed structure.
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

/// Sends raw bytes to a server and gives its answer (empty when it closed without one).
QByteArray sendRaw(const QString& name, const QByteArray& bytes)
{
    // Writes to the socket without LinkServer::forward, whose own check would hold back the bad
    // input that the receiver is to be tested with. A failed connection gives a text of its own,
    // so it cannot pass for a server that closed without an answer.
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return "not connected";
    socket.write(bytes);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // The server lives in this same thread, so it can answer only while qWait runs the event loop;
    // a blocking read would wait in vain. The loop ends at a whole line, at a disconnect or after
    // three seconds.
    while (socket.state() == QLocalSocket::ConnectedState && !answer.contains('\n') && clock.elapsed() < 3000) {
        QTest::qWait(10);
        answer += socket.readAll();
    }
    // Takes what arrived together with the disconnect, which ends the loop before another read.
    answer += socket.readAll();
    return answer;
}

} // namespace

class tst_LinkServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forwardable_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("forwardable");

        const QString head = QStringLiteral("veltotodo://todo/");
        QTest::newRow("link") << "veltotodo://today" << true;
        QTest::newRow("sign-in return") << "veltotodo://auth?ott=abc" << true;
        QTest::newRow("scheme only") << "veltotodo:" << true;
        QTest::newRow("capitals") << "VELTOTODO://today" << false;
        QTest::newRow("other scheme") << "https://example.com" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("leading space") << " veltotodo://today" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("line feed") << "veltotodo://today\nveltotodo://new" << false;
        // The length is given because the text would otherwise end at the NUL and be a good link:
        // 17 characters, the NUL and the "x" make 19.
        QTest::newRow("NUL") << QString::fromUtf8("veltotodo://today\0x", 19) << false;
        QTest::newRow("line separator") << QStringLiteral("veltotodo://today\u2028") << false;
        // The head has 17 bytes, so the filling brings the link to exactly maxLinkBytes, the
        // longest that passes. The row after next takes one letter less and adds a character of
        // two bytes: as many characters as here, but one byte too many.
        QTest::newRow("4096 bytes") << head + QString(LinkServer::maxLinkBytes - head.size(), QLatin1Char('a')) << true;
        QTest::newRow("4097 bytes") << head + QString(LinkServer::maxLinkBytes - head.size() + 1, QLatin1Char('a'))
                                    << false;
        // Counted in UTF-8 bytes, not characters.
        QTest::newRow("4097 bytes, 4096 characters")
            << head + QString(LinkServer::maxLinkBytes - head.size() - 1, QLatin1Char('a')) + QStringLiteral("\u00e9")
            << false;
    }
    void forwardable()
    {
        QFETCH(QString, link);
        QFETCH(bool, forwardable);
        QCOMPARE(LinkServer::isForwardable(link), forwardable);
    }

    void linkArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link"); // empty: none
        QTest::newRow("none") << QStringList{"velto-todo"} << QString();
        QTest::newRow("link") << QStringList{"velto-todo", "veltotodo://today"} << "veltotodo://today";
        // Options and their values may stand before the link and are passed over.
        QTest::newRow("after defaults") << QStringList{"velto-todo", "-velto_demo_mode", "YES", "veltotodo://new"}
                                        << "veltotodo://new";
        QTest::newRow("first of two") << QStringList{"velto-todo", "veltotodo://a", "veltotodo://b"} << "veltotodo://a";
        // The first argument is the program's own name and does not count, even when it looks like
        // a link.
        QTest::newRow("program name is not a link") << QStringList{"veltotodo:x"} << QString();
        QTest::newRow("other scheme") << QStringList{"velto-todo", "https://x"} << QString();
    }
    void linkArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        // The empty string stands for "none" in the rows, because the column holds a plain
        // QString.
        QCOMPARE(LinkServer::linkArgument(arguments), link.isEmpty() ? std::nullopt : std::optional<QString>(link));
    }

    void defaultNameIsPerUser()
    {
        const QString name = LinkServer::defaultName();
        QVERIFY(name.contains(QString::number(::getuid())));
        // In the private runtime folder, not the shared temporary folder.
        QCOMPARE(QFileInfo(name).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    }

    void laterInstanceForwardsItsLink()
    {
        const QString name = freshName();
        LinkServer first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &LinkServer::linkReceived);

        LinkServer later(name);
        // A live listener keeps the name. The object that failed to listen can still forward,
        // which is the course a second start takes.
        QVERIFY(!later.listen());
        QVERIFY(!later.isListening());
        QVERIFY(syncAwait(later.forward(QStringLiteral("veltotodo://auth?ott=abc"))));
        // Compared without waiting: when forward reports success, the receiver must already have
        // signalled the link.
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("veltotodo://auth?ott=abc"));

        // The start-up path waits in its own loop; the receiver still answers.
        QVERIFY(later.forwardBlocking(QStringLiteral("veltotodo://today")));
        QCOMPARE(received.count(), 2);

        // The socket is the user's alone.
        const QFileInfo socket(name);
        QVERIFY(socket.exists());
        QCOMPARE(socket.ownerId(), ::getuid());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &st), 0);
        // The mask keeps the rights of group and others: 0600 leaves 0, while 0755 would leave 055
        // and fail.
        QCOMPARE(st.st_mode & 077, 0u);
    }

    void onlyForwardableLinksTravel()
    {
        const QString name = freshName();
        LinkServer first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &LinkServer::linkReceived);
        LinkServer later(name);

        // These two are refused on the sending side, the first for its scheme and the second for
        // its length of 5012 bytes.
        QVERIFY(!syncAwait(later.forward(QStringLiteral("https://example.com"))));
        QVERIFY(!syncAwait(later.forward(QStringLiteral("veltotodo://") + QString(5000, QLatin1Char('a')))));
        QCOMPARE(received.count(), 0);

        // The receiver checks again whatever a peer sends.
        QCOMPARE(sendRaw(name, "https://example.com\n"), QByteArray("no\n"));
        // The scheme is right, but the bytes after it are not valid UTF-8.
        QCOMPARE(sendRaw(name, "veltotodo://\xff\xfe\n"), QByteArray("no\n"));
        // The explicit length carries the NUL across: 13 characters, the NUL, "y" and the line
        // feed make 16.
        QCOMPARE(sendRaw(name, QByteArray("veltotodo://x\0y\n", 16)), QByteArray("no\n"));
        // A line beyond the limit gets no answer at all, unlike the complete but unfit lines
        // above, which get "no".
        QCOMPARE(sendRaw(name, "veltotodo://" + QByteArray(5000, 'a') + "\n"), QByteArray());
        QCOMPARE(received.count(), 0);

        // A second line in one connection is not read.
        QCOMPARE(sendRaw(name, "veltotodo://today\nveltotodo://new\n"), QByteArray("ok\n"));
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("veltotodo://today"));
    }

    void forwardWithoutReceiverFails()
    {
        LinkServer nobody(freshName());
        // Nothing has ever listened on this name, so the attempt has to end in false, not in a
        // wait without end.
        QVERIFY(!syncAwait(nobody.forward(QStringLiteral("veltotodo://today"), 500ms)));
    }

    void distinctNamesDoNotMeet()
    {
        LinkServer a(freshName());
        LinkServer b(freshName());
        QVERIFY(a.listen());
        QVERIFY(b.listen());
        QSignalSpy atA(&a, &LinkServer::linkReceived);
        QSignalSpy atB(&b, &LinkServer::linkReceived);
        // The temporary sender lives until the end of the full expression, so it outlasts the wait
        // inside it.
        QVERIFY(syncAwait(LinkServer(b.name()).forward(QStringLiteral("veltotodo://new"))));
        QCOMPARE(atA.count(), 0);
        QCOMPARE(atB.count(), 1);
    }

    void nextProcessTakesOverAfterTheFirstEnds()
    {
        const QString name = freshName();
        {
            // The inner scope ends the first server before the next one asks for the same name.
            LinkServer first(name);
            QVERIFY(first.listen());
        }
        LinkServer next(name);
        QVERIFY(next.listen());
    }

    void staleSocketIsReplaced()
    {
        const QString name = freshName();
        QVERIFY(makeStaleSocket(name));
        LinkServer server(name);
        // Here the file exists but nobody answers behind it, so listening has to succeed, whereas
        // in laterInstanceForwardsItsLink the same call must fail. The link sent afterwards shows
        // that the new socket can be reached.
        QVERIFY(server.listen());
        QSignalSpy received(&server, &LinkServer::linkReceived);
        QVERIFY(syncAwait(LinkServer(name).forward(QStringLiteral("veltotodo://today"))));
        QCOMPARE(received.count(), 1);
    }

    void silentPeerIsDropped()
    {
        const QString name = freshName();
        LinkServer server(name);
        // Shortened so that the drop comes well within the time the polling check below allows.
        server.setPeerTimeout(200ms);
        QVERIFY(server.listen());
        QLocalSocket peer;
        peer.connectToServer(name);
        QVERIFY(peer.waitForConnected(1000));
        peer.write("veltotodo://tod"); // never finishes its line
        // Polling runs the event loop, in which the server accepts the peer and its time runs out.
        // The peer never closes by itself, so the disconnect can only come from the server.
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    }
};

VELTO_TEST_MAIN(tst_LinkServer)
#include "tst_LinkServer.moc"
