/*
 * Builds the rows of a sheet of to-dos that could be put into Today, and puts one there on
 * request. compose() asks the store for three groups and lays them out in a fixed order under
 * their titles, or gives a single hint row when there are none. add() changes only the store, not
 * the rows themselves.
 */
#include "features/today/SuggestionsSheetModel.h"

#include "core/scopes/Suggestions.h"
#include "core/settings/AppSettings.h"
#include "features/common/TaskRows.h"
#include "features/common/TaskCards.h"
#include "stores/TodoStore.h"

namespace velto {

SuggestionsSheetModel::SuggestionsSheetModel(QObject* parent)
    : StoreRowsModel(parent)
{
}

SuggestionsSheetModel::~SuggestionsSheetModel() = default;

void SuggestionsSheetModel::add(const QString& taskId)
{
    if (const auto task = live(taskId))
        store()->setInToday(*task, true);
}

std::vector<PageRow> SuggestionsSheetModel::compose()
{
    std::vector<PageRow> rows;
    const TodoStore* s = store();
    if (!s)
        return rows;
    const Suggestions groups = s->suggestionsForToday();
    if (groups.isEmpty()) {
        rows.push_back(
            PageRow{QStringLiteral("empty"),
                    QStringLiteral("empty"),
                    {{QStringLiteral("symbol"), QStringLiteral("lightbulb")},
                     {QStringLiteral("title"), tr("No suggestions")},
                     {QStringLiteral("subtitle"),
                      tr("Unfinished and upcoming to-dos show up here, ready to add to Today.")}}});
    }
    const MetaContext context = TaskRows::metaContext(*s, now(), calendar(), AppSettings::storedPlanTime());
    // The short key only forms the title row's key, which stays the same whatever the language of
    // the title text.
    const auto section = [&](const char* key, const QString& title, const std::vector<TodoTask>& tasks) {
        if (tasks.empty())
            return;
        rows.push_back(PageRow{QStringLiteral("title-") + QLatin1String(key),
                               QStringLiteral("title"),
                               {{QStringLiteral("text"), title}}});
        for (const TodoTask& task : tasks) {
            // A card's key carries no group, so a to-do that passes from one group to another
            // keeps its row and delegate in setRows().
            rows.push_back(PageRow{QStringLiteral("card-") + task.id.value, QStringLiteral("card"),
                                   TaskCards::describe(task, TaskMeta::Flags{true, false}, *s, context)});
        }
    };
    section("earlier", tr("From earlier"), groups.earlier);
    section("coming-up", tr("Coming up"), groups.comingUp);
    section("recent", tr("Recently added"), groups.recent);
    return rows;
}

} // namespace velto
