/*
 * Finds to-dos in the store and turns them into the keys and values of card rows. A page composes
 * rows from keys alone, which RowKeys keeps per store, and then hands its context to
 * LazyRows::recomposed(). Only after that can LazyRows::values() describe a row, by taking the id
 * back out of the key, finding the live to-do and keeping the result until a later recomposed()
 * drops it.
 */
#include "features/common/TaskCards.h"

#include "core/model/Audience.h"
#include "core/model/KeptByRecord.h"
#include "features/common/StoreAttached.h"
#include "features/common/TaskRows.h"
#include "stores/TodoStore.h"

namespace velto::TaskCards {

namespace {

const QString taskKind = QStringLiteral("task");
const QString keyPrefix = QStringLiteral("task-");

} // namespace

std::optional<TodoTask> find(const TodoStore& store, const QString& id)
{
    // The store looks its records up by id: open first, then the loaded completed ones.
    TodoTask probe;
    probe.id = FlexibleID(id);
    if (!store.isKnown(probe))
        return std::nullopt;
    return store.current(probe);
}

QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                     const MetaContext& context)
{
    // The shown fields and the spoken text come from this one content, so they agree.
    const TaskRows::Content content = TaskRows::content(task, flags, store, context);
    return {{QStringLiteral("taskId"), content.id},
            {QStringLiteral("title"), content.title},
            {QStringLiteral("completed"), content.completed},
            {QStringLiteral("important"), content.important},
            {QStringLiteral("meta"), TaskRows::metaVariant(content.meta)},
            {QStringLiteral("categories"), TaskRows::categoriesVariant(content.categories)},
            {QStringLiteral("calendarCandidate"), content.calendarCandidate},
            {QStringLiteral("calendarAdded"), content.calendarAdded},
            {QStringLiteral("inToday"), task.in_my_day.value_or(false)},
            {QStringLiteral("audience"), TaskRows::audienceVariant(Audience::of(task))},
            {QStringLiteral("checking"), false},
            {QStringLiteral("accessibleText"), TaskRows::spokenText(content)}};
}

// ---- RowKeys -------------------------------------------------------------------------------------

RowKeys& RowKeys::of(const TodoStore& store)
{
    RowKeys& keys = attachedTo<RowKeys>(store);
    // attachedTo() makes the keys without a store, and key() keeps nothing until this is set.
    keys.m_store = &store;
    keys.follow(store.tasks());
    return keys;
}

void RowKeys::follow(std::span<const TodoTask> records)
{
    // The same address and count pass as the same layout. A record changed in place slips through
    // here, but key() notices its different id text.
    if (records.data() == m_first && records.size() == m_kept.size())
        return;
    // Each record's key is carried over by its id; a reload brings the same ids in new texts,
    // compared by content.
    m_kept = carriedToRecords(records, m_kept, [](const Kept& old, const QString& id) {
        // Equal address and length prove equal text without reading a character; only a differing
        // text is compared by content. A slot with a null key was never filled, so it has nothing
        // to carry.
        const bool sameText = old.id.constData() == id.constData() && old.id.size() == id.size();
        return !old.key.isNull() && (sameText || old.id == id);
    });
    m_first = records.data();
}

QString RowKeys::key(const TodoTask& task)
{
    if (!m_store)
        return LazyRows::key(task.id.value);
    const std::vector<TodoTask>& records = m_store->tasks();
    // std::less: a total order of addresses, also of a to-do outside the records.
    const std::less<const TodoTask*> before;
    // Only a record inside the vector has an index. A completed to-do or a copy gets a fresh key,
    // and the subtraction below stays within one array.
    if (before(&task, records.data()) || !before(&task, records.data() + records.size()))
        return LazyRows::key(task.id.value);
    // The store's records may have moved or changed in number since of() was called, so the slots
    // are realigned before one is indexed.
    if (m_kept.size() != records.size() || m_first != records.data())
        follow(records);
    Kept& kept = m_kept[std::size_t(&task - records.data())];
    const QString& id = task.id.value;
    if (kept.id.constData() != id.constData() || kept.id.size() != id.size() || kept.key.isNull()) {
        // A reload brings the same ids in new texts: the key stays, the new text is kept.
        if (kept.key.isNull() || kept.id != id)
            kept.key = LazyRows::key(id);
        // Sharing the record's present text lets the next call match by address again.
        kept.id = id;
    }
    return kept.key;
}

// ---- LazyRows ------------------------------------------------------------------------------------

QString LazyRows::key(const QString& id)
{
    return keyPrefix + id;
}

PageRow LazyRows::row(const TodoTask& task)
{
    return PageRow{key(task.id.value), taskKind, {}, nullptr};
}

PageRow LazyRows::row(const TodoTask& task, RowKeys& keys)
{
    return PageRow{keys.key(task), taskKind, {}, nullptr};
}

QVariantMap LazyRows::values(const PageRow& row, const TodoStore* store,
                             const std::function<bool(const QString&)>& checking)
{
    // Held values return without asking `checking` again, so a changed circle shows only once
    // recomposed() has dropped them.
    if (const auto held = m_values.constFind(row.key); held != m_values.cend())
        return held.value();
    // The calendar is empty until the first recomposed(), so no row can be described before it.
    if (!store || row.kind != taskKind || !row.key.startsWith(keyPrefix) || !m_context.calendar)
        return {};
    const QString id = row.key.mid(keyPrefix.size());
    const std::optional<TodoTask> task = find(*store, id);
    if (!task)
        return {};
    // The context holds views into the store, which change with it: made for each row described.
    const MetaContext context =
        TaskRows::metaContext(*store, m_context.now, *m_context.calendar, m_context.planTime);
    QVariantMap values = describe(*task, m_context.flags, *store, context);
    values.insert(QStringLiteral("checking"), checking && checking(id));
    // Stamped only when nothing is held, so the minute in recomposed() counts from the oldest
    // values; rows described later do not extend it.
    if (m_values.isEmpty())
        m_since = m_context.now;
    m_values.insert(row.key, values);
    return values;
}

std::optional<QStringList> LazyRows::recomposed(Context context, const std::optional<QStringList>& changedIDs)
{
    // Values described a minute ago or on another day may say "Tomorrow" or miss an overdue date.
    const bool clockMoved = !m_since.isValid() || !context.calendar || !m_context.calendar ||
                            context.now < m_since || m_since.secsTo(context.now) >= 60 ||
                            context.calendar->dateOf(context.now) != context.calendar->dateOf(m_since);
    const bool sameTerms = m_context.flags == context.flags && m_context.planTime == context.planTime;
    // The comparisons above need the old context, so it is replaced only after them, and even when
    // no values are held, because values() describes with it.
    m_context = std::move(context);
    // An empty list means there is nothing to announce, while nullopt tells the page to announce
    // every row.
    if (m_values.isEmpty())
        return QStringList();
    // Values from 10:00:00 survive a listed change at 10:00:59 but not at 10:01:00; from 23:59:50
    // they do not survive midnight.
    if (!changedIDs || clockMoved || !sameTerms) {
        m_values.clear();
        m_since = QDateTime();
        return std::nullopt;
    }
    QStringList dropped;
    for (const QString& id : *changedIDs) {
        const QString rowKey = key(id);
        // A changed to-do whose row was never read holds no values, so its key is not reported.
        if (m_values.remove(rowKey))
            dropped << rowKey;
    }
    return dropped;
}

} // namespace velto::TaskCards
