#pragma once

#include "core/json/Json.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

/// The store shared with a widget and the system extensions through an app-group container: a
/// snapshot of Today for the widget, and the completions and additions queued outside the
/// application ("pending_completions", "pending_adds").
///
/// The group's key-value store is reached through defaults(), which is null wherever no app-group
/// container exists. This desktop build has none, so in the application the store is inert: every
/// reader gives nothing and every writer is skipped. The records, their JSON and the queue rules
/// still hold for any build with a container, and tests run them over a store of their own
/// (UseGroupDefaults).
namespace SharedStore {

/// The app group's identifier.
inline constexpr const char* groupID = "group.ai.veltopost.todo";
/// The widget kind whose timelines a snapshot change or a completion reloads.
inline constexpr const char* widgetKind = "ai.veltopost.todo.today";
/// The queue of to-do ids ticked off outside the application: a list of texts.
inline constexpr const char* pendingCompletionsKey = "pending_completions";
/// The queue of to-dos added outside the application: data holding a JSON array of PendingAdd.
inline constexpr const char* pendingAddsKey = "pending_adds";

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
    QDateTime updated = QDateTime::currentDateTimeUtc();

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

/// One queued addition: keys "title", "listID", "notes". Two entries with the same three values
/// are equal, and removing one removes both.
struct PendingAdd {
    QString title;
    std::optional<QString> listID;
    std::optional<QString> notes;

    friend bool operator==(const PendingAdd&, const PendingAdd&) = default;
};

/// The app group's key-value store as the processes of the group share it. Values are the kinds
/// the queues use: a list of texts (QStringList) and data (QByteArray). Writes report nothing.
class GroupDefaults {
public:
    virtual ~GroupDefaults() = default;
    /// The value under `key`; an invalid QVariant when there is none.
    virtual QVariant value(const QString& key) const = 0;
    /// Replaces the value under `key`; an invalid QVariant removes it.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};

/// A group store held in memory, with a count of the writes made to it.
class MemoryGroupDefaults : public GroupDefaults {
public:
    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    /// How many writes reached the store.
    int writes() const { return m_writes; }

private:
    QHash<QString, QVariant> m_values;
    int m_writes = 0;
};

/// The group's store when an app-group container exists; null otherwise, which callers take as
/// the absence of the shared store: they read nothing and write nothing. Worked out on every call.
/// Always null in the application.
GroupDefaults* defaults();
/// Whether the shared store exists (defaults() is not null).
bool available();

/// Makes `store` the group's store for the life of the object, as if a container existed; the
/// previous one (normally none) comes back afterwards. For tests.
class UseGroupDefaults {
public:
    explicit UseGroupDefaults(GroupDefaults* store);
    ~UseGroupDefaults();
    UseGroupDefaults(const UseGroupDefaults&) = delete;
    UseGroupDefaults& operator=(const UseGroupDefaults&) = delete;

private:
    GroupDefaults* m_previous;
};

// Every change of a queue reads the whole value, changes it and writes the whole value back.

/// The ids under "pending_completions", in the order they were queued, the same id possibly more
/// than once; empty without a store, with no value, or with a value that is not a list of texts.
/// An id that could never be sent (isOutsideID() refuses it: empty, ".", "..", one with "/", "?"
/// or "#", too long) is left out and logged without its text: it would fail before any request
/// at every attempt, and the queue is sent in order. The next write of the queue drops it.
QStringList pendingCompletions();
/// Writes the ids under "pending_completions"; skipped without a store.
void setPendingCompletions(const QStringList& ids);
/// Appends `id` to "pending_completions", even when it is queued already; an id that could never be
/// sent is not queued.
void queueCompletion(const QString& id);
/// Removes every copy of `id` from "pending_completions".
void removeCompletion(const QString& id);

/// The entries under "pending_adds"; empty without a store, with no value, or with data that does
/// not decode as a whole (the data stays as it is until a writer replaces it).
std::vector<PendingAdd> pendingAdds();
/// Writes the entries as data holding their JSON array under "pending_adds"; skipped without a store.
void setPendingAdds(const std::vector<PendingAdd>& adds);
/// Removes every entry equal to `add` from "pending_adds".
void removePendingAdd(const PendingAdd& add);

/// Starts `send` (the sending of both queues) and returns at once: the caller, the to-do store's
/// load, does not wait for it. Only one sending runs at a time: while one is under way, `send` is
/// not called (what it would send is sent by the one under way or by the next load's). Once a
/// sending took something off a queue, veltoDataChanged is announced, so the window's to-dos
/// follow. Nothing happens without a store.
void sendInBackground(const std::function<QCoro::Task<>()>& send);
/// Whether a sending started by sendInBackground() is under way.
bool sending();

/// The snapshot has no place to go: no key or file is fixed for it, so it is built and dropped.
void storeSnapshot(const Snapshot& snapshot);
/// Asks the widget centre to reload the timelines of the widgets of `kind` (all widgets when
/// empty). There is no widget centre on this desktop; the request only reaches the hook below.
void reloadTimelines(const QString& kind = {});
/// Asks the system to redraw every widget: reloadTimelines() for all kinds.
void reloadWidgets();
/// Sees every reload request from now on (null: none). For tests.
void setReloadHookForTesting(std::function<void(const QString& kind)> hook);

/// A date as the group's JSON writes it: the seconds since 1 January 2001, 00:00:00 UTC, a whole
/// number when the date falls on a whole second, else with the fraction.
Json referenceDateJson(const QDateTime& date);
/// Reads such a number (whole or with a fraction) back; anything else, or a number far outside
/// the calendar, fails with a DecodingError at `path`.
QDateTime referenceDateFromJson(const Json& j, const CodingPath& path);

} // namespace SharedStore

template <>
struct Codec<SharedStore::Item> {
    static SharedStore::Item decode(const Json& j, const CodingPath& path);
    static Json encode(const SharedStore::Item& item);
};

template <>
struct Codec<SharedStore::ListName> {
    static SharedStore::ListName decode(const Json& j, const CodingPath& path);
    static Json encode(const SharedStore::ListName& list);
};

template <>
struct Codec<SharedStore::Snapshot> {
    static SharedStore::Snapshot decode(const Json& j, const CodingPath& path);
    static Json encode(const SharedStore::Snapshot& snapshot);
};

template <>
struct Codec<SharedStore::PendingAdd> {
    static SharedStore::PendingAdd decode(const Json& j, const CodingPath& path);
    static Json encode(const SharedStore::PendingAdd& add);
};

} // namespace velto
