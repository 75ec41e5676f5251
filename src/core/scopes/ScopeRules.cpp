/*
 * Filters, orders, counts and searches to-dos for the list pages, working on pointers into the
 * caller's records. A membership test picks the to-dos, then one sort reads each into a compact
 * row or title key, orders indexes and moves starred ones forward if asked. The forms that return
 * records wrap the pointer forms and copy at the end, so pointers handed back last only as long as
 * the caller's records. openCounts restates the membership test and RefOrder::sameKeys restates
 * what the comparison reads, so a change to belongs or RowLess must be carried into both.
 */
#include "core/scopes/ScopeRules.h"

#include "core/scopes/Ordering.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <QHash>

#include <algorithm>
#include <array>
#include <string_view>

namespace velto::ScopeRules {

namespace {

// The view borrows the characters of `text`, so the to-do must outlive every row built from it. A
// missing text becomes an empty view, which stampKey packs as all zeros and which therefore sorts
// before any packed stamp that has characters.
QStringView textOf(const std::optional<QString>& text)
{
    return text ? QStringView(*text) : QStringView();
}

// A creation stamp packed for comparison, so a sort compares a few words held with its rows
// instead of texts scattered through memory. The first 30 characters go in six bits each, in
// order, when all of them lie in U+0020…U+005E (the digits, separators and capitals of a server
// stamp; zero pads after the end): words that differ order the texts as their code points do.
// Equal words, or a text with another character (not packed), leave it to the texts themselves.
struct StampKey {
    std::array<quint64, 3> words{};
    bool packed = false;
};

StampKey stampKey(QStringView text)
{
    StampKey key;
    const qsizetype length = std::min<qsizetype>(text.size(), 30);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i].unicode();
        // One character outside the range within the first 30 gives up the whole key: a lowercase
        // 'a' (0x61) returns a default StampKey with `packed` false. Characters after the 30th are
        // not looked at here.
        if (unit < 0x20 || unit > 0x5E)
            return {};
        // Subtracting 0x1F maps the range to 1…63, so a real character never equals the zero
        // padding and "2024" sorts before "2024-". Ten characters fill 60 bits of a word, the
        // earliest highest: '2' (0x32) at index 0 becomes 19 shifted by 54, and index 13 goes to
        // word 1 shifted by 36.
        key.words[std::size_t(i / 10)] |= quint64(unit - 0x1F) << (54 - 6 * (i % 10));
    }
    key.packed = true;
    return key;
}

int compareStamps(QStringView a, const StampKey& keyA, QStringView b, const StampKey& keyB)
{
    // The arrays compare word by word from the first, which is the order of the characters. Both
    // keys must be packed, because an unpacked key holds zeros that say nothing about its text.
    // Two stamps that differ only after character 30 have equal words and are settled by the full
    // comparison below.
    if (keyA.packed && keyB.packed && keyA.words != keyB.words)
        return keyA.words < keyB.words ? -1 : 1;
    return compareCodePoints(a, b);
}

// What the comparison of one sort reads of a to-do, taken once per to-do instead of once per
// comparison.
struct Row {
    // Views into the to-do, not copies: a Row must not outlive the record or a change to its
    // texts. Fields that the current sort does not use keep their defaults.
    QStringView created;
    StampKey createdKey;
    QStringView addedToToday;
    std::optional<std::int64_t> position;
    std::optional<qint64> date;
    bool important = false;
    bool inMyDay = false;
};

// The titles of an alphabetical sort, compared the locale's way without regard to letter case.
// Sort keys make each comparison a byte comparison; the "C" locale's collator gives keys that
// still tell capitals apart, so there the folded titles are compared instead.
class TitleOrder {
public:
    // Fills just one of the two vectors, in the order of `tasks`, so the index given to compare()
    // is the position of the to-do in that span. A missing title counts as empty and still gets an
    // entry; skipping it would shift the index of every later title.
    TitleOrder(TaskRefSpan tasks, const QLocale& locale)
        : m_collator(collatorFor(locale))
    {
        m_plain = plainFor(locale);
        if (m_plain)
            m_folded.reserve(tasks.size());
        else
            m_keys.reserve(tasks.size());
        for (const TodoTask* task : tasks) {
            const QString title = task->title.value_or(QString()).trimmed();
            if (m_plain)
                m_folded.push_back(title.toCaseFolded());
            else
                m_keys.push_back(m_collator.sortKey(title));
        }
    }

