/*
 * Keeps two queues of outside changes in a key-value store, sends them one run at a time, and
 * converts the stored records to and from JSON. Queue access goes through defaults(), so a null
 * store makes readers return nothing and writers do nothing. A sending passes from
 * sendInBackground() to sendToTheEnd(), which share one flag: it is set before the work starts and
 * cleared when the work has ended. The codecs at the end write dates as seconds from a fixed
 * reference date, and a failed read throws a DecodingError.
 */
#include "core/bridge/SharedStore.h"

#include "core/async/Launch.h"
#include "core/bridge/OutsideID.h"
#include "platform/AppEvents.h"

#include <QLoggingCategory>
#include <QTimeZone>

#include <cmath>

Q_LOGGING_CATEGORY(lcBridge, "velto.bridge")

namespace velto {

namespace SharedStore {

namespace {

// The app group's store for tests; the application never sets it, having no container.
GroupDefaults* groupStore = nullptr;
std::function<void(const QString&)> reloadHook;
// True from just before `send` is called until its task has ended, by success or by exception. It
// is a plain bool, so both ends of a sending need to run on the same thread.
bool sendingNow = false;

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Far enough for any date a to-do carries, near enough that milliseconds stay exact in a double.
constexpr double referenceSecondsLimit = 1e11;

} // namespace

void MemoryGroupDefaults::setValue(const QString& key, const QVariant& value)
{
    // Counts removals too, even of a key that is not there, so the number tells how often a writer
    // ran and not how much is held.
    ++m_writes;
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

GroupDefaults* defaults()
{
    return groupStore;
}

bool available()
{
    return defaults() != nullptr;
}

UseGroupDefaults::UseGroupDefaults(GroupDefaults* store)
    : m_previous(groupStore)
{
    // The store is borrowed, so it must outlive this object. Nested objects must end in reverse
    // order of creation, or a pointer already replaced would come back.
    groupStore = store;
}

UseGroupDefaults::~UseGroupDefaults()
{
    groupStore = m_previous;
}

// ---- pending completions --------------------------------------------------------------------------

namespace {

// The ids a request can be made for. The others are counted in the log, never shown: an id may
// come from anywhere on the machine.
QStringList sendableOnly(QStringList ids)
{
    // The order of the kept ids is unchanged: "a", "", "b/c" gives just "a", with 2 dropped.
    const qsizetype dropped = ids.removeIf([](const QString& id) { return !isOutsideID(id); });
    if (dropped > 0)
        qCWarning(lcBridge) << "pending_completions held" << dropped
                            << "id(s) that can never be sent; they are dropped";
    return ids;
}

} // namespace

QStringList pendingCompletions()
{
    const GroupDefaults* store = defaults();
    if (!store)
        return {};
    const QVariant value = store->value(QString::fromLatin1(pendingCompletionsKey));
    if (value.typeId() == QMetaType::QStringList)
        return sendableOnly(value.toStringList());
    // A generic list is accepted as well, if each element is exactly a QString. Type ids are
    // compared because toString() would turn a number into text: a list of "a" and 7 gives nothing
    // rather than "a" and "7".
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList ids;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        ids << element.toString();
    }
    return sendableOnly(std::move(ids));
}

void setPendingCompletions(const QStringList& ids)
{
    if (GroupDefaults* store = defaults())
        store->setValue(QString::fromLatin1(pendingCompletionsKey), ids);
}

void queueCompletion(const QString& id)
{
    if (!available())
        return;
    if (!isOutsideID(id)) {
        qCWarning(lcBridge) << "a completion whose id can never be sent is not queued";
        return;
    }
    QStringList ids = pendingCompletions();
    ids << id;
    setPendingCompletions(ids);
}

void removeCompletion(const QString& id)
{
    if (!available())
        return;
    // The filtered list is written back even when `id` was not in it. With "a", "b", "a" queued,
    // removing "a" leaves "b".
    QStringList ids = pendingCompletions();
    ids.removeAll(id);
    setPendingCompletions(ids);
}

// ---- pending additions ----------------------------------------------------------------------------

std::vector<PendingAdd> pendingAdds()
{
    const GroupDefaults* store = defaults();
    if (!store)
        return {};
    const QVariant value = store->value(QString::fromLatin1(pendingAddsKey));
    if (!value.isValid())
        return {};
    // Text that happens to hold JSON is refused too; the value must be the byte array
    // setPendingAdds() writes.
    if (value.typeId() != QMetaType::QByteArray) {
        qCWarning(lcBridge) << "pending_adds holds no data; read as empty";
        return {};
    }
    try {
        return decodeJsonBytes<std::vector<PendingAdd>>(value.toByteArray());
    } catch (const DecodingError& error) {
        qCWarning(lcBridge).noquote()
            << "pending_adds does not decode; read as empty:" << error.codingPathText()
            << error.description();
        return {};
    }
}

void setPendingAdds(const std::vector<PendingAdd>& adds)
{
    if (GroupDefaults* store = defaults())
        store->setValue(QString::fromLatin1(pendingAddsKey), jsonBytes(encodeJson(adds)));
}

void removePendingAdd(const PendingAdd& add)
{
    if (!available())
        return;
    auto adds = pendingAdds();
    std::erase(adds, add);
    setPendingAdds(adds);
}

// ---- sending the queues ---------------------------------------------------------------------------

namespace {

// Counts what the readers return: repeated ids count each time, refused ids do not, and additions
// that fail to decode count as 0.
qsizetype queuedCount()
{
    return pendingCompletions().size() + qsizetype(pendingAdds().size());
}

QCoro::Task<> sendToTheEnd(QCoro::Task<> sending, qsizetype queuedBefore)
{
    try {
        co_await std::move(sending);
    } catch (...) {
        qCWarning(lcBridge) << "sending the queues failed";
    }
    // Reached after a failure too, since part of the queues may have been sent by then. The flag
    // is cleared before the signal, so a slot that reacts by loading again can start the next
    // sending.
    sendingNow = false;
    // Going from 5 entries to 3 announces a change; staying at 5 does not. The store is checked
    // again because without one the count is 0, which would look like emptied queues.
    if (available() && queuedCount() < queuedBefore)
        Q_EMIT AppEvents::shared().veltoDataChanged();
}

} // namespace

void sendInBackground(const std::function<QCoro::Task<>()>& send)
{
    if (!available() || sendingNow)
        return;
    // Both lines must come before send(): its body runs at once up to its first wait, and in that
    // stretch it may take entries off a queue or lead back into this function.
    sendingNow = true;
    const qsizetype queuedBefore = queuedCount();
    // Called here, while the caller is sure to be alive; it runs on by itself from its first wait.
    QCoro::Task<> sending = send();
    // The wrapper starts at once as well, so a sending that never waits has already cleared the
    // flag when this returns.
    launch(sendToTheEnd(std::move(sending), queuedBefore));
}

bool sending()
{
    return sendingNow;
}

// ---- snapshot and widgets -------------------------------------------------------------------------

void storeSnapshot(const Snapshot&) {}

void reloadTimelines(const QString& kind)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (reloadHook)
        reloadHook(kind);
}

void reloadWidgets()
{
    reloadTimelines();
}

void setReloadHookForTesting(std::function<void(const QString&)> hook)
{
    reloadHook = std::move(hook);
}

// ---- dates ----------------------------------------------------------------------------------------

Json referenceDateJson(const QDateTime& date)
{
    // A date 2000 ms after the reference becomes the integer 2, and one 1500 ms after it becomes
    // 1.5. Earlier dates give negative numbers: -1500 ms becomes -1.5.
    const qint64 msecs = referenceDate().msecsTo(date);
    if (msecs % 1000 == 0)
        return Json(std::int64_t(msecs / 1000));
    return Json(double(msecs) / 1000.0);
}

QDateTime referenceDateFromJson(const Json& j, const CodingPath& path)
{
    if (!j.is_number())
        json_detail::typeMismatch(path, "number", j);
    const double seconds = j.get<double>();
    // Checked before the conversion below, as llround() has no usable result for infinity, NaN or
    // a value too large for its type. The limit applies in both directions and gives at most 1e14
    // ms.
    if (!std::isfinite(seconds) || std::fabs(seconds) > referenceSecondsLimit)
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Date is outside the supported range."));
    // Rounds rather than truncates, so a product such as 1233.9999999999998 comes back as 1234 ms
    // and not 1233.
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace SharedStore

// ---- the records ----------------------------------------------------------------------------------

SharedStore::Item Codec<SharedStore::Item>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    SharedStore::Item item;
    item.id = reader.required<QString>("id");
    item.title = reader.required<QString>("title");
    // A missing key and null both mean no date. Any other value has to be a valid number, or the
    // whole item fails with "due" in the error's path.
    if (const auto it = j.find("due"); it != j.end() && !it->is_null())
        item.due = SharedStore::referenceDateFromJson(*it, json_detail::append(path, "due"));
    item.important = reader.required<bool>("important");
    reader.read("list", item.list);
    return item;
}

Json Codec<SharedStore::Item>::encode(const SharedStore::Item& item)
{
    Json out = ObjectWriter()
                   .put("id", item.id)
                   .put("title", item.title)
                   .put("important", item.important)
                   .put("list", item.list)
                   .take();
    // msecsTo() returns 0 for an invalid date, so writing one would store it as 1 January 2001. It
    // is left out and reads back as no date.
    if (item.due && item.due->isValid())
        out["due"] = SharedStore::referenceDateJson(*item.due);
    return out;
}

SharedStore::ListName Codec<SharedStore::ListName>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    return {reader.required<QString>("id"), reader.required<QString>("name")};
}

