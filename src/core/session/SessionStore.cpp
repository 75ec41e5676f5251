/*
 * Moves the application between loading, signed in and signed out, and publishes each move through
 * change signals. A browser sign-in runs from signInInBrowserTab(), which stores a verifier and
 * sends out its challenge, to handleCallback(), which pairs the returned token with that verifier,
 * and on to exchange() and bootstrap(), which reads the account. Sign-out and account deletion
 * meet in endSessionLocally(). Because the store may be destroyed while a coroutine is suspended,
 * the coroutines that touch members after an await hold a QPointer to it and check that first.
 */
#include "core/session/SessionStore.h"

#include "core/api/APIClient.h"
#include "core/api/FailureLog.h"
#include "core/api/PersistentCookieJar.h"
#include "core/api/TodoAPI.h"
#include "core/async/Launch.h"
#include "core/calendar/CalendarFile.h"
#include "core/demo/Demo.h"
#include "core/router/DeepLink.h"
#include "core/session/SessionAPI.h"
#include "core/session/SignInChallenge.h"
#include "core/session/SignInVerifier.h"
#include "platform/AppActivation.h"
#include "platform/AppEvents.h"
#include "platform/CredentialStore.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

namespace velto {

namespace {

// Used when the pending provider is unset or cannot form a path segment.
const QLatin1String defaultProvider("google");

QString signInDidNotFinish()
{
    return QCoreApplication::translate("SessionStore", "Sign-in did not finish. Please try again.");
}

QString connectionNotStarted()
{
    return QCoreApplication::translate(
        "SessionStore", "The connection could not be started. Check your connection and try again.");
}

QString couldNotSignIn()
{
    return QCoreApplication::translate("SessionStore",
                                       "Could not sign in. Check your connection and try again.");
}

/// Drops the service's session cookie from the jar the session endpoints send with. Outside demo
/// mode only: demo mode never touches the service's session.
QCoro::Task<> removeSessionCookie()
{
    if (Demo::isOn())
        co_return;
    APIClient& client = TodoAPI::client();
    QNetworkCookieJar* jar = client.session().cookieJar();
    // The persistent jar is emptied completely, while any other jar loses only the cookies that
    // would be sent to the base address.
    if (auto* persistent = qobject_cast<PersistentCookieJar*>(jar)) {
        // A restore still under way would bring the stored cookie back after the clear.
        QPointer<PersistentCookieJar> guard(persistent);
        co_await persistent->whenLoaded();
        // The jar may have been destroyed during the wait, and then there is nothing left to
        // clear.
        if (guard)
            guard->clear();
        co_return;
    }
    if (jar) {
        // cookiesForUrl() returns a list of its own, so deleting from the jar inside the loop does
        // not disturb the iteration.
        const QList<QNetworkCookie> cookies = jar->cookiesForUrl(client.baseURL());
        for (const QNetworkCookie& cookie : cookies)
            jar->deleteCookie(cookie);
    }
}

} // namespace

SessionStore::SessionStore(QObject* parent)
    : SessionStore(CredentialStore::shared(), parent)
{
}

SessionStore::SessionStore(CredentialStore& credentials, QObject* parent)
    : QObject(parent)
    , m_verifier(std::make_unique<SignInVerifier>(credentials))
    , m_activate(&AppActivation::bringToFront)
{
}

SessionStore::~SessionStore() = default;

// ---- state -----------------------------------------------------------------------------------

void SessionStore::setPhase(Phase phase)
{
    // An equal phase emits nothing, so re-reading an unchanged account stays quiet. A signed-in
    // user with, say, a new displayName compares unequal and does notify, which is what refreshes
    // the `user` property.
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    Q_EMIT phaseChanged();
}

void SessionStore::setSigningIn(bool signingIn)
{
    if (m_signingIn == signingIn)
        return;
    m_signingIn = signingIn;
    Q_EMIT signingInChanged();
}

void SessionStore::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

void SessionStore::setPendingProvider(std::optional<QString> provider)
{
    if (m_pendingProvider == provider)
        return;
    m_pendingProvider = std::move(provider);
    Q_EMIT pendingProviderChanged();
}

void SessionStore::setPendingProviderText(const QString& provider)
{
    // The text property cannot express "none", so an empty string stands for it in both
    // directions: pendingProviderText() turns none back into an empty string.
    setPendingProvider(provider.isEmpty() ? std::nullopt : std::optional<QString>(provider));
}

QVariantMap SessionStore::userData() const
{
    QVariantMap out;
    const std::optional<User>& user = m_phase.user();
    if (!user)
        return out;
    out.insert(QStringLiteral("id"), user->id.description());
    out.insert(QStringLiteral("email"), user->email);
    if (user->displayName)
        out.insert(QStringLiteral("displayName"), *user->displayName);
    if (user->effectivePlan)
        out.insert(QStringLiteral("effectivePlan"), *user->effectivePlan);
    if (user->hasMailbox)
        out.insert(QStringLiteral("hasMailbox"), *user->hasMailbox);
    return out;
}

void SessionStore::setNotificationClearer(NotificationClearer clearer)
{
    m_clearNotifications = std::move(clearer);
}

void SessionStore::setActivator(std::function<void()> activate)
{
    m_activate = std::move(activate);
}

// ---- the session -----------------------------------------------------------------------------

QCoro::Task<> SessionStore::bootstrap()
{
    if (Demo::isOn()) {
        setPhase(Demo::signedOut() ? Phase::signedOut() : Phase::signedIn(Demo::sampleUser()));
        co_return;
    }
    QPointer<SessionStore> self(this);
    // Stays empty when me() throws, and that emptiness is what selects signedOut() below.
    std::optional<User> user;
    try {
        user = co_await SessionAPI::me();
    } catch (...) {
        qCInfo(lcApi) << "The signed-in account could not be read:" << currentFailure();
        // Any failure means nobody is signed in; it is not shown.
    }
    if (!self)
        co_return;
    // Set only after the answer arrived, so a repeated check keeps the earlier phase on display
    // while the request runs.
    setPhase(user ? Phase::signedIn(std::move(*user)) : Phase::signedOut());
}

// The phase changes last, so that listeners to phaseChanged find the cookie, verifier, calendar
// files and notifications already dealt with. If the store is destroyed during an await, the
// remaining steps are skipped.
QCoro::Task<> SessionStore::endSessionLocally()
{
    QPointer<SessionStore> self(this);
    co_await removeSessionCookie();
    if (!self)
        co_return;
    // Takes effect in memory at once; the credential store is updated in the background and is not
    // waited for here.
    m_verifier->remove();
    // Calendar files hold the account's to-dos and promises.
    CalendarFile::removeAll();
    if (m_clearNotifications) {
        // A copy keeps the callable, and whatever it captured, alive across the await even if
        // setNotificationClearer() replaces the member or the store is destroyed meanwhile.
        const NotificationClearer clear = m_clearNotifications;
        co_await clear();
        if (!self)
            co_return;
    }
    setPhase(Phase::signedOut());
}

QCoro::Task<> SessionStore::signOut()
{
    QPointer<SessionStore> self(this);
    try {
        // Comes before the local clean-up because the request needs the session cookie that
        // endSessionLocally() removes.
        co_await SessionAPI::logout();
    } catch (...) {
        qCInfo(lcApi) << "The service was not told about the sign-out:" << currentFailure();
        // The service could not be told; the session still ends here.
    }
    if (!self)
        co_return;
    co_await endSessionLocally();
}

QCoro::Task<SessionStore::Deletion> SessionStore::deleteAccount()
{
    if (Demo::isOn())
        co_return Deletion::kept;
    QPointer<SessionStore> self(this);
    std::optional<AccountDeletion> reply;
    // Kept for clarity beside `reply`: an exception leaves it false, whereas a JSON null body sets
    // it and leaves `reply` empty. Both end as `failed`.
    bool answered = false;
    try {
        reply = co_await SessionAPI::deleteAccount();
        answered = true;
    } catch (...) {
        qCInfo(lcApi) << "A session request failed:" << currentFailure();
    }
    if (!answered || !reply)
        co_return Deletion::failed;
    // A reply that lacks the "deleted" value counts as false, so the local session is ended only
    // on an explicit true.
    if (!reply->deleted.value_or(false))
        co_return Deletion::kept;
    if (self)
        co_await endSessionLocally();
    // The result reports what the service did, so it is `deleted` even when the store vanished and
    // no local clean-up ran.
    co_return Deletion::deleted;
}

// ---- browser sign-in and consent pages --------------------------------------------------------

QString SessionStore::newChallenge()
{
    // Only the challenge leaves this method; the verifier stays in m_verifier until the return
    // link comes. Each call replaces the earlier verifier, so a page opened with an older
    // challenge no longer matches what is kept.
    const QString verifier = SignInChallenge::makeVerifier();
    m_verifier->replace(verifier);
    return SignInChallenge::challenge(verifier);
}

QUrl SessionStore::signInAddress(const QUrl& base, const QString& provider, bool tab,
                                 const QString& challenge)
{
    // The provider comes from a settable property, so it is checked as a path segment before it
    // becomes part of an address.
    Path path{"auth", provider};
    if (!path.isValid())
        return {};
    path.query(QStringLiteral("mobile"), QStringLiteral("1"))
        .query(QStringLiteral("app"), QStringLiteral("todo"));
    if (tab)
        path.query(QStringLiteral("tab"), QStringLiteral("1"));
    path.query(QStringLiteral("cc"), challenge);
    // Strict parsing rejects malformed text instead of repairing it, and the invalid result is
    // turned into an empty address.
    const QUrl relative(path.text(), QUrl::StrictMode);
    if (!relative.isValid())
        return {};
    return base.resolved(relative);
}

void SessionStore::signInInBrowserTab()
{
    QString provider = m_pendingProvider.value_or(QString());
    // Covers the unset case too: none becomes "", which is not a valid segment, so "google" is
    // used. The pendingProvider property itself is left unchanged.
    if (!Path{"auth", provider}.isValid())
        provider = defaultProvider;
    setSigningIn(true);
    setProblem(std::nullopt);
    // newChallenge() stores the verifier before the browser is asked to open the page, so even a
    // very quick return link finds it.
    const QUrl address = signInAddress(SessionAPI::baseURL(), provider, true, newChallenge());
    // Whether the browser opened is not known: the waiting card offers to open the page again.
    Workspace::open(address, Workspace::Origin::Application);
}

void SessionStore::cancelSignIn()
{
    setSigningIn(false);
}

void SessionStore::signInWith(const QString& provider)
{
    // Guards against a second press, which would replace the verifier belonging to the page
    // already open. Opening the page again goes through signInInBrowserTab(), which has no such
    // check.
    if (m_signingIn)
        return;
    setPendingProviderText(provider);
    signInInBrowserTab();
}

QCoro::Task<> SessionStore::handleCallback(QString text)
{
    // Text that does not parse, or a link with another scheme or host, is dropped without touching
    // `problem` or `signingIn`.
    const std::optional<DeepLink> link = DeepLink::parse(text);
    if (!link || link->scheme != QLatin1String("veltotodo"))
        co_return;
    if (!link->host || *link->host != QLatin1String("auth"))
        co_return;

    QPointer<SessionStore> self(this);
    const std::optional<QString> ott = link->queryValue(u"ott");
    std::optional<QString> verifier;
    // The verifier is looked up only when there is a token to pair it with. The lookup may
    // suspend, since after a restart it has to come from the credential store.
    if (ott && !ott->isEmpty()) {
        verifier = co_await m_verifier->current();
        if (!self)
            co_return;
    }
    if (!ott || ott->isEmpty() || !verifier || verifier->isEmpty()) {
        setProblem(signInDidNotFinish());
        co_return;
    }
    if (m_activate)
        m_activate();
    // exchange() handles its own failures, so control comes back here either way and the waiting
    // state ends on success and failure alike.
    co_await exchange(*ott, *verifier);
    if (!self)
        co_return;
    setSigningIn(false);
}

void SessionStore::acceptReturnLink(const QString& link)
{
    QPointer<SessionStore> self(this);
    // Both captures are values: `link` is a reference valid only for this call, while the task can
    // go on after it returns.
    launch([self, link]() -> QCoro::Task<> {
        if (self)
            co_await self->handleCallback(link);
    });
}

QCoro::Task<> SessionStore::exchange(QString ott, QString verifier)
{
    QPointer<SessionStore> self(this);
    bool exchanged = false;
    try {
        co_await SessionAPI::exchange(ott, verifier);
        exchanged = true;
    } catch (...) {
        qCInfo(lcApi) << "A session request failed:" << currentFailure();
    }
    if (!self)
        co_return;
    if (exchanged) {
        // The verifier has done its work; a second use of the same link must not find it.
        m_verifier->remove();
        // Runs after the token exchange, so that me() is asked within the new session;
        // veltoDataChanged follows once the phase is settled.
        co_await bootstrap();
        if (!self)
            co_return;
        Q_EMIT AppEvents::shared().veltoDataChanged();
        co_return;
    }
    // While signed in (a consent page's return) a failure is silent; the verifier stays.
    if (m_phase.isSignedIn())
        co_return;
    // The phase is set before the problem, so a listener to problemChanged already sees the
    // signed-out state.
    setPhase(Phase::signedOut());
    setProblem(signInDidNotFinish());
}

QCoro::Task<std::optional<QString>> SessionStore::openConsent(QString path)
{
    // Replaces the kept verifier before the request, and the replacement stands even if the
    // request then fails. No member is used after the await, so this coroutine needs no QPointer.
    const QString challenge = newChallenge();
    QString text;
    bool answered = false;
    // No HTTP status is -1, so a failure that is not an APIError can never be taken for the 409
    // case.
    int status = -1;
    try {
        text = co_await SessionAPI::consent(path, challenge);
        answered = true;
    } catch (const APIError& error) {
        status = error.status();
    } catch (...) {
        qCInfo(lcApi) << "A session request failed:" << currentFailure();
    }
    if (!answered) {
        if (status == 409)
            co_return QCoreApplication::translate("SessionStore", "This account cannot take another email.");
        co_return connectionNotStarted();
    }
    // The address comes from the service: only an https page is opened.
    const std::optional<QUrl> address = httpsAddress(text);
    if (!address)
        co_return connectionNotStarted();
    Workspace::open(*address, Workspace::Origin::Service);
    co_return std::nullopt;
}

// ---- demo-account sign-in ---------------------------------------------------------------------

QCoro::Task<std::optional<QString>> SessionStore::signInDemo(QString email, QString password)
{
    QPointer<SessionStore> self(this);
    std::optional<QString> failure;
    try {
        co_await SessionAPI::demoSignIn(email, password);
    } catch (const APIError& error) {
        // Only these three statuses have a sentence of their own; any other APIError, and every
        // other exception, gives the general one.
        switch (error.status()) {
        case 429:
            failure = QCoreApplication::translate("SessionStore",
                                                  "Too many attempts. Wait a few minutes and try again.");
            break;
        case 404:
            failure = QCoreApplication::translate("SessionStore", "Demo sign-in is not available.");
            break;
        case 401:
            failure = QCoreApplication::translate("SessionStore",
                                                  "Those details did not work. Check them and try again.");
            break;
        default:
            failure = couldNotSignIn();
        }
    } catch (...) {
        qCInfo(lcApi) << "The sign-in exchange failed:" << currentFailure();
        failure = couldNotSignIn();
    }
    if (failure)
        co_return failure;

    std::optional<User> user;
    try {
        // An accepted sign-in is not enough: the account must also be readable. A null body and an
        // exception both leave `user` empty and return the general sentence.
        user = co_await SessionAPI::meOrNone();
    } catch (...) {
        qCInfo(lcApi) << "The signed-in account could not be read:" << currentFailure();
    }
    if (!user)
        co_return couldNotSignIn();
    if (self) {
        setProblem(std::nullopt);
        setPhase(Phase::signedIn(std::move(*user)));
    }
    co_return std::nullopt;
}

// ---- start-up ---------------------------------------------------------------------------------

void SessionStore::checkSession()
{
    QPointer<SessionStore> self(this);
    launch([self]() -> QCoro::Task<> {
        if (self)
            co_await self->bootstrap();
    });
}

QUrl SessionStore::servicePageAddress(const QUrl& base, const QString& name)
{
    // Built from scratch so that only scheme, host and port carry over. A base with port 8443 and
    // path "/app" gives "/terms" on port 8443, without "/app" or any query. A base without a port
    // yields -1, which setPort() takes as none.
    QUrl page;
    page.setScheme(base.scheme());
    page.setHost(base.host());
    page.setPort(base.port());
    page.setPath(QLatin1Char('/') + name);
    return page;
}

void SessionStore::openTerms()
{
    Workspace::open(servicePageAddress(SessionAPI::baseURL(), QStringLiteral("terms")));
}

void SessionStore::openPrivacy()
{
    Workspace::open(servicePageAddress(SessionAPI::baseURL(), QStringLiteral("privacy")));
}

} // namespace velto