    int compare(std::size_t a, std::size_t b) const
    {
        if (m_plain)
            return compareCodePoints(m_folded[a], m_folded[b]);
        return m_keys[a].compare(m_keys[b]);
    }

    static QCollator collatorFor(const QLocale& locale)
    {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }
    // The C locale compares case-folded code points, as the collator of that locale would not.
    static bool plainFor(const QLocale& locale) { return locale.language() == QLocale::C; }

    // Two titles compared as compare() compares the kept ones, with the collator of the locale.
    static int compareTitles(const QCollator& collator, bool plain, const TodoTask& a, const TodoTask& b)
    {
        // Trimming and the default for a missing title must stay the same as in the constructor,
        // otherwise RefOrder would place a to-do elsewhere than a full sort does.
        const QString x = a.title.value_or(QString()).trimmed();
        const QString y = b.title.value_or(QString()).trimmed();
        if (plain)
            return compareCodePoints(x.toCaseFolded(), y.toCaseFolded());
        return collator.compare(x, y);
    }

private:
    QCollator m_collator;
    bool m_plain = false;
    std::vector<QString> m_folded;
    std::vector<QCollatorSortKey> m_keys;
};

// The pointers refer to the elements of the caller's span, so they outlive the returned vector but
// not the records.
std::vector<const TodoTask*> everyOne(std::span<const TodoTask> tasks)
{
    std::vector<const TodoTask*> result;
    result.reserve(tasks.size());
    for (const TodoTask& task : tasks)
        result.push_back(&task);
    return result;
}

TaskRefs orderedRefs(TaskRefSpan tasks, const ListSort& sort, const ScopeContext& context);

} // namespace

bool belongs(const TodoTask& task, const ListScope& scope, const ScopeContext& context)
{
    switch (scope.kind()) {
    case ListScope::Kind::today:
        // A to-do put into Today by hand is accepted before its dates are looked at, whatever its
        // due date and whatever showDueInToday says.
        if (isSet(task.in_my_day))
            return true;
        return context.showDueInToday && bucketOf(context.datesOf(task), context.day()) == TaskBucket::today;
    case ListScope::Kind::important:
        return isSet(task.important);
    case ListScope::Kind::planned: {
        const TaskDates dates = context.datesOf(task);
        return dates.hasDue() || dates.hasReminder();
    }
    case ListScope::Kind::all:
    case ListScope::Kind::completed:
        return true;
    case ListScope::Kind::fromEmail:
        return task.source_message_id && !task.source_message_id->isEmpty();
    case ListScope::Kind::assigned:
        return context.me && task.assigned_to && task.assigned_to->value == *context.me;
    case ListScope::Kind::inbox:
        return !task.list_id;
    case ListScope::Kind::list:
        return task.list_id && task.list_id->value == scope.listID().value_or(QString());
    }
    // The switch names each kind without a default, so a compiler can warn when a new kind is
    // added; an unlisted value belongs nowhere.
    return false;
}

