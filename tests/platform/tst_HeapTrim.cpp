// Freed memory scattered between blocks still in use goes back to the system after a trim, and a
// burst of requests trims once.
#include "support/Instrumented.h"

#include "platform/HeapTrim.h"

#include <QFile>
#include <QtTest>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace velto;
using namespace std::chrono_literals;

namespace {

// The pages the program has resident, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

class tst_HeapTrim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsInABurstTrimOnce()
    {
        const int before = HeapTrim::trimsRun();
        for (int i = 0; i < 5; ++i) {
            HeapTrim::soon(40ms);
            QTest::qWait(5);
        }
        QTRY_COMPARE(HeapTrim::trimsRun(), before + 1);
        QTest::qWait(100);
        QCOMPARE(HeapTrim::trimsRun(), before + 1);
    }

    // The trim holds the heaps' locks for tens of milliseconds: it waits while the person is at
    // the keys, and runs once they have left the program alone a while.
    void inputHoldsTheTrimBack()
    {
        QObject receiver;
        const auto press = [&receiver] {
            QEvent key(QEvent::KeyPress);
            QCoreApplication::sendEvent(&receiver, &key);
        };
        press();
        const int before = HeapTrim::trimsRun();
        HeapTrim::soon(20ms, 2s);
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(50);
            press();
        }
        QCOMPARE(HeapTrim::trimsRun(), before);
        QTRY_COMPARE_WITH_TIMEOUT(HeapTrim::trimsRun(), before + 1, 10000);
    }

    // As a reload leaves it: many small blocks freed between some that stay, up to the top of the
    // heap, so the allocator gives nothing back on its own.
    void scatteredFreedMemoryGoesBack()
    {
#if !defined(__GLIBC__)
        QSKIP("only glibc's allocator gives scattered free pages back");
#endif
        if (test::instrumentedSlowdown > 1)
            QSKIP("the sanitizer's allocator keeps freed memory in quarantine");
        constexpr std::size_t blocks = 48 * 1024;
        constexpr std::size_t blockBytes = 1000;
        std::vector<char*> made(blocks);
        for (char*& block : made) {
            block = static_cast<char*>(std::malloc(blockBytes));
            std::memset(block, 1, blockBytes); // resident, not only reserved
        }
        for (std::size_t i = 0; i < blocks; ++i) {
            if (i % 16 != 15) { // every sixteenth stays, the last one included
                std::free(made[i]);
                made[i] = nullptr;
            }
        }
        const qint64 freed = residentBytes();
        const int before = HeapTrim::trimsRun();
        HeapTrim::soon(10ms);
        QTRY_COMPARE(HeapTrim::trimsRun(), before + 1);
        const qint64 trimmed = residentBytes();
        for (char* block : made)
            std::free(block);
        // About 45 MB were freed; most of it is whole pages between the blocks that stay.
        QVERIFY2(freed - trimmed > 20 * 1024 * 1024,
                 qPrintable(QStringLiteral("resident %1 MB before the trim, %2 MB after")
                                .arg(freed / 1048576)
                                .arg(trimmed / 1048576)));
    }
};

QTEST_GUILESS_MAIN(tst_HeapTrim)
#include "tst_HeapTrim.moc"
