#include "stores/Mailboxes.h"

#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "platform/AppEvents.h"
#include "platform/UserDefaults.h"
#include "stores/MailLog.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {
const QString pickedKey = QStringLiteral("mailbox_picked");
const QString cacheName = QStringLiteral("mailboxes");

/// An address cut into its local part and its domain. The first "@" with something before it in
/// the piece read so far ends the local part; an "@" with nothing before it is skipped. With no
/// domain left over, the local part is the whole address and the domain is empty.
struct AddressParts {
    QString local;
    QString domain;
};

AddressParts split(const QString& email)
{
    QString piece;
    for (qsizetype i = 0; i < email.size(); ++i) {
        const QChar c = email.at(i);
        if (c != QLatin1Char('@')) {
            piece.append(c);
            continue;
        }
        if (piece.isEmpty())
            continue;
        const QString rest = email.mid(i + 1);
        if (rest.isEmpty())
            break;
        return {piece, rest};
    }
    return {email, QString()};
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Mailboxes::Mailboxes(QObject* parent)
    : QObject(parent)
{
    if (auto cached = DiskCache::read<std::vector<Mailbox>>(cacheName))
        m_all = std::move(*cached);
    // The pick survives restarts; like every assignment it is stored back.
    setPicked(UserDefaults::standard().string(pickedKey));
}

Mailboxes::~Mailboxes() = default;

Mailboxes& Mailboxes::shared()
{
    // Lives for the whole process; never destroyed after the application object.
    static auto* mailboxes = new Mailboxes();
    return *mailboxes;
}

void Mailboxes::setAll(std::vector<Mailbox> all)
{
    if (all == m_all)
        return;
    m_all = std::move(all);
    Q_EMIT allChanged();
    Q_EMIT changed();
}

void Mailboxes::setPicked(std::optional<QString> picked)
{
    if (picked)
        UserDefaults::standard().set(pickedKey, *picked);
    else
        UserDefaults::standard().remove(pickedKey);
    if (picked == m_picked)
        return;
    m_picked = std::move(picked);
    Q_EMIT pickedChanged();
    Q_EMIT changed();
}

std::optional<Mailbox> Mailboxes::shown() const
{
    if (m_all.size() < 2 || !m_picked)
        return std::nullopt;
    return mailbox(FlexibleID(*m_picked));
}

std::optional<Mailbox> Mailboxes::mailbox(const std::optional<FlexibleID>& id) const
{
    if (!id)
        return std::nullopt;
    const auto it = std::find_if(m_all.begin(), m_all.end(), [&](const Mailbox& m) { return m.id == *id; });
    if (it == m_all.end())
        return std::nullopt;
    return *it;
}

QString Mailboxes::shortName(const Mailbox& mailbox, const std::vector<Mailbox>& all)
{
    const AddressParts own = split(mailbox.email);
    std::vector<AddressParts> others;
    for (const Mailbox& other : all) {
        if (other.id != mailbox.id)
            others.push_back(split(other.email));
    }
    const auto anyOther = [&](auto same) { return std::any_of(others.begin(), others.end(), same); };
    if (!own.domain.isEmpty() &&
        !anyOther([&](const AddressParts& o) { return sameText(o.domain, own.domain); }))
        return own.domain;
    if (!anyOther([&](const AddressParts& o) { return sameText(o.local, own.local); }))
        return own.local;
    return mailbox.email;
}

QCoro::Task<> Mailboxes::load()
{
    QPointer<Mailboxes> self(this);
    const quint64 account = m_account;
    std::vector<Mailbox> reply;
    try {
        reply = co_await TodoAPI::mailboxes();
    } catch (...) {
        logDropped("Loading the mailboxes");
        co_return;
    }
    // A reply for an account that signed out meanwhile must not bring its mailboxes back.
    if (!self || self->m_account != account || reply == self->m_all)
        co_return;
    self->setAll(std::move(reply));
    DiskCache::write(cacheName, self->m_all);
}

QCoro::Task<bool> Mailboxes::remove(Mailbox mailbox)
{
    if (mailbox.isPrimary.value_or(false))
        co_return false;
    QPointer<Mailboxes> self(this);
    const quint64 account = m_account;
    try {
        co_await TodoAPI::removeMailbox(mailbox.id.value);
    } catch (...) {
        logDropped("Removing a mailbox");
        co_return false;
    }
    if (!self || self->m_account != account)
        co_return true;
    auto all = self->m_all;
    std::erase_if(all, [&](const Mailbox& m) { return m.id == mailbox.id; });
    self->setAll(std::move(all));
    DiskCache::write(cacheName, self->m_all);
    if (self->m_picked == mailbox.id.value)
        self->setPicked(std::nullopt);
    Q_EMIT AppEvents::shared().veltoDataChanged();
    co_return true;
}

void Mailboxes::signedOut()
{
    ++m_account;
    setAll({});
    setPicked(std::nullopt);
    DiskCache::remove(cacheName);
}

} // namespace velto
