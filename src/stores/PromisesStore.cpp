#include "stores/PromisesStore.h"

#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/dates/ServerDate.h"
#include "stores/Mailboxes.h"

#include <QPointer>

#include <algorithm>

namespace velto {

namespace {
const QString cacheName = QStringLiteral("promises");
} // namespace

PromisesStore::PromisesStore(Mailboxes* mailboxes, QObject* parent)
    : QObject(parent)
    , m_mailboxes(mailboxes ? mailboxes : &Mailboxes::shared())
{
    if (auto cached = DiskCache::read<std::vector<Promise>>(cacheName))
        m_items = std::move(*cached);
    connect(m_mailboxes, &Mailboxes::changed, this, &PromisesStore::changed);
}

PromisesStore::~PromisesStore() = default;

std::vector<Promise> PromisesStore::sorted() const
{
    std::vector<Promise> out;
    const std::optional<Mailbox> shown = m_mailboxes->shown();
    for (const Promise& promise : m_items) {
        if (shown) {
            const bool matches =
                promise.mailbox_id ? *promise.mailbox_id == shown->id : shown->isPrimary.value_or(false);
            if (!matches)
                continue;
        }
        out.push_back(promise);
    }
    std::stable_sort(out.begin(), out.end(), [](const Promise& a, const Promise& b) {
        const auto da = parseServerDate(a.due_at);
        const auto db = parseServerDate(b.due_at);
        if (da && db)
            return *da < *db;
        return da.has_value() && !db.has_value();
    });
    return out;
}

QCoro::Task<> PromisesStore::load()
{
    QPointer<PromisesStore> self(this);
    std::vector<Promise> reply;
    try {
        reply = co_await TodoAPI::openPromises();
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    self->setItems(std::move(reply));
    DiskCache::write(cacheName, self->m_items);
    if (!self->m_loaded) {
        self->m_loaded = true;
        Q_EMIT self->changed();
    }
}

void PromisesStore::clear()
{
    setItems({});
    DiskCache::remove(cacheName);
    if (m_loaded) {
        m_loaded = false;
        Q_EMIT changed();
    }
}

void PromisesStore::setItems(std::vector<Promise> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
    Q_EMIT changed();
}

} // namespace velto
