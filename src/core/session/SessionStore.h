#pragma once

#include "core/model/User.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

class CredentialStore;
class SignInVerifier;

/// Whether somebody is signed in, and the ways in and out: the start-up check of the session,
/// the browser sign-in with its return link, the demo-account sign-in, consent pages, sign-out and
/// account deletion. One instance, owned by the application for the life of the process, used on
/// the GUI thread only. Its operations never throw and show no message themselves: they set
/// `phase` and `problem`, or return the sentence the caller shows.
///
/// Secrets stay out of the defaults file: the service's session cookie lives in the cookie jar
/// (kept in the credential store) and the sign-in verifier in the credential store. Signing out
/// removes both locally, whatever the service answered, so a person who signed out stays signed
/// out even when the service could not be told.
class SessionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(PhaseKind phase READ phaseKind NOTIFY phaseChanged)
    /// The signed-in account ("id", "email", and "displayName", "effectivePlan", "hasMailbox" when
    /// known); empty unless signed in.
    Q_PROPERTY(QVariantMap user READ userData NOTIFY phaseChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)
    /// The last browser sign-in problem, already localised; empty when none.
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    /// The provider the next browser sign-in uses; empty: "google".
    Q_PROPERTY(QString pendingProvider READ pendingProviderText WRITE setPendingProviderText NOTIFY
                   pendingProviderChanged)
