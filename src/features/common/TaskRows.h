#pragma once

#include "core/presentation/StoreDirectory.h"
#include "core/presentation/TaskMeta.h"
#include "core/model/Audience.h"
#include "core/model/TaskCategory.h"
#include "core/model/TodoTask.h"
#include "core/settings/AppSettings.h"
#include "core/theme/ThemeColor.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace velto {

class TodoStore;

/// What the to-do row shows, for every page that lists to-dos: the row is drawn from these
/// values and asks its page for every change.
namespace TaskRows {

/// The shown content of one row.
struct Content {
    QString id;
    /// The title as title() gives it; empty when missing. Shown verbatim.
    QString title;
    /// `completed_at` is present.
    bool completed = false;
    /// `important` is true (a missing value counts as not important).
    bool important = false;
    /// An open to-do the service found to be an event: the row offers the calendar line.
    bool calendarCandidate = false;
    /// The to-do was handed to the calendar (`calendar_added_at` is present).
    bool calendarAdded = false;
    std::vector<MetaPiece> meta;
    std::vector<TaskCategory> categories;

    friend bool operator==(const Content&, const Content&) = default;
};

/// The store's lists, shared lists and people as the rows look them up. Views into the store:
/// valid until the store changes.
StoreDirectory directory(const TodoStore& store);

/// The meta line's context for this moment: the store's `me`, lists, people, steps and files,
/// and the plan time. Holds views into the store: valid until the store changes.
MetaContext metaContext(const TodoStore& store, const QDateTime& now, const Calendar& calendar,
                        AppSettings::PlanTime planTime);

/// The title as a row shows it: trimmed of white space and line breaks at both ends, and bounded
/// (DisplayText::bounded) so that no title, whatever its length, is laid out whole.
QString title(const TodoTask& task);

/// The row's content for `task` with the page's meta flags.
Content content(const TodoTask& task, TaskMeta::Flags flags, const TodoStore& store,
                const MetaContext& context);

/// The meta pieces for QML: maps with "id", "text", "icon", "color" (the palette colour's name)
/// and "spoken".
QVariantList metaVariant(const std::vector<MetaPiece>& pieces);

/// The category chips for QML: the first three categories as maps with "name" and "color"
/// ("#rrggbb", or empty when the stored colour does not read: drawn in the palette's gold), then,
/// with more than three, one map with "name" "+N" (the number of the others) and "more" true.
QVariantList categoriesVariant(const std::vector<TaskCategory>& categories);

/// What a screen reader says for the row, as one text: the title, "Important" when it is, the meta
/// line's pieces (a late due date as "Overdue" and its date: the red is not seen by everyone),
/// the categories, then "Done" or "Not done".
QString spokenText(const Content& content);

/// How the line that says whom an e-mail asked is drawn: its text, symbol and colour. None for an
/// unknown audience, which takes no space.
struct AudienceStyle {
    QString text;
    QString symbol;
    ThemeColor color = ThemeColor::navySoft;

    friend bool operator==(const AudienceStyle&, const AudienceStyle&) = default;
};
std::optional<AudienceStyle> audienceStyle(const Audience& audience);
/// The same for QML: a map with "text", "symbol" and "color" (the palette colour's name); empty
/// for an unknown audience.
QVariantMap audienceVariant(const Audience& audience);

} // namespace TaskRows

} // namespace velto
