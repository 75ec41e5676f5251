import QtQuick
import QtQuick.Controls

// A menu built from entries (maps with "id", "arg", "text", "icon", "checked", "destructive",
// "separator" and "children"), one level of submenus deep. A chosen entry is reported with its
// id and arg; the page's model acts on it.
Menu {
    id: entryMenu

    property QtObject theme
    property var entries: []
    signal chosen(string entryId, string arg)

    // Everything rebuild() made, destroyed at the next rebuild.
    property var made: []

    function fill(target, list, made) {
        for (let i = 0; i < list.length; ++i) {
            const e = list[i]
            if (e.separator) {
                const s = separatorComponent.createObject(null)
                made.push(s)
                target.addItem(s)
            } else if (e.children && e.children.length > 0) {
                const sub = submenuComponent.createObject(null, { title: e.text })
                made.push(sub)
                fill(sub, e.children, made)
                target.addMenu(sub)
            } else {
                const item = itemComponent.createObject(null, { entry: e })
                made.push(item)
                target.addItem(item)
            }
        }
    }

    function rebuild() {
        while (entryMenu.count > 0)
            entryMenu.takeItem(0)
        for (let i = entryMenu.made.length - 1; i >= 0; --i)
            entryMenu.made[i].destroy()
        const made = []
        fill(entryMenu, entryMenu.entries || [], made)
        entryMenu.made = made
    }

    onEntriesChanged: rebuild()
    Component.onCompleted: rebuild()
    // The entries are made without a parent (the menu takes them in); they go with the menu.
    Component.onDestruction: {
        for (let i = entryMenu.made.length - 1; i >= 0; --i)
            entryMenu.made[i].destroy()
    }

    delegate: submenuItem

    background: Rectangle {
        implicitWidth: 220
        color: entryMenu.theme.paper
        border.width: 1
        border.color: entryMenu.theme.line
        radius: 6
    }

    Component {
        id: separatorComponent
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: entryMenu.theme.line
            }
        }
    }

    Component {
        id: submenuComponent
        Menu {
            delegate: submenuItem
            background: Rectangle {
                implicitWidth: 200
                color: entryMenu.theme.paper
                border.width: 1
                border.color: entryMenu.theme.line
                radius: 6
            }
        }
    }

    // The item that opens a submenu: its title and an arrow.
    Component {
        id: submenuItem
        MenuItem {
            id: opener
            arrow: SymbolImage {
                x: opener.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                color: entryMenu.theme.navySoft
                size: 10
            }
            contentItem: Text {
                leftPadding: 26
                text: opener.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: entryMenu.theme.navy
            }
            background: Rectangle {
                color: opener.highlighted ? Qt.rgba(entryMenu.theme.navySoft.r, entryMenu.theme.navySoft.g,
                                                    entryMenu.theme.navySoft.b, 0.15) : "transparent"
                radius: 4
            }
        }
    }

    Component {
        id: itemComponent
        MenuItem {
            id: item
            property var entry: ({})
            readonly property color tint: item.entry.destructive ? entryMenu.theme.red : entryMenu.theme.navy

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
                        symbol: item.entry.checked ? "checkmark" : (item.entry.icon || "")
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
                color: item.highlighted ? Qt.rgba(entryMenu.theme.navySoft.r, entryMenu.theme.navySoft.g, entryMenu.theme.navySoft.b, 0.15)
                                        : "transparent"
                radius: 4
            }
        }
    }
}
