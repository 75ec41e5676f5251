#include "support/SyncAwait.h"
#include "support/TestEnv.h"

#include "platform/CredentialStore.h"

using namespace velto;
using namespace velto::test;

namespace {

// A keyring that is not there: every call fails.
class AbsentKeyring final : public CredentialBackend {
public:
    explicit AbsentKeyring(int* calls)
        : m_calls(calls)
    {
    }
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++*m_calls;
        throw CredentialError("no keyring");
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        ++*m_calls;
        throw CredentialError("no keyring");
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        ++*m_calls;
        throw CredentialError("no keyring");
        co_return;
    }

private:
    int* m_calls;
};

} // namespace

class tst_CredentialStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        auto backend = std::make_unique<MemoryCredentialBackend>();
        MemoryCredentialBackend* memory = backend.get();
        CredentialStore store(std::move(backend));

        QVERIFY(!syncAwait(store.read("signin_verifier")).has_value());
        syncAwait(store.write("signin_verifier", "v1"));
        syncAwait(store.write("signin_verifier", "v2"));
        QCOMPARE(syncAwait(store.read("signin_verifier")), std::optional<QString>(QStringLiteral("v2")));
        QCOMPARE(memory->entries().size(), 1);
        syncAwait(store.remove("signin_verifier"));
        syncAwait(store.remove("signin_verifier")); // removing what is gone is no failure
        QVERIFY(!syncAwait(store.read("signin_verifier")).has_value());
        QVERIFY(!store.usingFallback());
    }

    void emptyTextIsAValue()
    {
        CredentialStore store(std::make_unique<MemoryCredentialBackend>());
        syncAwait(store.write("k", QString()));
        QCOMPARE(syncAwait(store.read("k")), std::optional<QString>(QString()));
    }

    void firstFailureSwitchesToMemoryForGood()
    {
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls));

        QVERIFY(!syncAwait(store.read("session_cookies")).has_value());
        QVERIFY(store.usingFallback());
        syncAwait(store.write("session_cookies", "sid=1"));
        QCOMPARE(syncAwait(store.read("session_cookies")), std::optional<QString>(QStringLiteral("sid=1")));
        syncAwait(store.remove("session_cookies"));
        QVERIFY(!syncAwait(store.read("session_cookies")).has_value());
        QCOMPARE(calls, 1);
    }

    void failedWriteLandsInMemory()
    {
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls));
        syncAwait(store.write("signin_verifier", "abc"));
        QCOMPARE(syncAwait(store.read("signin_verifier")), std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(calls, 1);
    }

    void setBackendLeavesTheFallback()
    {
        int calls = 0;
        CredentialStore store(std::make_unique<AbsentKeyring>(&calls));
        syncAwait(store.write("k", "old"));
        QVERIFY(store.usingFallback());
        store.setBackend(std::make_unique<MemoryCredentialBackend>());
        QVERIFY(!store.usingFallback());
        QVERIFY(!syncAwait(store.read("k")).has_value());
    }
};

VELTO_TEST_MAIN(tst_CredentialStore)
#include "tst_CredentialStore.moc"
