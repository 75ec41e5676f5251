// A probe the real-program check of the window bench loads into the program (LD_PRELOAD): the
// program's binary stays as it is built. Nothing happens unless VELTO_PROBE_SOCKET names the
// check's local socket. Then, when the application object is made:
//
// - VELTO_PROBE_PROXY=host:port makes that the program's HTTP proxy, and VELTO_PROBE_CA=file adds
//   the certificate in that file to the ones the program trusts: the check's stand-in service
//   (ServiceStandIn.h) answers for the service's own address.
// - A StallWatch (tests/support/StallWatch.h) watches the window's thread, as the window bench does.
// - The probe connects to the check and answers its commands, one line each:
//     watch              starts the watch (and the thread's processor time) afresh -> "watching"
//     update             asks the window for a frame -> "drawn <ms since watch> <cpu ms since watch>"
//                        once it is drawn
//     stall              -> "stall <longest stall in ms since watch>"
//     pane <key>         -> "at <x> <y>": the centre, on the screen, of the sidebar's row of that
//                        page ("none" when it is not shown)
//     rows               -> "rows <id> …": the to-dos of the rows on screen on the page, top down
//     row <id> <part>    -> "at <x> <y>": the centre of that row's circle ("circle") or star ("star")
//     refreshes          -> "refreshes <n>": how many refreshes the window finished
//     shown              -> "shown <page key>": the page the window shows
//
// VELTO_PROBE_MARKS=file (for profiling) writes down the window thread's long stalls and the
// watches (StallMarks.h).

#include "ItemSearch.h"
#include "StallMarks.h"
#include "support/StallWatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QNetworkProxy>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <atomic>
#include <ctime>
#include <memory>

using velto::bench::collect;
using velto::bench::isA;

namespace {

qint64 threadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whole on screen and clear of the bar at the page's foot (100 px), where a click lands on the item.
bool onScreen(const QQuickItem* item)
{
    const QQuickWindow* window = item->window();
    if (!window || !item->isVisible() || item->opacity() <= 0)
        return false;
    const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, window->width(), window->height() - 100).contains(at);
}

QByteArray centreOf(const QQuickItem* item)
{
    const QPointF global = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
    return "at " + QByteArray::number(qRound(global.x())) + ' ' + QByteArray::number(qRound(global.y()));
}

