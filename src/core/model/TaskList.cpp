/*
 * Converts a list from and to JSON and derives display texts from its raw fields. The name is
 * stored as it came; `emoji` and `plainName` split it on demand with the same test, so they agree
 * on whether an icon is there.
 */
#include "core/model/TaskList.h"

#include "core/model/Character.h"
#include "core/model/RecordHash.h"
#include "core/model/TextTrim.h"

namespace velto {

TaskList Codec<TaskList>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    TaskList l;
    l.id = readID(r);
    l.name = r.required<QString>("name");
    r.read("color", l.color);
    r.read("group_name", l.group_name);
    r.read("position", l.position);
    r.read("open_count", l.open_count);
    r.read("background", l.background);
    r.read("owner_id", l.owner_id);
    r.read("member_ids", l.member_ids);
    r.read("mailbox_id", l.mailbox_id);
    return l;
}

Json Codec<TaskList>::encode(const TaskList& l) {
    ObjectWriter w;
    w.put("id", l.id)
        .put("name", l.name)
        .put("color", l.color)
        .put("group_name", l.group_name)
        .put("position", l.position)
        .put("open_count", l.open_count)
        .put("background", l.background)
        .put("owner_id", l.owner_id)
        .put("member_ids", l.member_ids)
        .put("mailbox_id", l.mailbox_id);
    return w.take();
}

std::optional<QString> TaskList::emoji() const {
    const QString icon = Character::first(name);
    // A name such as "1. Plan" has no icon, because a lone digit does not count as one.
    if (icon.isEmpty() || !Character::isEmojiIcon(icon))
        return std::nullopt;
    return icon;
}

QString TaskList::plainName() const {
    const QString icon = Character::first(name);
    if (icon.isEmpty() || !Character::isEmojiIcon(icon))
        return name;
    // The icon's size is in UTF-16 units, as `mid` expects: an icon of 2 units before " Home"
    // leaves "Home", and a name that is just an icon leaves empty text.
    return trimmedSpacesAndTabs(name.mid(icon.size()));
}

std::optional<QString> TaskList::group() const {
    if (!group_name)
        return std::nullopt;
    QString g = trimmedSpacesAndTabs(*group_name);
    if (g.isEmpty())
        return std::nullopt;
    return g;
}

QStringList TaskList::memberIDs() const {
    QStringList out;
    // Absent members and an empty list both give an empty result.
    if (member_ids) {
        out.reserve(qsizetype(member_ids->size()));
        for (const auto& id : *member_ids)
            out.append(id.value);
    }
    return out;
}

// The order of `member_ids` counts here as it does in equality.
size_t qHash(const TaskList& l, size_t seed) noexcept {
    return recordhash::fields(seed, l.id, l.name, l.color, l.group_name, l.position, l.open_count,
                              l.background, l.owner_id, l.member_ids, l.mailbox_id);
}

} // namespace velto
