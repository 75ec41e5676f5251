#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

class CredentialStore;

/// The cookie jar of the service's HTTP session. The service's cookies (session cookies included,
/// so the person stays signed in across restarts) are kept in the credential store, never in a
/// plain file or a log: restored by load(), written back shortly after every change. Cookies of
/// other hosts are not kept. Lives on the GUI thread.
class PersistentCookieJar : public QNetworkCookieJar {
    Q_OBJECT
public:
    /// The credential-store key of the process-wide jar.
    static constexpr const char* defaultKey = "session_cookies";

    /// The process-wide jar: the cookies of the build's service address, kept in
    /// CredentialStore::shared(). The service client and the extension client both use it. Made on
    /// first use (nothing is restored until startLoading()), kept for the life of the process.
    static PersistentCookieJar& shared();

    /// Keeps the cookies of `serviceURL`'s host in `store` under `key`; `store` must outlive the jar.
    PersistentCookieJar(CredentialStore& store, QUrl serviceURL,
                        QString key = QString::fromLatin1(defaultKey), QObject* parent = nullptr);

    /// Starts restoring the stored cookies (once; later calls do nothing). Requests wait for it
    /// through whenLoaded(). A cookie set meanwhile wins over a stored one of the same name.
    void startLoading();
    /// startLoading(), then waits until the stored cookies are in.
    QCoro::Task<> load();
    /// Returns once a started restore has finished; at once when none was started.
    QCoro::Task<> whenLoaded();
    bool isLoading() const { return m_state == State::Loading; }

    /// Returns once every change so far has been written to the credential store.
    QCoro::Task<> whenSaved();

    /// Drops every cookie and the stored copy; replies to requests started before it can no longer
    /// set cookies (see setCookiesFromReply()).
    void clear();

    /// How many times the jar was cleared so far. A request notes it when it starts.
    quint64 generation() const { return m_generation; }
    /// Stores the cookies a reply sets, unless the jar was cleared since its request started
    /// (`startedIn` is generation() at that moment): a reply that arrives after sign-out must not
    /// sign the person back in. Returns whether any cookie was stored.
    bool setCookiesFromReply(const QList<QNetworkCookie>& cookies, const QUrl& url, quint64 startedIn);

    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

Q_SIGNALS:
    void loaded();
    void saved();

private:
    enum class State { Idle, Loading, Loaded };

    QCoro::Task<> restore();
    QCoro::Task<> saveLoop();
    void changed();
    bool isServiceCookie(const QNetworkCookie& cookie) const;
    QString serialised() const;

    CredentialStore& m_store;
    QString m_host;
    QString m_key;
    State m_state = State::Idle;
    quint64 m_generation = 0;
    bool m_restoring = false;
    bool m_dirty = false;
    bool m_saving = false;
    std::optional<QString> m_lastSaved;
};

} // namespace velto
