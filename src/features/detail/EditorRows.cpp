/*
 * Turns rows and menu entries into the maps that QML reads by key, keeping the order of the
 * entries. QML looks the keys up by their text, so a renamed key reads as undefined there without
 * a build error.
 */
#include "features/detail/EditorRows.h"

namespace velto {

QVariantMap EditorRow::toMap() const
{
    return {{QStringLiteral("shown"), shown},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("on"), on},
            {QStringLiteral("text"), text},
            {QStringLiteral("clearable"), clearable},
            {QStringLiteral("late"), late}};
}

QVariantMap MenuEntry::toMap() const
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("text"), text},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("checked"), checked}};
}

QVariantList MenuEntry::toList(const std::vector<MenuEntry>& entries)
{
    QVariantList out;
    for (const MenuEntry& e : entries)
        out << e.toMap();
    return out;
}

} // namespace velto
