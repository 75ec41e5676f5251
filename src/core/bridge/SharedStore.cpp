#include "core/bridge/SharedStore.h"

#include "core/dates/ServerDate.h"

namespace velto {

namespace SharedStore {

// This build runs without an app-group container: nothing is shared, nothing is queued.

bool available()
{
    return false;
}

QStringList pendingCompletions()
{
    return {};
}

void setPendingCompletions(const QStringList&) {}

std::vector<PendingAdd> pendingAdds()
{
    return {};
}

void setPendingAdds(const std::vector<PendingAdd>&) {}

void storeSnapshot(const Snapshot&) {}

void reloadWidgets() {}

} // namespace SharedStore

SharedStore::PendingAdd Codec<SharedStore::PendingAdd>::decode(const Json& j, const CodingPath& path)
{
    const ObjectReader reader(j, path);
    SharedStore::PendingAdd add;
    add.title = reader.required<QString>("title");
    reader.read("listID", add.listID);
    reader.read("notes", add.notes);
    return add;
}

Json Codec<SharedStore::PendingAdd>::encode(const SharedStore::PendingAdd& add)
{
    return ObjectWriter().put("title", add.title).put("listID", add.listID).put("notes", add.notes).take();
}

Json Codec<SharedStore::Snapshot>::encode(const SharedStore::Snapshot& snapshot)
{
    Json today = Json::array();
    for (const auto& item : snapshot.today) {
        ObjectWriter writer;
        writer.put("id", item.id)
            .put("title", item.title)
            .put("important", item.important)
            .put("list", item.list);
        if (item.due && item.due->isValid())
            writer.put("due", isoFractional(*item.due));
        today.push_back(writer.take());
    }
    Json lists = Json::array();
    for (const auto& list : snapshot.lists)
        lists.push_back(ObjectWriter().put("id", list.id).put("name", list.name).take());
    ObjectWriter writer;
    writer.put("signedIn", snapshot.signedIn);
    Json out = writer.take();
    out["today"] = std::move(today);
    out["lists"] = std::move(lists);
    out["updated"] = isoFractional(snapshot.updated).toStdString();
    return out;
}

} // namespace velto
