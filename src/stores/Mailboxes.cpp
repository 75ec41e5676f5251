#include "stores/Mailboxes.h"

#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "platform/AppEvents.h"
#include "platform/UserDefaults.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {
const QString pickedKey = QStringLiteral("mailbox_picked");
const QString cacheName = QStringLiteral("mailboxes");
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

QCoro::Task<> Mailboxes::load()
{
    QPointer<Mailboxes> self(this);
    std::vector<Mailbox> reply;
    try {
        reply = co_await TodoAPI::mailboxes();
    } catch (...) {
        co_return;
    }
    if (!self || reply == self->m_all)
        co_return;
    self->setAll(std::move(reply));
    DiskCache::write(cacheName, self->m_all);
}

QCoro::Task<bool> Mailboxes::remove(Mailbox mailbox)
{
    if (mailbox.isPrimary.value_or(false))
        co_return false;
    QPointer<Mailboxes> self(this);
    try {
        co_await TodoAPI::removeMailbox(mailbox.id.value);
    } catch (...) {
        co_return false;
    }
    if (!self)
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

} // namespace velto
