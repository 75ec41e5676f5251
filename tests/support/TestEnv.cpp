#include "support/TestEnv.h"

#include "platform/CredentialStore.h"
#include "platform/Sound.h"

#include <QtGlobal>

namespace velto::test {

TempHome::TempHome()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder for the test");
    const QDir root(m_dir.path());
    for (const char* sub : {"config", "cache", "data", "runtime"})
        root.mkpath(QLatin1String(sub));
    QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
    qputenv("XDG_CACHE_HOME", cacheDir().toUtf8());
    qputenv("XDG_DATA_HOME", dataDir().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
    qputenv("HOME", m_dir.path().toUtf8());
    // Secrets stay in memory: tests never touch the person's keyring.
    velto::CredentialStore::shared().setBackend(std::make_unique<velto::MemoryCredentialBackend>());
    // Tests make no sound; a test of the sounds puts its own recorder in.
    velto::Sound::setPlayer([](const QString&) {});
}

TempHome::~TempHome() = default;

} // namespace velto::test
