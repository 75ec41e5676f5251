/*
 * Reads and writes a page's sort as text, and gives each key its raw value and menu label. Both
 * names come from keyTable, searched by key in infoOf() and by raw text in keyFromRawValue(). A
 * new key needs a row there and a place in allKeys(), which is a separate list of fixed size.
 */
#include "core/scopes/ListSort.h"

#include <QCoreApplication>
#include <QStringList>

namespace velto {

namespace {

struct KeyInfo {
    ListSort::Key key;
    const char* raw;
    const char* label;
};

// Labels are looked up at use; QT_TRANSLATE_NOOP marks them for the translation tools.
constexpr KeyInfo keyTable[] = {
    {ListSort::Key::manual, "manual", QT_TRANSLATE_NOOP("ListSort", "My order")},
    {ListSort::Key::importance, "importance", QT_TRANSLATE_NOOP("ListSort", "Importance")},
    {ListSort::Key::dueDate, "dueDate", QT_TRANSLATE_NOOP("ListSort", "Due date")},
    {ListSort::Key::addedToToday, "addedToToday", QT_TRANSLATE_NOOP("ListSort", "Added to Today")},
    {ListSort::Key::alphabetical, "alphabetical", QT_TRANSLATE_NOOP("ListSort", "Alphabetically")},
    {ListSort::Key::created, "created", QT_TRANSLATE_NOOP("ListSort", "Creation date")},
};

// A key without a row falls back to the first one, so that row has to stay `manual`.
const KeyInfo& infoOf(ListSort::Key key)
{
    for (const KeyInfo& info : keyTable) {
        if (info.key == key)
            return info;
    }
    return keyTable[0];
}

} // namespace

ListSort ListSort::fromStored(const std::optional<QString>& stored)
{
    // Dropped empty pieces shift the rest: ":desc" leaves "desc" as the first piece, which names
    // no key and gives manual ascending, while "dueDate::desc" still reads as descending.
    const QStringList pieces = stored.value_or(QString()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    ListSort sort;
    if (!pieces.isEmpty())
        sort.key = keyFromRawValue(pieces.at(0)).value_or(Key::manual);
    // Anything but an exact "desc" sorts ascending, including a missing direction.
    sort.ascending = pieces.size() < 2 || pieces.at(1) != QLatin1String("desc");
    return sort;
}

QString ListSort::stored() const
{
    return rawValue(key) + (ascending ? QLatin1String(":asc") : QLatin1String(":desc"));
}

const std::array<ListSort::Key, 6>& ListSort::allKeys()
{
    static const std::array<Key, 6> keys = {Key::manual,       Key::importance,   Key::dueDate,
                                            Key::addedToToday, Key::alphabetical, Key::created};
    return keys;
}

QString ListSort::rawValue(Key key)
{
    return QString::fromLatin1(infoOf(key).raw);
}

std::optional<ListSort::Key> ListSort::keyFromRawValue(const QString& raw)
{
    for (const KeyInfo& info : keyTable) {
        if (raw == QLatin1String(info.raw))
            return info.key;
    }
    return std::nullopt;
}

QString ListSort::label(Key key)
{
    // Translated at each call, so the label follows the translators installed at that moment.
    return QCoreApplication::translate("ListSort", infoOf(key).label);
}

} // namespace velto