public:
    /// The case of the phase (what the root view switches on).
    enum class PhaseKind {
        SignedIn,  ///< somebody is signed in: the main window
        Loading,   ///< not checked yet: the splash
        SignedOut, ///< nobody is signed in: the sign-in screen
    };
    Q_ENUM(PhaseKind)

    /// The session's phase: signed in with a User, loading, or signed out. Equal when the same
    /// case and, signed in, the same user field by field.
    class Phase {
    public:
        static Phase signedIn(User user) { return Phase(PhaseKind::SignedIn, std::move(user)); }
        static Phase loading() { return Phase(PhaseKind::Loading, std::nullopt); }
        static Phase signedOut() { return Phase(PhaseKind::SignedOut, std::nullopt); }

        PhaseKind kind() const { return m_kind; }
        bool isSignedIn() const { return m_kind == PhaseKind::SignedIn; }
        /// The signed-in user; none in the other cases.
        const std::optional<User>& user() const { return m_user; }

        friend bool operator==(const Phase&, const Phase&) = default;

    private:
        Phase(PhaseKind kind, std::optional<User> user)
            : m_kind(kind)
            , m_user(std::move(user))
        {
        }
        PhaseKind m_kind;
        std::optional<User> m_user;
    };

    /// What deleteAccount() achieved.
    enum class Deletion {
        deleted, ///< the service deleted the account; now signed out
        kept,    ///< the account still exists (demo mode, or the service declined)
        failed,  ///< no usable answer
    };

    /// Clears the application's notifications and badge at sign-out (the notification engine's
    /// clearAll()).
    using NotificationClearer = std::function<QCoro::Task<>()>;

    /// The store over CredentialStore::shared().
    explicit SessionStore(QObject* parent = nullptr);
    /// The store keeping its verifier in `credentials`, which must outlive it.
    explicit SessionStore(CredentialStore& credentials, QObject* parent = nullptr);
    ~SessionStore() override;

    // ---- state -------------------------------------------------------------------------------

    const Phase& phase() const { return m_phase; }
    PhaseKind phaseKind() const { return m_phase.kind(); }
    bool signingIn() const { return m_signingIn; }
    const std::optional<QString>& problem() const { return m_problem; }
    const std::optional<QString>& pendingProvider() const { return m_pendingProvider; }
    void setPendingProvider(std::optional<QString> provider);

    QVariantMap userData() const;
    QString problemText() const { return m_problem.value_or(QString()); }
    QString pendingProviderText() const { return m_pendingProvider.value_or(QString()); }
    void setPendingProviderText(const QString& provider);

    // ---- the session -------------------------------------------------------------------------

    /// Decides the phase. In demo mode at once, without a request: signed out with
    /// "velto_demo_signed_out", else the sample user. Otherwise asks the service for the account
    /// ("api/me"): signed in with it on success, signed out on any failure (no message).
    QCoro::Task<> bootstrap();
    /// Tells the service (any failure ignored), removes the session cookie and the sign-in
    /// verifier locally, clears the notifications and signs out. The caller clears the stores.
    QCoro::Task<> signOut();
    /// Asks the service to delete the account (demo mode: `kept` at once). On `deleted` it signs
    /// out as signOut() does, without telling the service again.
    QCoro::Task<Deletion> deleteAccount();

    // ---- browser sign-in and consent pages ----------------------------------------------------

    /// Opens the service's sign-in page for `pendingProvider` (or "google") in the browser with a
    /// fresh challenge (which replaces the kept verifier), sets `signingIn` and clears `problem`.
    Q_INVOKABLE void signInInBrowserTab();
    /// Ends the waiting state; the verifier stays, so a return link that still comes is honoured.
    Q_INVOKABLE void cancelSignIn();
    /// The sign-in button's action: while no sign-in is under way, sets `pendingProvider` and
    /// starts signInInBrowserTab(); otherwise nothing.
    Q_INVOKABLE void signInWith(const QString& provider);

    /// Handles a return link given as its raw text: only "veltotodo" links with the host "auth"
    /// (both exact) are looked at. Without a non-empty "ott" (the first item of that name) or
    /// without a kept verifier it sets `problem`; otherwise it brings the application to the
    /// front, exchanges the token with the verifier and ends the waiting state. After a successful
    /// exchange the verifier is removed, the session is checked again and veltoDataChanged is
    /// posted; a failed one signs out with `problem` set, unless signed in (then it is silent).
    QCoro::Task<> handleCallback(QString link);
    /// Starts handleCallback() in a task of its own and returns at once (the link handler's way).
    Q_INVOKABLE void acceptReturnLink(const QString& link);

    /// Asks the consent endpoint `path` ("api/me/mailbox/connect", "api/accounts/connect") for
    /// its page, with a fresh challenge, and opens the page in the browser when it is an https
    /// address. Gives none when the page was opened, else the sentence to show.
    QCoro::Task<std::optional<QString>> openConsent(QString path);

    // ---- demo-account sign-in -----------------------------------------------------------------

    /// Signs in to a demo account on the service ("auth/demo"), then reads the account: none and
    /// signed in (clearing `problem`) on success, else the sentence to show (phase unchanged).
    /// Neither checks the session again nor posts veltoDataChanged.
    QCoro::Task<std::optional<QString>> signInDemo(QString email, QString password);

    // ---- start-up and helpers ------------------------------------------------------------------

    /// Starts bootstrap() in a task of its own (the root view's start task).
    Q_INVOKABLE void checkSession();

    /// Open the service's terms and privacy pages in the browser (the sign-in screen's footer).
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void openPrivacy();
    /// The page `name` ("terms", "privacy") at the root of `base`'s host.
    static QUrl servicePageAddress(const QUrl& base, const QString& name);

    /// The sign-in page: "auth/", the provider as one escaped path segment, "?mobile=1&app=todo",
    /// "&tab=1" when `tab`, "&cc=" and the challenge, resolved against `base`. An invalid address
    /// when the provider cannot be a path segment ("", ".", "..").
    static QUrl signInAddress(const QUrl& base, const QString& provider, bool tab, const QString& challenge);

    /// Set by the application once the notification engine exists; without one, sign-out and
    /// deletion clear no notifications.
    void setNotificationClearer(NotificationClearer clearer);
    /// How the application is brought to the front when a return link arrives (tests record it).
    void setActivator(std::function<void()> activate);

    /// The kept sign-in verifier.
    SignInVerifier& verifier() { return *m_verifier; }

Q_SIGNALS:
    void phaseChanged();
    void signingInChanged();
    void problemChanged();
    void pendingProviderChanged();

private:
    void setPhase(Phase phase);
    void setSigningIn(bool signingIn);
    void setProblem(std::optional<QString> problem);
    QString newChallenge();
    QCoro::Task<> exchange(QString ott, QString verifier);
    /// Removes the secrets of the session and clears the notifications, then signs out.
    QCoro::Task<> endSessionLocally();

    Phase m_phase = Phase::loading();
    bool m_signingIn = false;
    std::optional<QString> m_problem;
    std::optional<QString> m_pendingProvider;

    std::unique_ptr<SignInVerifier> m_verifier;
    NotificationClearer m_clearNotifications;
    std::function<void()> m_activate;
};

} // namespace velto