Json Codec<SharedStore::ListName>::encode(const SharedStore::ListName& list)
{
    return ObjectWriter().put("id", list.id).put("name", list.name).take();
}

SharedStore::Snapshot Codec<SharedStore::Snapshot>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    SharedStore::Snapshot snapshot;
    snapshot.signedIn = reader.required<bool>("signedIn");
    snapshot.today = reader.required<std::vector<SharedStore::Item>>("today");
    snapshot.lists = reader.required<std::vector<SharedStore::ListName>>("lists");
    // `j` is const, so operator[] below cannot add a missing key and needs it to be there. Failing
    // here also keeps the default, the moment of decoding, from passing as the stored time.
    if (!reader.contains("updated"))
        throw DecodingError(DecodingError::Kind::KeyNotFound, path,
                            QStringLiteral("No value associated with key \"updated\"."));
    snapshot.updated = SharedStore::referenceDateFromJson(j["updated"], json_detail::append(path, "updated"));
    return snapshot;
}

Json Codec<SharedStore::Snapshot>::encode(const SharedStore::Snapshot& snapshot)
{
    Json out = ObjectWriter()
                   .put("signedIn", snapshot.signedIn)
                   .put("today", snapshot.today)
                   .put("lists", snapshot.lists)
                   .take();
    // Written unconditionally, unlike an item's due date, because decode() refuses a snapshot
    // without it.
    out["updated"] = SharedStore::referenceDateJson(snapshot.updated);
    return out;
}

SharedStore::PendingAdd Codec<SharedStore::PendingAdd>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    SharedStore::PendingAdd add;
    // An entry without a title fails, and pendingAdds() then gives up the whole array, not just
    // that entry.
    add.title = reader.required<QString>("title");
    reader.read("listID", add.listID);
    reader.read("notes", add.notes);
    return add;
}

Json Codec<SharedStore::PendingAdd>::encode(const SharedStore::PendingAdd& add)
{
    // Equality compares all three fields, so each must survive the round trip; otherwise
    // removePendingAdd() would not find the entry a caller holds.
    return ObjectWriter().put("title", add.title).put("listID", add.listID).put("notes", add.notes).take();
}

} // namespace velto
