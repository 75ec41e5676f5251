#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

/// The store shared with a widget and the system extensions through an app-group container: a
/// snapshot of Today for the widget, and the completions and additions queued outside the
/// application ("pending_completions", "pending_adds").
///
/// This desktop build has no app-group container, so the store is inert: available() is false,
/// every reader gives nothing and every writer is skipped. The records and their JSON keys are
/// kept so a build with a container (or a widget) can fill them in.
namespace SharedStore {

/// The app group's identifier.
inline constexpr const char* groupID = "group.ai.veltopost.todo";
/// The widget kind whose timelines a snapshot change reloads.
inline constexpr const char* widgetKind = "ai.veltopost.todo.today";

/// One to-do of the snapshot.
struct Item {
    QString id;
    QString title;
    /// The due date; left out of the JSON when none.
    std::optional<QDateTime> due;
    bool important = false;
    /// The plain name of the to-do's list; left out when none.
    std::optional<QString> list;

    friend bool operator==(const Item&, const Item&) = default;
};

/// One list of the snapshot: its id and full name.
struct ListName {
    QString id;
    QString name;

    friend bool operator==(const ListName&, const ListName&) = default;
};

/// The widget's record: keys "signedIn", "today", "lists", "updated".
struct Snapshot {
    bool signedIn = false;
    std::vector<Item> today;
    std::vector<ListName> lists;
    QDateTime updated;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

/// One queued addition: keys "title", "listID", "notes".
struct PendingAdd {
    QString title;
    std::optional<QString> listID;
    std::optional<QString> notes;

    friend bool operator==(const PendingAdd&, const PendingAdd&) = default;
};

/// Whether an app-group container exists. Always false in this build.
bool available();

/// The ids queued under "pending_completions"; empty without a container or for a value of the
/// wrong kind.
QStringList pendingCompletions();
void setPendingCompletions(const QStringList& ids);
/// The additions queued under "pending_adds"; empty without a container, no value, or a value
/// that does not decode.
std::vector<PendingAdd> pendingAdds();
void setPendingAdds(const std::vector<PendingAdd>& adds);

/// Stores the snapshot where a widget reads it. Skipped without a container.
void storeSnapshot(const Snapshot& snapshot);
/// Asks the system to redraw the widgets. Skipped without a container.
void reloadWidgets();

} // namespace SharedStore

template <>
struct Codec<SharedStore::PendingAdd> {
    static SharedStore::PendingAdd decode(const Json& j, const CodingPath& path);
    static Json encode(const SharedStore::PendingAdd& add);
};

template <>
struct Codec<SharedStore::Snapshot> {
    static Json encode(const SharedStore::Snapshot& snapshot);
};

} // namespace velto
