// The preferences file: any content loads (as values or as a damaged file set aside), every value
// reads, and the next write succeeds.
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One directory serves all runs in the process. It is emptied and made again for each input,
    // so a file left by an earlier input can't affect this one.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    {
        // The inner scope closes the file, so all bytes are written out before the defaults read
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    // Messages are dropped while damaged content is read, and the former handler returns only
    // after the defaults object is gone.
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    {
        velto::UserDefaults defaults(path);
        for (const char* key : {"a", "velto_demo_mode", "theme", "deep", ""}) {
            const QString name = QString::fromLatin1(key);
            (void)defaults.value(name);
            (void)defaults.boolValue(name);
            (void)defaults.integer(name);
            (void)defaults.string(name);
            (void)defaults.dictionary(name);
        }
        defaults.set(QStringLiteral("fuzzed"), true);
        if (!defaults.sync())
            std::abort();
    }
    qInstallMessageHandler(previous);
    return 0;
}
