#pragma once

#include "core/model/TodoTask.h"
#include "core/presentation/TaskMeta.h"
#include "core/settings/AppSettings.h"
#include "features/common/PageRowsModel.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velto {

class TodoStore;

/// What the card pages (Today, Upcoming and their sheets) read of the store for one to-do: the
/// live copy by id, and the values its row shows (TaskRows, the row every page shares).
namespace TaskCards {

/// The store's copy of the to-do with `id`: among the open to-dos, else the loaded completed
/// ones; none when it holds neither.
std::optional<TodoTask> find(const TodoStore& store, const QString& id);

/// The values of a to-do's row, named as TaskRow.qml's properties: taskId, title (trimmed),
/// completed, important, meta, categories, calendarCandidate, calendarAdded; and inToday
/// (`in_my_day` is true), audience (AudienceLabel's map; empty when unknown) and checking (false:
/// the page sets it for a circle about to complete).
QVariantMap describe(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                     const MetaContext& context);

/// The keys of the rows of a store's to-dos ("task-<id>"), made once per to-do and kept for every
/// page of the store: a page of thousands of rows then makes no text per row and reads no id's
/// text, only where the record keeps it.
///
/// A key is kept with a copy of the id it was made from, by the record's place among the store's
/// open to-dos, and made again when the record there holds another text (a changed or replaced
/// record). The copy keeps the id's text alive, and a text shared with it cannot change in place
/// (a change makes the record its own text), so a record whose id is still that very text has
/// that id.
class RowKeys {
public:
    /// The keys kept for `store`: made on first use, dropped with the store. When its open records
    /// moved, grew or shrank since, the keys move with their records (matched by id in order).
    static RowKeys& of(const TodoStore& store);

    /// The key of the row of `task` (LazyRows::key() of its id): kept when `task` is one of the
    /// store's open records, else made now.
    QString key(const TodoTask& task);

private:
    struct Kept {
        QString id;
        QString key;
    };
    void follow(std::span<const TodoTask> records);

    const TodoStore* m_store = nullptr;
    /// By index of the store's open records, as they were at `m_first`.
    std::vector<Kept> m_kept;
    const TodoTask* m_first = nullptr;
};

/// The to-do rows of a card page, described when a view first reads them. A page with thousands
/// of to-dos composes each row as its key and kind alone (row()); the rows model asks values()
/// for the few rows on screen, and the values are kept until the row's to-do changes.
///
/// After each composition the page calls recomposed(): a change of some to-dos alone drops their
/// rows' values; anything else (a load, the lists, a filled check circle, the clock) drops all,
/// and so does a change a minute or more after the values were last described in full, so the
/// clock-derived texts ("Tomorrow", overdue) follow the page as its headers do.
class LazyRows {
public:
    /// What the values are described with, taken when the page composes.
    struct Context {
        QDateTime now;
        std::optional<Calendar> calendar;
        AppSettings::PlanTime planTime;
        TaskMeta::Flags flags;
    };

    /// The key of the row of the to-do with `id`: "task-<id>".
    static QString key(const QString& id);
    /// The row of `task`: its key, the kind "task" and no values yet.
    static PageRow row(const TodoTask& task);
    /// The same with the key kept in `keys`.
    static PageRow row(const TodoTask& task, RowKeys& keys);

    /// The values of `row` (describe()'s, with "checking" as `checking` says for its to-do),
    /// described on first read and kept; empty for a row that shows no to-do, or whose to-do the
    /// store no longer holds (not kept: the page composes again).
    QVariantMap values(const PageRow& row, const TodoStore* store,
                       const std::function<bool(const QString& taskId)>& checking);

    /// After the page composed its rows with `context`. `changedIDs` are the store's
    /// changedTaskIDs(): with them only those to-dos' values are dropped. Returns the keys of the
    /// rows whose values were dropped, to announce them; none when every row's values were
    /// (announce them all).
    std::optional<QStringList> recomposed(Context context, const std::optional<QStringList>& changedIDs);

private:
    Context m_context;
    /// When the values held were first described after they were last all dropped.
    QDateTime m_since;
    QHash<QString, QVariantMap> m_values;
};

} // namespace TaskCards

} // namespace velto
