import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A menu built from entries (maps with "id", "arg", "text", "icon", "checked", "destructive",
// "separator" and "children"), one level of submenus deep. A chosen entry is reported with its
// id and arg; the page's model acts on it. A submenu's opener shows the submenu's icon, in line
// with the entries beside it.
Menu {
    id: entryMenu

    property var entries: []
    signal chosen(string entryId, string arg)

    // Kept inside the window, whichever edge it opens at.
    margins: 8

    // Every item is made inside its menu (its content item is the parent) and leaves only through
    // the menu's own removeItem and removeMenu, which destroy it: the menu is the one owner, so
    // nothing is destroyed twice when the page that holds the menu goes.
    function clear(target) {
        while (target.count > 0) {
            const item = target.itemAt(0)
            if (item.subMenu)
                target.removeMenu(item.subMenu)
            else
                target.removeItem(item)
        }
    }

    function fill(target, list) {
        for (let i = 0; i < list.length; ++i) {
            const e = list[i]
            if (e.separator) {
                target.addItem(separatorComponent.createObject(target.contentItem))
            } else if (e.children && e.children.length > 0) {
                const sub = submenuComponent.createObject(target, { title: e.text, symbol: e.icon || "" })
                fill(sub, e.children)
                target.addMenu(sub)
            } else {
                target.addItem(itemComponent.createObject(target.contentItem, { entry: e }))
            }
        }
    }

    function rebuild() {
        clear(entryMenu)
        fill(entryMenu, entryMenu.entries || [])
    }

    onEntriesChanged: rebuild()
    Component.onCompleted: rebuild()

    delegate: submenuItem

    background: Rectangle {
        implicitWidth: 220
        color: Theme.paper
        border.width: 1
        border.color: Theme.line
        radius: 6
    }

    Component {
        id: separatorComponent
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.line
            }
        }
    }

    Component {
        id: submenuComponent
        Menu {
            property string symbol
            margins: 8
            delegate: submenuItem
            background: Rectangle {
                implicitWidth: 200
                color: Theme.paper
                border.width: 1
                border.color: Theme.line
                radius: 6
            }
        }
    }

    // The item that opens a submenu: its title and an arrow.
    Component {
        id: submenuItem
        VeltoMenuItem {
            id: opener
            readonly property string symbol: opener.subMenu ? opener.subMenu.symbol : ""
            arrow: SymbolImage {
                x: opener.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                color: Theme.navySoft
                size: 10
            }
            contentItem: Text {
                leftPadding: 26
                text: opener.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.navy
                SymbolImage {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: opener.symbol
                    color: Theme.navy
                    size: 14
                }
            }
            background: Rectangle {
                color: opener.highlighted ? Qt.rgba(Theme.navySoft.r, Theme.navySoft.g,
                                                    Theme.navySoft.b, 0.15) : "transparent"
                radius: 4
            }
        }
    }

    Component {
        id: itemComponent
        VeltoMenuItem {
            id: item
            property var entry: ({})
            readonly property color tint: item.entry.destructive ? Theme.red : Theme.navy
            readonly property string symbol: item.entry.checked ? "checkmark" : (item.entry.icon || "")

            text: item.entry.text
            onTriggered: entryMenu.chosen(item.entry.id, item.entry.arg)

            contentItem: Row {
                spacing: 8
                leftPadding: 4
                Item {
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: item.symbol
                        color: item.tint
                        size: 14
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.entry.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: item.tint
                }
            }
            background: Rectangle {
                color: item.highlighted ? Qt.rgba(Theme.navySoft.r, Theme.navySoft.g, Theme.navySoft.b, 0.15)
                                        : "transparent"
                radius: 4
            }
        }
    }
}
