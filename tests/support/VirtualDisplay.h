#pragma once

// For tests of what only an X11 display has, such as the primary selection a middle click
// pastes: the test process runs on a virtual X server of its own (Xvfb) through Qt's xcb
// platform, whatever the environment chose. Tests running side by side each get a free display.

#include "support/TestEnv.h"

#include <QByteArray>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velto::test {

/// A virtual X server for the life of the object. Without Xvfb the process keeps the platform
/// the environment chose (the tests that need a display skip).
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server = fork();
        if (m_server == 0) {
            // The server writes the display it took to the pipe once it accepts connections.
            close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        QByteArray number;
        char c = 0;
        while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.isEmpty()) {
            stop();
            return;
        }
        qputenv("DISPLAY", ":" + number);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

private:
    void stop()
    {
        if (m_server <= 0)
            return;
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
        m_server = -1;
    }

    pid_t m_server = -1;
};

} // namespace velto::test

/// VELTO_TEST_MAIN on a virtual X server of the test's own.
#define VELTO_TEST_MAIN_ON_X11(TestObject)                                                                   \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        velto::test::VirtualDisplay display;                                                                 \
        velto::test::TempHome home;                                                                          \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        velto::DemoBackend::install();                                                                       \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
