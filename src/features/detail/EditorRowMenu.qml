import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The menu of a plan row: one entry per item, the entry that matches the current value with a
// check mark before its text.
Popup {
    id: menu
    // [{key, text, icon, checked}]
    property var entries: []
    signal chosen(string key)

    padding: 4
    // Takes the keys while open, so Escape closes it like any menu.
    focus: true
    // Kept inside the window: a menu opened near an edge shifts back in.
    margins: 8
    width: Math.max(220, list.implicitWidth + 8)
    background: Rectangle {
        color: Theme.paper
        border.color: Theme.line
        radius: 8
    }

    contentItem: Column {
        id: list
        Repeater {
            model: menu.entries
            delegate: VeltoItemDelegate {
                id: entry
                required property var modelData
                width: Math.max(implicitWidth, list.width)
                implicitWidth: entryRow.implicitWidth + 24
                contentItem: RowLayout {
                    id: entryRow
                    spacing: 8
                    Item {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        EditorIcon {
                            anchors.centerIn: parent
                            symbol: entry.modelData.checked ? "checkmark" : (entry.modelData.icon || "")
                            tint: entry.modelData.checked ? Theme.red : Theme.navySoft
                            size: 14
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.text
                        textFormat: Text.PlainText
                        color: Theme.navy
                    }
                }
                onClicked: {
                    menu.close()
                    menu.chosen(entry.modelData.key)
                }
            }
        }
    }
}
