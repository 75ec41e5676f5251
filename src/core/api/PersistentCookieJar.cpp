/*
 * Holds the service's cookies in memory and mirrors them as text into the credential store.
 * startLoading() runs restore(), which merges the stored cookies in; changes go through changed(),
 * which marks the jar dirty and starts saveLoop() unless a restore or another save is running.
 * These coroutines share the state flags and m_lastSaved without a lock, so they rely on staying
 * on one thread.
 */
#include "core/api/PersistentCookieJar.h"

#include "core/BuildConfig.h"
#include "core/async/Launch.h"
#include "platform/CredentialStore.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QNetworkCookie>
#include <QPointer>

namespace velto {

PersistentCookieJar& PersistentCookieJar::shared()
{
    // Never destroyed: the network session that uses it lives as long as the process.
    static PersistentCookieJar* jar =
        new PersistentCookieJar(CredentialStore::shared(), QUrl(QString::fromUtf8(build::baseUrl)));
    return *jar;
}

PersistentCookieJar::PersistentCookieJar(CredentialStore& store, QUrl serviceURL, QString key,
                                         QObject* parent)
    : QNetworkCookieJar(parent)
    , m_store(store)
    , m_host(serviceURL.host().toLower())
    , m_key(std::move(key))
{
}

void PersistentCookieJar::startLoading()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Loading;
    QPointer<PersistentCookieJar> self(this);
    launch([self]() -> QCoro::Task<> {
        if (self)
            co_await self->restore();
    });
}

QCoro::Task<> PersistentCookieJar::load()
{
    startLoading();
    co_await whenLoaded();
}

QCoro::Task<> PersistentCookieJar::whenLoaded()
{
    // Once loaded, the signal does not come again, so waiting for it then would never end.
    if (m_state != State::Loading)
        co_return;
    co_await qCoro(this, &PersistentCookieJar::loaded);
}

QCoro::Task<> PersistentCookieJar::whenSaved()
{
    // Dirty without saving occurs while a restore runs: the change is noted, but its save starts
    // only afterwards.
    if (!m_saving && !m_dirty)
        co_return;
    co_await qCoro(this, &PersistentCookieJar::saved);
}

void PersistentCookieJar::clear()
{
    ++m_generation;
    setAllCookies({});
    changed();
}

bool PersistentCookieJar::setCookiesFromReply(const QList<QNetworkCookie>& cookies, const QUrl& url,
                                              quint64 startedIn)
{
    if (startedIn != m_generation)
        return false;
    return setCookiesFromUrl(cookies, url);
}

bool PersistentCookieJar::insertCookie(const QNetworkCookie& cookie)
{
    const bool inserted = QNetworkCookieJar::insertCookie(cookie);
    // Called even when nothing was inserted, because an already expired cookie removes its
    // namesake and still returns false.
    changed();
    return inserted;
}

bool PersistentCookieJar::updateCookie(const QNetworkCookie& cookie)
{
    const bool updated = QNetworkCookieJar::updateCookie(cookie);
    changed();
    return updated;
}

bool PersistentCookieJar::deleteCookie(const QNetworkCookie& cookie)
{
    const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
    if (deleted)
        changed();
    return deleted;
}

bool PersistentCookieJar::isServiceCookie(const QNetworkCookie& cookie) const
{
    // A cookie set for a parent domain counts too: for host "x.y.z", the domain ".y.z" loses its
    // dot and matches the host's ending ".y.z", while "w.x.y.z" does not match.
    QString domain = cookie.domain().toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return !m_host.isEmpty() && (domain == m_host || m_host.endsWith(QLatin1Char('.') + domain));
}

QString PersistentCookieJar::serialised() const
{
    // One cookie per line in its full Set-Cookie form (domain, path, expiry and flags kept).
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList lines;
    for (const QNetworkCookie& cookie : allCookies()) {
        if (!isServiceCookie(cookie))
            continue;
        // A session cookie has no expiry date, so only the others are compared with the clock.
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        lines.append(QString::fromUtf8(cookie.toRawForm(QNetworkCookie::Full)));
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> PersistentCookieJar::restore()
{
    QPointer<PersistentCookieJar> self(this);
    const std::optional<QString> stored = co_await m_store.read(m_key);
    if (!self)
        co_return;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Taken after the wait, so it includes cookies set during the read; those win over the stored
    // ones below.
    const QList<QNetworkCookie> current = allCookies();
    // Inserting through the base class can call back into the deleteCookie() override, and the
    // flag keeps that from counting as a change.
    m_restoring = true;
    const QStringList lines = stored ? stored->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    for (const QString& line : lines) {
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line.toUtf8())) {
            if (!isServiceCookie(cookie))
                continue;
            if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
                continue;
            const bool setMeanwhile =
                std::any_of(current.begin(), current.end(),
                            [&](const QNetworkCookie& c) { return c.hasSameIdentifier(cookie); });
            if (!setMeanwhile)
                QNetworkCookieJar::insertCookie(cookie);
        }
    }
    m_restoring = false;
    m_lastSaved = stored.value_or(QString());
    // Set before the signal, so that waiters resumed by it find the jar loaded and changed() may
    // start a save.
    m_state = State::Loaded;
    Q_EMIT loaded();
    // Cookies set while the stored ones were read, or stored ones that have expired since.
    if (m_dirty || serialised() != m_lastSaved)
        changed();
}

void PersistentCookieJar::changed()
{
    if (m_restoring)
        return;
    // Noted even when no save can start now: a running saveLoop() looks again after its write, and
    // restore() checks it at its end.
    m_dirty = true;
    if (m_state == State::Loading || m_saving)
        return;
    // Set here rather than inside the loop, so a second change cannot start a second loop.
    m_saving = true;
    QPointer<PersistentCookieJar> self(this);
    launch([self]() -> QCoro::Task<> {
        if (self)
            co_await self->saveLoop();
    });
}

QCoro::Task<> PersistentCookieJar::saveLoop()
{
    QPointer<PersistentCookieJar> self(this);
    CredentialStore& store = m_store;
    const QString key = m_key;
    while (m_dirty) {
        // Cleared before the text is taken: a change made during the write sets it again and earns
        // another round. Three changes during one write need only one more round.
        m_dirty = false;
        const QString text = serialised();
        if (text == m_lastSaved)
            continue;
        m_lastSaved = text;
        if (text.isEmpty())
            co_await store.remove(key);
        else
            co_await store.write(key, text);
        if (!self)
            co_return;
    }
    m_saving = false;
    Q_EMIT saved();
}

} // namespace velto
