#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace velto {

/// One row of the editor's plan section as the view draws it: a symbol, a text and, for a row
/// with a value, a clear button. `on` marks a row that holds a value; `late` (red) wins over it.
struct EditorRow {
    bool shown = true;
    QString icon;
    bool on = false;
    QString text;
    bool clearable = false;
    bool late = false;

    friend bool operator==(const EditorRow&, const EditorRow&) = default;
    /// {shown, icon, on, text, clearable, late} for QML.
    QVariantMap toMap() const;
};

/// One entry of a row's menu: what choosing it sends back (`key`), its text and symbol, and the
/// check mark of the entry that matches the current value.
struct MenuEntry {
    QString key;
    QString text;
    QString icon;
    bool checked = false;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
    /// {key, text, icon, checked} for QML.
    QVariantMap toMap() const;
    static QVariantList toList(const std::vector<MenuEntry>& entries);
};

} // namespace velto
