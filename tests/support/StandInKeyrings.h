#pragma once

// Keyrings that do not work, for the credential store's tests: tests never touch the person's
// keyring.

#include "platform/CredentialStore.h"

#include <QString>

namespace velto::test {

/// A keyring that is not there (or refuses access): every call fails.
class AbsentKeyring final : public CredentialBackend {
public:
    /// Counts its calls in `calls` when given; with `refuse` it answers as a keyring that said no.
    explicit AbsentKeyring(int* calls = nullptr, bool refuse = false)
        : m_calls(calls)
        , m_refuse(refuse)
    {
    }
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        fail();
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        fail();
        co_return;
    }
    QCoro::Task<> remove(QString) override
    {
        fail();
        co_return;
    }

private:
    void fail()
    {
        if (m_calls)
            ++*m_calls;
        throw CredentialError("no keyring", m_refuse);
    }

    int* m_calls;
    bool m_refuse;
};

/// A keyring that answers but keeps nothing (locked, its collection missing): it finds no secret,
/// removing one does nothing, and storing one fails.
class ForgetfulKeyring final : public CredentialBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<> write(QString, QString) override
    {
        throw CredentialError("the keyring cannot store");
        co_return;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

} // namespace velto::test
