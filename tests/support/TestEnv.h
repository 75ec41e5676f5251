#pragma once

// Every test process runs with its own temporary config, cache, data and runtime folders, so no
// test reads or writes the person's files.

#include "core/demo/DemoBackend.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace velto::test {

/// Points the XDG folders at a fresh temporary folder for the life of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();

    QString root() const { return m_dir.path(); }
    QString configDir() const { return m_dir.filePath(QStringLiteral("config")); }
    QString cacheDir() const { return m_dir.filePath(QStringLiteral("cache")); }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("runtime")); }

private:
    QTemporaryDir m_dir;
};

} // namespace velto::test

/// The body of every test's main(): the temporary folders in place before the application object
/// exists, and the demo backend installed as the application installs it; then the tests.
#define VELTO_TEST_RUN(TestObject)                                                                           \
    velto::test::TempHome home;                                                                              \
    QApplication app(argc, argv);                                                                            \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                                 \
    velto::DemoBackend::install();                                                                           \
    TestObject tc;                                                                                           \
    QTEST_SET_MAIN_SOURCE_PATH                                                                               \
    return QTest::qExec(&tc, argc, argv);

/// Like QTEST_MAIN, with the temporary folders and the demo backend of VELTO_TEST_RUN.
#define VELTO_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        VELTO_TEST_RUN(TestObject)                                                                           \
    }