class Probe : public QObject {
    Q_OBJECT
public:
    explicit Probe(const QString& socketPath)
    {
        m_clock.start();
        m_marks = velto::bench::StallMarks::fromEnvironment();
        connect(&m_socket, &QLocalSocket::readyRead, this, [this] {
            while (m_socket.canReadLine())
                command(m_socket.readLine().trimmed());
        });
        m_socket.connectToServer(socketPath);
    }

private Q_SLOTS:
    void refreshed() { ++m_refreshes; }

private:
    QQuickWindow* window()
    {
        if (m_window)
            return m_window;
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            if (auto* quick = qobject_cast<QQuickWindow*>(candidate); quick && quick->isVisible()) {
                m_window = quick;
                // The render loop may draw on a thread of its own.
                connect(
                    quick, &QQuickWindow::frameSwapped, this,
                    [this] {
                        if (m_awaitingFrame.exchange(false))
                            QMetaObject::invokeMethod(
                                this, [this] { drawn(); }, Qt::QueuedConnection);
                    },
                    Qt::DirectConnection);
                break;
            }
        }
        return m_window;
    }

    QObject* windowModel()
    {
        QQuickWindow* w = window();
        QObject* model = w ? w->findChild<QObject*>(QStringLiteral("mainWindowModel")) : nullptr;
        if (model && model != m_windowModel) {
            m_windowModel = model;
            connect(model, SIGNAL(refreshed()), this, SLOT(refreshed()));
        }
        return model;
    }

    QQuickItem* page()
    {
        QQuickWindow* w = window();
        auto* loader = w ? w->findChild<QQuickItem*>(QStringLiteral("detailPage")) : nullptr;
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }

    QList<QQuickItem*> rowsOnScreen()
    {
        QList<QQuickItem*> rows;
        collect(page(), "TodoRow", rows);
        QList<QQuickItem*> shown;
        for (QQuickItem* row : rows) {
            if (onScreen(row) && !row->property("completed").toBool())
                shown << row;
        }
        std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return shown;
    }

    void reply(const QByteArray& line)
    {
        m_socket.write(line + '\n');
        m_socket.flush();
    }

    void drawn()
    {
        reply("drawn " + QByteArray::number(double(m_clock.nsecsElapsed() - m_watchedAt) / 1e6, 'f', 3) +
              ' ' + QByteArray::number(double(threadCpuNanoseconds() - m_cpuAtWatch) / 1e6, 'f', 3));
    }

    void command(const QByteArray& line)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray& verb = words.value(0);
        (void)windowModel(); // counts the refreshes from the first command on
        if (verb == "watch") {
            m_watchedAt = m_clock.nsecsElapsed();
            m_cpuAtWatch = threadCpuNanoseconds();
            m_watch.restart();
            if (m_marks)
                m_marks->watch();
            reply("watching");
        } else if (verb == "update") {
            QQuickWindow* w = window();
            if (!w) {
                reply("drawn -1 -1");
                return;
            }
            m_awaitingFrame = true;
            w->update();
        } else if (verb == "stall") {
            reply("stall " + QByteArray::number(m_watch.stallMs(), 'f', 3));
        } else if (verb == "pane") {
            QList<QQuickItem*> rows;
            collect(window() ? window()->contentItem() : nullptr, "SidebarRow", rows);
            for (QQuickItem* row : rows) {
                if (row->property("paneKey").toString() == QString::fromUtf8(words.value(1)) &&
                    onScreen(row)) {
                    reply(centreOf(row));
                    return;
                }
            }
            reply("none");
        } else if (verb == "rows") {
            QByteArray out = "rows";
            for (QQuickItem* row : rowsOnScreen())
                out += ' ' + row->property("taskId").toString().toUtf8();
            reply(out);
        } else if (verb == "row") {
            const char* part = words.value(2) == "star" ? "StarButton" : "CheckCircle";
            for (QQuickItem* row : rowsOnScreen()) {
                if (row->property("taskId").toString().toUtf8() != words.value(1))
                    continue;
                QList<QQuickItem*> found;
                collect(row, part, found);
                if (!found.isEmpty() && onScreen(found.front())) {
                    reply(centreOf(found.front()));
                    return;
                }
            }
            reply("none");
        } else if (verb == "refreshes") {
            reply("refreshes " + QByteArray::number(m_refreshes));
        } else if (verb == "shown") {
            QObject* model = windowModel();
            reply("shown " + (model ? model->property("paneKey").toString().toUtf8() : QByteArray()));
        } else {
            reply("unknown");
        }
    }

    QLocalSocket m_socket;
    std::unique_ptr<velto::bench::StallMarks> m_marks;
    velto::test::StallWatch m_watch{1};
    QElapsedTimer m_clock;
    qint64 m_watchedAt = 0;
    qint64 m_cpuAtWatch = 0;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_windowModel;
    std::atomic<bool> m_awaitingFrame{false};
    int m_refreshes = 0;
};

void startProbe()
{
    const QString socketPath = qEnvironmentVariable("VELTO_PROBE_SOCKET");
    if (socketPath.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Before the program's first request: the stand-in answers for the service.
    const QString proxy = qEnvironmentVariable("VELTO_PROBE_PROXY");
    if (const qsizetype colon = proxy.lastIndexOf(QLatin1Char(':')); colon > 0)
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.left(colon),
                                                         quint16(proxy.mid(colon + 1).toUInt())));
    const QString authority = qEnvironmentVariable("VELTO_PROBE_CA");
    if (!authority.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(authority));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    // Once the event loop runs: the program's own start comes first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [socketPath] { new Probe(socketPath); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

#include "WindowProbe.moc"