namespace {

// What one sort reads of a to-do.
Row rowOf(const TodoTask& task, const ListSort& sort, const ScopeContext& context)
{
    Row row;
    row.created = textOf(task.created_at);
    row.createdKey = stampKey(row.created);
    // Read for every sort key, since moving important to-dos to the front may follow any of them.
    // The switch below reads just what the chosen key compares, which spares the date lookup for
    // the other sorts.
    row.important = isSet(task.important);
    switch (sort.key) {
    case ListSort::Key::manual:
        row.position = task.position;
        break;
    case ListSort::Key::dueDate: {
        const TaskDates dates = context.datesOf(task);
        // The reminder stands in only when there is no due date; with both set, the reminder has
        // no influence on the order. With neither, `date` stays empty and the row goes to the
        // undated end.
        if (dates.hasDue())
            row.date = dates.due;
        else if (dates.hasReminder())
            row.date = dates.reminder;
        break;
    }
    case ListSort::Key::addedToToday:
        row.inMyDay = isSet(task.in_my_day);
        row.addedToToday = textOf(task.my_day_added_at);
        break;
    default:
        break;
    }
    return row;
}

// The comparison of every sort but the alphabetical one (which compares titles, TitleOrder).
struct RowLess {
    ListSort sort;
    bool reorder = false;
    bool addOnTop = false;

