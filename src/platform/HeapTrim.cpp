#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velto::HeapTrim {

namespace {

std::atomic<int> s_trims{0};

void trimNow()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    s_trims.fetch_add(1, std::memory_order_relaxed);
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

/// The pending trim: when it may run, and the input that moves it on (the application's events
/// are watched from the first request on: input just before one counts too).
class Pending : public QObject {
public:
    explicit Pending(QCoreApplication* app)
        : QObject(app)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Pending::due);
        m_clock.start();
        app->installEventFilter(this);
    }

    void request(std::chrono::milliseconds delay, std::chrono::milliseconds quiet)
    {
        m_notBefore = m_clock.elapsed() + delay.count();
        m_quiet = quiet.count();
        m_timer.start(int(delay.count()));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (isInput(event->type()))
            m_lastInput = m_clock.elapsed();
        return false;
    }

private:
    void due()
    {
        const qint64 now = m_clock.elapsed();
        const qint64 at = std::max(m_notBefore, m_lastInput < 0 ? 0 : m_lastInput + m_quiet);
        if (now < at) {
            m_timer.start(int(at - now));
            return;
        }
        // Trimming walks every free block of every heap: not on the window's thread.
        QThreadPool::globalInstance()->start(trimNow);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_notBefore = 0;
    qint64 m_quiet = 0;
    qint64 m_lastInput = -1;
};

} // namespace

void soon(std::chrono::milliseconds delay, std::chrono::milliseconds quiet)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // One for the program, owned by the application object so it goes with it.
    static QPointer<Pending> pending;
    if (!pending)
        pending = new Pending(app);
    pending->request(delay, quiet);
}

int trimsRun()
{
    return s_trims.load(std::memory_order_relaxed);
}

} // namespace velto::HeapTrim
