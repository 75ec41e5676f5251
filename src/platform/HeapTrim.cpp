#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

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

} // namespace

void soon(std::chrono::milliseconds delay)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // One timer for the program, owned by the application object so it goes with it.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, app, [] {
            // Trimming walks every free block of every heap: not on the window's thread.
            QThreadPool::globalInstance()->start(trimNow);
        });
    }
    timer->start(delay);
}

int trimsRun()
{
    return s_trims.load(std::memory_order_relaxed);
}

} // namespace velto::HeapTrim
