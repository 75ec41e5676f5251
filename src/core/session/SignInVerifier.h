#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace velto {

class CredentialStore;

/// The one kept sign-in verifier, a secret: held in the credential store under "signin_verifier",
/// never in the defaults file or a log.
///
/// Changes take effect at once for this process and reach the store in the background, in the
/// order they were made (only the last state is written when changes pile up). A verifier kept by
/// an earlier run (the application was closed during a sign-in) is read from the store on first
/// use. Lives on the GUI thread.
class SignInVerifier : public QObject {
    Q_OBJECT
public:
    /// The credential-store key.
    static constexpr const char* key = "signin_verifier";

    /// `store` must outlive this object.
    explicit SignInVerifier(CredentialStore& store, QObject* parent = nullptr);
    ~SignInVerifier() override;

    /// Keeps `verifier`, replacing any earlier one.
    void replace(QString verifier);
    /// Forgets the verifier.
    void remove();
    /// The kept verifier; none when there is none.
    QCoro::Task<std::optional<QString>> current();
    /// Returns once every change so far has reached the store.
    QCoro::Task<> whenSaved();

Q_SIGNALS:
    void saved();

private:
    void changed(std::optional<QString> value);
    QCoro::Task<> saveLoop();

    CredentialStore& m_store;
    std::optional<QString> m_value;
    bool m_known = false; // m_value is this process's truth (set here, or read from the store)
    bool m_dirty = false;
    bool m_saving = false;
};

} // namespace velto
