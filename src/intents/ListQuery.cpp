/*
 * Fetches the person's lists for the shortcuts and narrows them by id or by name. Both searches
 * await suggestedEntities() and filter its result in memory, so they share its fallback: the
 * service first, then, outside demo mode, the cached lists. A failed request or a cache that does
 * not decode is logged and leads to an older or an empty result.
 */
#include "intents/ListQuery.h"

#include "core/api/TodoAPI.h"
#include "core/cache/DiskCache.h"
#include "core/demo/Demo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcListQuery, "velto.shortcuts.lists")

namespace velto::ListQuery {

namespace {

std::vector<ListEntity> entitiesOf(const std::vector<TaskList>& lists)
{
    std::vector<ListEntity> out;
    out.reserve(lists.size());
    for (const TaskList& list : lists)
        out.push_back({list.id.value, list.name});
    return out;
}

std::vector<ListEntity> cachedLists()
{
    const std::optional<QByteArray> bytes = DiskCache::readBytes(QStringLiteral("lists"));
    if (!bytes)
        return {};
    try {
        return entitiesOf(decodeJsonBytes<std::vector<TaskList>>(*bytes));
    } catch (const DecodingError& error) {
        qCInfo(lcListQuery).noquote() << "the cached lists do not decode:" << error.description();
        return {};
    }
}

} // namespace

QCoro::Task<std::vector<ListEntity>> suggestedEntities()
{
    // Tells a failed request from an account without lists: an empty reply is returned as it is
    // and does not bring up the cached lists.
    bool answered = false;
    std::vector<ListEntity> out;
    try {
        const TodoAPI::Lists reply = co_await TodoAPI::lists();
        out = entitiesOf(reply.lists);
        answered = true;
    } catch (...) {
        qCInfo(lcListQuery) << "the lists could not be fetched; the cached ones stand in";
    }
    if (answered)
        co_return out;
    if (Demo::isOn())
        co_return std::vector<ListEntity>{};
    co_return cachedLists();
}

// The ids are taken by value: the coroutine keeps its own copy while it waits, when the caller's
// may already be gone.
QCoro::Task<std::vector<ListEntity>> entities(QStringList ids)
{
    const std::vector<ListEntity> all = co_await suggestedEntities();
    co_return withIDs(all, ids);
}

QCoro::Task<std::vector<ListEntity>> entitiesMatching(QString text)
{
    const std::vector<ListEntity> all = co_await suggestedEntities();
    co_return matching(all, text);
}

std::vector<ListEntity> withIDs(const std::vector<ListEntity>& all, const QStringList& ids)
{
    std::vector<ListEntity> out;
    // Walking the full set and not the ids keeps the set's order, and an id given twice still adds
    // its list once.
    for (const ListEntity& entity : all) {
        if (ids.contains(entity.id))
            out.push_back(entity);
    }
    return out;
}

std::vector<ListEntity> matching(const std::vector<ListEntity>& all, const QString& text)
{
    std::vector<ListEntity> out;
    for (const ListEntity& entity : all) {
        if (entity.name.contains(text, Qt::CaseInsensitive))
            out.push_back(entity);
    }
    return out;
}

} // namespace velto::ListQuery