    bool operator()(const Row& x, const Row& y) const
    {
        const bool ascending = sort.ascending;
        switch (sort.key) {
        case ListSort::Key::manual: {
            // Positions count only when both rows have one and they differ, which can form a
            // cycle. Take A at position 1 created third, B at position 2 created first, and C
            // without a position created second, with addOnTop off: A precedes B by position, B
            // precedes C and C precedes A by stamp. Such a comparison must not be given to
            // std::sort, which requires a strict weak order.
            if (reorder && x.position && y.position && *x.position != *y.position)
                return *x.position < *y.position;
            const int c = compareStamps(x.created, x.createdKey, y.created, y.createdKey);
            return addOnTop ? c > 0 : c < 0;
        }
        case ListSort::Key::importance:
            // Ascending means important first here. To-dos of equal importance are ordered newest
            // first in both directions.
            if (x.important != y.important)
                return ascending ? x.important : y.important;
            return compareStamps(x.created, x.createdKey, y.created, y.createdKey) > 0;
        case ListSort::Key::dueDate:
            // Tested before the direction is applied, which keeps undated rows last whether
            // ascending or not. Equal dates, and two undated rows, fall through to newest first.
            if (x.date.has_value() != y.date.has_value())
                return x.date.has_value();
            if (x.date && *x.date != *y.date)
                return ascending ? *x.date < *y.date : *x.date > *y.date;
            return compareStamps(x.created, x.createdKey, y.created, y.createdKey) > 0;
        case ListSort::Key::addedToToday: {
            if (x.inMyDay != y.inMyDay)
                return x.inMyDay;
            // Descending uses c > 0 rather than the negation of c < 0: equal stamps must give
            // false both ways, or a row would count as being before its equal and the order would
            // no longer be strict.
            const int c = compareCodePoints(x.addedToToday, y.addedToToday);
            return ascending ? c < 0 : c > 0;
        }
        case ListSort::Key::created: {
            const int c = compareStamps(x.created, x.createdKey, y.created, y.createdKey);
            return ascending ? c < 0 : c > 0;
        }
        case ListSort::Key::alphabetical:
            break;
        }
        return false;
    }
};

bool importantFirst(const ListSort& sort, const ScopeContext& context)
{
    // RefOrder asks this same function, so the single-pair order and the full sort agree on when
    // importance goes first.
    return context.importantOnTop && sort.key != ListSort::Key::importance &&
           !(sort.key == ListSort::Key::manual && context.canReorder());
}

TaskRefs orderedRefs(TaskRefSpan tasks, const ListSort& sort, const ScopeContext& context)
{
    // Built for the alphabetical sort too, although it compares titles, because the partition
    // below reads `important` from the rows.
    std::vector<Row> rows(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        rows[i] = rowOf(*tasks[i], sort, context);

    std::vector<std::size_t> order;
    if (sort.key == ListSort::Key::alphabetical) {
        const TitleOrder titles(tasks, context.calendar().locale());
        const bool ascending = sort.ascending;
        // What gets sorted is indexes into `tasks`, which also index `rows` and `titles`; the
        // three must keep the same order until the result is collected.
        order = stableOrder(tasks.size(), [&](std::size_t a, std::size_t b) {
            const int c = titles.compare(a, b);
            return ascending ? c < 0 : c > 0;
        });
    } else {
        const RowLess less{sort, context.canReorder(), context.addOnTop};
        order =
            stableOrder(tasks.size(), [&](std::size_t a, std::size_t b) { return less(rows[a], rows[b]); });
    }

    if (importantFirst(sort, context))
        std::stable_partition(order.begin(), order.end(),
                              [&rows](std::size_t i) { return rows[i].important; });
    TaskRefs result;
    result.reserve(order.size());
    for (const std::size_t index : order)
        result.push_back(tasks[index]);
    return result;
}

} // namespace

std::vector<TodoTask> sorted(std::span<const TodoTask> tasks, const ListSort& sort,
                             const ScopeContext& context)
{
    return copiesOf(orderedRefs(everyOne(tasks), sort, context));
}

std::vector<TodoTask> sorted(std::span<const TodoTask> tasks, const ListScope& scope,
                             const ScopeContext& context)
{
    return sorted(tasks, context.sort(scope), context);
}

TaskRefs sortedRefs(TaskRefSpan tasks, const ListSort& sort, const ScopeContext& context)
{
    return orderedRefs(tasks, sort, context);
}

std::vector<TodoTask> openIn(const ListScope& scope, std::span<const TodoTask> active,
                             const ScopeContext& context)
{
    return copiesOf(openRefsIn(scope, TaskRefSpan(everyOne(active)), context));
}

TaskRefs openRefsIn(const ListScope& scope, TaskRefSpan active, const ScopeContext& context)
{
    // Needed because belongs() accepts every to-do for this kind, so without the early return a
    // completed page would list all the open ones.
    if (scope.kind() == ListScope::Kind::completed)
        return {};
    TaskRefs members;
    for (const TodoTask* task : active) {
        if (belongs(*task, scope, context))
            members.push_back(task);
    }
    return orderedRefs(members, context.sort(scope), context);
}

std::vector<TodoTask> doneIn(const ListScope& scope, std::span<const TodoTask> shownCompleted,
                             const ScopeContext& context)
{
    return copiesOf(doneRefsIn(scope, TaskRefSpan(everyOne(shownCompleted)), context));
}

TaskRefs doneRefsIn(const ListScope& scope, TaskRefSpan shownCompleted, const ScopeContext& context)
{
    TaskRefs done;
    // Pages other than Today use the plain membership test. The result is not sorted in either
    // branch; it follows the order of `shownCompleted`.
    if (scope.kind() != ListScope::Kind::today) {
        for (const TodoTask* task : shownCompleted) {
            if (belongs(*task, scope, context))
                done.push_back(task);
        }
        return done;
    }
    const DayBoundaries& day = context.day();
    for (const TodoTask* task : shownCompleted) {
        // Neither an unreadable completion nor an invalid start of today counts as today.
        const TaskDates dates = context.datesOf(*task);
        // A completion exactly at the start of today passes, as only earlier ones are dropped.
        if (dates.completed == TaskDates::none || day.startOfTodayMsecs == TaskDates::none ||
            dates.completed < day.startOfTodayMsecs)
            continue;
        // Broader than belongs() for Today: any bucket except undated is enough, and
        // showDueInToday is not asked.
        if (isSet(task->in_my_day) || bucketOf(dates, day) != TaskBucket::undated)
            done.push_back(task);
    }
    return done;
}

qsizetype openCountIn(const ListScope& scope, std::span<const TodoTask> active,
                      std::span<const TodoTask> shownCompleted, const ScopeContext& context)
{
    if (scope.kind() == ListScope::Kind::completed)
        return qsizetype(shownCompleted.size());
    qsizetype count = 0;
    for (const TodoTask& task : active) {
        if (belongs(task, scope, context))
            ++count;
    }
    return count;
}

std::vector<qsizetype> openCounts(std::span<const ListScope> scopes, TaskRefSpan active,
                                  qsizetype completedCount, const ScopeContext& context)
{
    // Each to-do is read once: what every built-in scope asks of it, and its list, whose count
    // serves every list scope at once.
    qsizetype today = 0, important = 0, planned = 0, fromEmail = 0, assigned = 0, inbox = 0;
    QHash<QString, qsizetype> perList;
    // Finding out first whether Today or Planned is requested avoids sorting dates into buckets
    // for nothing. The counters left at zero are then never read, since no scope of that kind is
    // in `scopes`.
    const bool wantsToday = std::any_of(
        scopes.begin(), scopes.end(), [](const ListScope& s) { return s.kind() == ListScope::Kind::today; });
    const bool wantsPlanned = std::any_of(scopes.begin(), scopes.end(), [](const ListScope& s) {
        return s.kind() == ListScope::Kind::planned;
    });
    const DayBoundaries& day = context.day();
    // With the store's table every fact comes from its small entries and the lists are counted
    // by number; the record itself is read only where the table does not hold it.
    const TaskDateTable* table = context.dates;
    // One counter per list slot of the table, or none without a table; in that case the bounds
    // check below fails for every to-do and the lists are counted by id.
    std::vector<qsizetype> perSlot(table ? std::size_t(table->listSlots()) : 0, 0);
    for (const TodoTask* task : active) {
        const TaskDates dates = context.datesOf(*task);
        const bool inMyDay = wantsToday && dates.has(TaskDates::inMyDay);
        if (wantsToday && (inMyDay || (context.showDueInToday && bucketOf(dates, day) == TaskBucket::today)))
            ++today;
        if (dates.has(TaskDates::important))
            ++important;
        if (wantsPlanned && (dates.hasDue() || dates.hasReminder()))
            ++planned;
        if (dates.has(TaskDates::fromEmail))
            ++fromEmail;
        // The flag says only that someone is assigned, so the record is still compared with `me`;
        // testing the flag first keeps that read to the to-dos that have an assignee.
        if (context.me && dates.has(TaskDates::assigned) && task->assigned_to &&
            task->assigned_to->value == *context.me)
            ++assigned;
        // Each to-do raises exactly one counter in this chain. A slot outside `perSlot` that is
        // not the inbox marker falls back to the record, where a missing list id means the inbox.
        if (dates.listSlot >= 0 && std::size_t(dates.listSlot) < perSlot.size())
            ++perSlot[std::size_t(dates.listSlot)];
        else if (dates.listSlot == TaskDates::inbox)
            ++inbox;
        else if (task->list_id)
            ++perList[task->list_id->value];
        else
            ++inbox;
    }
    const auto listCount = [&](const QString& id) {
        // A list's to-dos may have been counted partly by id and partly by slot, so both are
        // added: 1 under the id and 3 under its slot give 4. Nothing is counted twice, because a
        // to-do went to one or the other. An unknown id gives 0.
        qsizetype n = perList.value(id);
        if (table) {
            const qint32 slot = table->listSlot(id);
            if (slot >= 0 && std::size_t(slot) < perSlot.size())
                n += perSlot[std::size_t(slot)];
        }
        return n;
    };
    std::vector<qsizetype> counts;
    counts.reserve(scopes.size());
    for (const ListScope& scope : scopes) {
        switch (scope.kind()) {
        case ListScope::Kind::today:
            counts.push_back(today);
            break;
        case ListScope::Kind::important:
            counts.push_back(important);
            break;
        case ListScope::Kind::planned:
            counts.push_back(planned);
            break;
        case ListScope::Kind::all:
            counts.push_back(qsizetype(active.size()));
            break;
        case ListScope::Kind::completed:
            counts.push_back(completedCount);
            break;
        case ListScope::Kind::fromEmail:
            counts.push_back(fromEmail);
            break;
        case ListScope::Kind::assigned:
            counts.push_back(assigned);
            break;
        case ListScope::Kind::inbox:
            counts.push_back(inbox);
            break;
        case ListScope::Kind::list:
            counts.push_back(listCount(scope.listID().value_or(QString())));
            break;
        }
    }
    return counts;
}

TaskMatcher::TaskMatcher(const QString& query, const SearchSources& sources)
    : m_query(query.trimmed().normalized(QString::NormalizationForm_C))
    , m_stepsOf(sources.stepsOf)
{
    // Leaves the category set empty as well; contains() would find an empty query in every name.
    if (m_query.isEmpty())
        return;
    if (sources.texts && !m_query.contains(QChar(u'\0')) && m_query.isValidUtf16()) {
        m_texts = sources.texts;
        m_folded = searchFolded(m_query).toUtf8();
    }
    // A to-do's categories are looked up by id, so the names are tested once per search.
    for (const TaskCategory& category : sources.categories) {
        // contains() reads `m_query`, which the initializer list has already set. The ids found
        // are a snapshot, so a matcher must be built anew after a category is renamed or added.
        if (contains(category.name))
            m_matchingCategoryIDs.insert(category.id.value);
    }
}

bool TaskMatcher::contains(const QString& text) const
{
    // Normalized on each call, while the query was normalized once in the constructor; both sides
    // must be in the same form for a composed and a decomposed letter to meet.
    return text.normalized(QString::NormalizationForm_C).contains(m_query, Qt::CaseInsensitive);
}

bool TaskMatcher::matches(const TodoTask& task) const
{
    if (m_query.isEmpty())
        return false;
    if (m_texts) {
        // The title, the notes and the steps in one folded text, compared as bytes.
        if (const QByteArray* folded = m_texts->of(task, m_stepsOf)) {
            // The sizes are passed explicitly because the folded text has a NUL after the title,
            // the notes and each step; read as a C string it would end at the title. Those NULs
            // also stop a query from matching across two parts.
            if (std::string_view(folded->constData(), std::size_t(folded->size()))
                    .find(std::string_view(m_folded.constData(), std::size_t(m_folded.size()))) !=
                std::string_view::npos)
                return true;
            // Category names are not part of the folded text, so they are still asked for. The
            // other texts need no second look. A null from of() instead leads to the
            // field-by-field test below.
            return matchesCategory(task);
        }
    }
    if (task.title && contains(task.title->trimmed()))
        return true;
    if (task.notes && contains(*task.notes))
        return true;
    if (matchesCategory(task))
        return true;
    // Steps come last because they need a lookup by id, which a match in the title, notes or
    // categories makes unnecessary. Both an empty function and a null result mean no steps.
    if (m_stepsOf) {
        if (const std::vector<TaskStep>* steps = m_stepsOf(task.id)) {
            for (const TaskStep& step : *steps) {
                if (contains(step.title))
                    return true;
            }
        }
    }
    return false;
}

bool TaskMatcher::matchesCategory(const TodoTask& task) const
{
    // The record is read only when some category's name matches.
    if (!m_matchingCategoryIDs.isEmpty() && task.category_ids) {
        for (const FlexibleID& id : *task.category_ids) {
            if (m_matchingCategoryIDs.contains(id.value))
                return true;
        }
    }
    return false;
}

std::vector<TodoTask> search(const QString& query, bool includeDone, std::span<const TodoTask> active,
                             std::span<const TodoTask> shownCompleted, const SearchSources& sources)
{
    return copiesOf(searchRefs(query, includeDone, TaskRefSpan(everyOne(active)),
                               TaskRefSpan(everyOne(shownCompleted)), sources));
}

TaskRefs searchRefs(const QString& query, bool includeDone, TaskRefSpan active, TaskRefSpan shownCompleted,
                    const SearchSources& sources)
{
    const TaskMatcher matcher(query, sources);
    TaskRefs found;
    if (matcher.isEmpty())
        return found;
    for (const TodoTask* task : active) {
        if (matcher.matches(*task))
            found.push_back(task);
    }
    if (includeDone) {
        for (const TodoTask* task : shownCompleted) {
            if (matcher.matches(*task))
                found.push_back(task);
        }
    }
    return found;
}

bool narrows(const QString& query, const QString& previous)
{
    const QString shorter = previous.trimmed().normalized(QString::NormalizationForm_C);
    // An empty previous query matched nothing, so its results cannot serve as the base of a new
    // search.
    if (shorter.isEmpty())
        return false;
    // Containment is what carries over: a text that contains "buy milk" also contains "milk", so
    // going from "milk " to "Buy Milk" narrows. Going from "milk" to "mil" does not, since "mil"
    // may match more.
    return query.trimmed().normalized(QString::NormalizationForm_C).contains(shorter, Qt::CaseInsensitive);
}

// ---- one pair at a time --------------------------------------------------------------------------

RefOrder::RefOrder(const ListSort& sort, const ScopeContext& context)
    : m_sort(sort)
    , m_context(context)
    , m_importantFirst(importantFirst(sort, context))
{
    // One collator for every comparison of this order, not one per pair.
    if (sort.key == ListSort::Key::alphabetical) {
        const QLocale locale = context.calendar().locale();
        // Set for this key alone, so before() and sameKeys() use the presence of `m_collator` as
        // the sign of an alphabetical order.
        m_collator = TitleOrder::collatorFor(locale);
        m_plainTitles = TitleOrder::plainFor(locale);
    }
}

bool RefOrder::strict() const
{
    // Positions decide some pairs of the reorderable manual order and creation stamps others:
    // not an order a binary search can rely on.
    return !(m_sort.key == ListSort::Key::manual && m_context.canReorder());
}

bool RefOrder::before(const TodoTask& a, const TodoTask& b) const
{
    const Row x = rowOf(a, m_sort, m_context);
    const Row y = rowOf(b, m_sort, m_context);
    // Comparing importance ahead of the sort key gives the same result for a pair as the partition
    // that orderedRefs runs after its sort.
    if (m_importantFirst && x.important != y.important)
        return x.important;
    if (m_collator) {
        const int c = TitleOrder::compareTitles(*m_collator, m_plainTitles, a, b);
        return m_sort.ascending ? c < 0 : c > 0;
    }
    return RowLess{m_sort, m_context.canReorder(), m_context.addOnTop}(x, y);
}

bool RefOrder::sameKeys(const TodoTask& a, const TodoTask& b) const
{
    // Exactly what before() and RowLess read for this sort, nothing more: a star in the service's
    // manual order changes nothing the order reads.
    if ((m_importantFirst || m_sort.key == ListSort::Key::importance) &&
        isSet(a.important) != isSet(b.important))
        return false;
    // Compares the exact trimmed text, not its rank: changing "milk" to "Milk" reports a
    // difference although the order ignores case. That costs a needless re-placement but never
    // leaves a to-do in the wrong place.
    if (m_collator)
        return a.title.value_or(QString()).trimmed() == b.title.value_or(QString()).trimmed();
    const Row x = rowOf(a, m_sort, m_context);
    const Row y = rowOf(b, m_sort, m_context);
    switch (m_sort.key) {
    case ListSort::Key::manual:
        // A changed position matters only where the page can be reordered; elsewhere RowLess does
        // not look at it. Two missing positions count as equal.
        return (!m_context.canReorder() || x.position == y.position) && x.created == y.created;
    case ListSort::Key::importance:
    case ListSort::Key::created:
        return x.created == y.created;
    case ListSort::Key::dueDate:
        // `date` is the value rowOf settled on, so a new reminder on a to-do that has a due date
        // changes nothing here.
        return x.date == y.date && x.created == y.created;
    case ListSort::Key::addedToToday:
        // The creation stamp is left out because this sort does not fall back to it; ties keep
        // their incoming order.
        return x.inMyDay == y.inMyDay && x.addedToToday == y.addedToToday;
    case ListSort::Key::alphabetical:
        break;
    }
    return false;
}

} // namespace velto::ScopeRules
