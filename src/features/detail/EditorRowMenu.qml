import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The menu of a plan row: one entry per item, the entry that matches the current value with a
// check mark before its text. A menu of the style, so the keyboard works in it as in every other
// menu: Up and Down (and Home and End) highlight an entry, Return or Space chooses it, Escape
// closes. Its title names it for a screen reader.
Menu {
    id: menu
    // [{key, text, icon, checked}]
    property var entries: []
    signal chosen(string key)

    // Kept inside the window: a menu opened near an edge shifts back in.
    margins: 8
    padding: 4
    // As wide as its widest entry.
    property real widest: 0
    width: Math.max(220, menu.widest + menu.leftPadding + menu.rightPadding)

    // A screen reader meets the popup's own item, which the title does not name.
    Binding {
        target: menu.contentItem ? menu.contentItem.parent.Accessible : null
        property: "name"
        value: menu.title
    }

    background: Rectangle {
        color: Theme.paper
        border.color: Theme.line
        radius: 8
    }

    // Every entry is made inside the menu and leaves only through its removeItem, which destroys
    // it: the menu is the one owner (see EntryMenu).
    function rebuild() {
        while (menu.count > 0)
            menu.removeItem(menu.itemAt(0))
        let widest = 0
        for (const entry of menu.entries || []) {
            const item = entryComponent.createObject(menu.contentItem, { modelData: entry })
            menu.addItem(item)
            widest = Math.max(widest, item.implicitWidth)
        }
        menu.widest = widest
    }
    // Entries that change while the menu shows (the choice just made changes them) wait for the
    // next opening: the chosen entry is still handling its own trigger.
    property bool stale: false
    onEntriesChanged: {
        if (menu.visible)
            menu.stale = true
        else
            menu.rebuild()
    }
    onAboutToShow: {
        if (menu.stale) {
            menu.stale = false
            menu.rebuild()
        }
    }
    Component.onCompleted: rebuild()

    // The style's list of entries, which also takes the keyboard while no entry is highlighted:
    // the style's menu answers Up and Down, Home and End go to the first and the last entry.
    contentItem: ListView {
        focus: true
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
                                   : false
        keyNavigationEnabled: false
        clip: true
        currentIndex: menu.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Home && event.key !== Qt.Key_End)
                return
            for (let i = 0; i < menu.count; ++i) {
                const at = event.key === Qt.Key_End ? menu.count - 1 - i : i
                const item = menu.itemAt(at)
                if (item && item.enabled) {
                    menu.currentIndex = at
                    break
                }
            }
            event.accepted = true
        }
    }

    Component {
        id: entryComponent
        VeltoMenuItem {
            id: entry
            required property var modelData

            text: entry.modelData.text
            implicitWidth: entryRow.implicitWidth + entry.leftPadding + entry.rightPadding
            onTriggered: menu.chosen(entry.modelData.key)
            Accessible.name: entry.modelData.text

            contentItem: Row {
                id: entryRow
                spacing: 8
                leftPadding: 4
                Item {
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                    EditorIcon {
                        anchors.centerIn: parent
                        symbol: entry.modelData.checked ? "checkmark" : (entry.modelData.icon || "")
                        tint: entry.modelData.checked ? Theme.red : Theme.navySoft
                        size: 14
                    }
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.text
                    textFormat: Text.PlainText
                    color: Theme.navy
                }
            }
            background: Rectangle {
                color: entry.highlighted ? Qt.rgba(Theme.navySoft.r, Theme.navySoft.g, Theme.navySoft.b, 0.15)
                                         : "transparent"
                radius: 4
            }
        }
    }
}
