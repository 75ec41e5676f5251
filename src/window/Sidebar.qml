import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The left column: the search field, the mailbox switch, "New to-do", the navigation rows, and a
// footer with "New list" and the settings button. Rows, counts and menus come from SidebarModel.
Rectangle {
    id: sidebar
    objectName: "sidebar"

    property MainWindowModel windowModel
    property SidebarModel sidebarModel

    color: Theme.sidebar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The search field.
        TextField {
            id: search
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 12
            placeholderText: qsTr("Search to-dos and notes")
            leftPadding: 30
            text: sidebar.windowModel ? sidebar.windowModel.query : ""
            onTextEdited: sidebar.windowModel.query = text
            onActiveFocusChanged: {
                if (sidebar.windowModel && sidebar.windowModel.searching !== activeFocus)
                    sidebar.windowModel.searching = activeFocus
            }
            Keys.onEscapePressed: {
                sidebar.windowModel.query = ""
                focus = false
            }
            background: Rectangle {
                implicitHeight: 30
                radius: 8
                color: Theme.paper
                border.color: search.activeFocus ? Theme.red : Theme.line
            }
            Accessible.name: qsTr("Search")
            TintedSymbol {
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                color: Theme.navySoft
                size: 13
            }

            Connections {
                target: sidebar.windowModel
                function onSearchingChanged() {
                    if (sidebar.windowModel.searching && !search.activeFocus) {
                        search.forceActiveFocus()
                        search.selectAll()
                    }
                }
            }
        }

        // The mailbox switch, with two or more mailboxes.
        MailboxSwitch {
            id: mailboxSwitch
            objectName: "mailboxSwitch"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: visible ? 8 : 0
            Layout.bottomMargin: visible ? 8 : 0
            boxes: sidebar.windowModel ? sidebar.windowModel.mailboxes : null
        }

        // "New to-do".
        VeltoAbstractButton {
            id: newTodo
            objectName: "newTodoButton"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            onClicked: sidebar.sidebarModel.newTodo()
            Accessible.name: qsTr("New to-do")
            FocusRing { shown: newTodo.visualFocus; radius: 11 }
            // Placed by hand, as a row layout would: the symbol, the title 8 points on, the
            // shortcut at the right edge, each centred on the tallest.
            contentItem: Item {
                implicitWidth: 17 + 8 + Math.ceil(newTodoTitle.implicitWidth) + 8 + 8 + Math.ceil(newTodoShortcut.implicitWidth)
                implicitHeight: Math.max(17, newTodoTitle.implicitHeight, newTodoShortcut.implicitHeight)
                TintedSymbol {
                    y: Math.round((parent.height - height) / 2)
                    symbol: "plus.circle.fill"
                    color: Theme.red
                    size: 17
                }
                Text {
                    id: newTodoTitle
                    x: 17 + 8
                    y: Math.round((parent.height - height) / 2)
                    text: qsTr("New to-do")
                    color: Theme.navy
                    font.weight: Font.Medium
                }
                Text {
                    id: newTodoShortcut
                    x: parent.width - width
                    y: Math.round((parent.height - height) / 2)
                    width: Math.ceil(implicitWidth)
                    text: Shell.menuCommands.shortcut("newTodo")
                    color: Theme.navySoft
                    font.pixelSize: 11
                }
            }
            background: Rectangle {
                radius: 9
                color: newTodo.down ? Qt.darker(Theme.paper, 1.04) : Theme.paper
                border.color: Theme.line
            }
        }

        // The rows.
        ListView {
            id: rows
            objectName: "sidebarRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sidebar.sidebarModel
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 0
            ScrollBar.vertical: ScrollBar {}
            bottomMargin: 8
            // One stop of the Tab chain; the arrows move through the rows (sidebar.rowKey).
            activeFocusOnTab: true
            keyNavigationEnabled: false
            Keys.onPressed: (event) => sidebar.rowKey(event)
            delegate: SidebarRow {
                width: rows.width
                sidebarModel: sidebar.sidebarModel
                onContextMenuRequested: (kind, key) => sidebar.popupMenu(kind, key)
                // The current row is the selected page's, until the arrows move it.
                focusShown: rows.activeFocus && ListView.isCurrentItem
                onSelectedChanged: if (selected) rows.currentIndex = index
                Component.onCompleted: if (selected) rows.currentIndex = index
            }
        }

        // The footer.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 20
            color: Theme.dark ? Qt.lighter(Theme.cream, 1.5) : Qt.darker(Theme.cream, 1.04)

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: Theme.line
            }

            // "New list" at the left, the settings button at the right, centred on each other.
            Item {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                implicitHeight: Math.max(newList.implicitHeight, gear.implicitHeight)

                VeltoAbstractButton {
                    id: newList
                    objectName: "newListButton"
                    y: Math.round((parent.height - height) / 2)
                    onClicked: sidebar.sidebarModel.newList()
                    Accessible.name: qsTr("New list")
                    FocusRing { shown: newList.visualFocus; radius: 6; outset: 4 }
                    contentItem: Item {
                        implicitWidth: 13 + 6 + Math.ceil(newListTitle.implicitWidth)
                        implicitHeight: Math.max(13, newListTitle.implicitHeight)
                        TintedSymbol {
                            y: Math.round((parent.height - height) / 2)
                            symbol: "plus"
                            color: Theme.navySoft
                            size: 13
                        }
                        Text {
                            id: newListTitle
                            x: 13 + 6
                            y: Math.round((parent.height - height) / 2)
                            text: qsTr("New list")
                            color: Theme.navySoft
                        }
                    }
                }
                VeltoAbstractButton {
                    id: gear
                    objectName: "settingsButton"
                    x: parent.width - width
                    y: Math.round((parent.height - height) / 2)
                    Accessible.name: qsTr("Settings")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Settings")
                    onClicked: sidebar.sidebarModel.openSettings()
                    FocusRing { shown: gear.visualFocus; radius: 6; outset: 4 }
                    contentItem: TintedSymbol {
                        symbol: "gearshape"
                        color: Theme.navySoft
                        size: 16
                    }
                }
            }
        }
    }

    // ---- context menus, filled with the model's entries each time one opens ----

    // One menu for every row, drawn like the pages' menus; made the first time one is asked for.
    LazySheet {
        id: rowMenu
        sourceComponent: EntryMenu {
            id: menu
            objectName: "sidebarMenu"
            property string kind
            property string key
            onChosen: (entryId, arg) => sidebar.sidebarModel.trigger(menu.kind, menu.key, entryId, arg)
        }
    }

    // Untyped parameters: also called by name from C++ with QVariant arguments.
    function popupMenu(kind, key) {
        popupMenuAt(kind, key, null)
    }
    // At the pointer, or under the start of the row `at` when the keyboard asked for it.
    function popupMenuAt(kind, key, at) {
        const entries = sidebar.sidebarModel.menu(kind, key)
        if (entries.length === 0)
            return
        const menu = rowMenu.sheet()
        menu.kind = kind
        menu.key = key
        menu.entries = entries
        if (at)
            menu.popup(at, 24, at.height)
        else
            menu.popup()
    }

    // ---- the keyboard on the rows ----

    // Moves the current row `step` rows on, over the section headers, and shows its page; a
    // group's label only becomes current. False at either end.
    function moveCurrent(step: int): bool {
        return sidebar.moveFrom(rows.currentIndex, step)
    }
    // The same, starting at `start`: -1 with a step of 1 finds the first row, the count with -1
    // the last.
    function moveFrom(start: int, step: int): bool {
        const kept = rows.currentIndex
        for (let i = start + step; i >= 0 && i < rows.count; i += step) {
            rows.currentIndex = i
            const row = rows.currentItem
            if (!row || row.isHeader)
                continue
            rows.positionViewAtIndex(i, ListView.Contain)
            if (row.paneKey.length > 0)
                sidebar.sidebarModel.select(row.paneKey)
            return true
        }
        rows.currentIndex = kept
        return false
    }

    // Up and Down move through the rows and show each page, Home and End go to the first and the
    // last row; Return or Space on a group's label
    // folds or unfolds it (Left folds, Right unfolds); the Menu key or Shift+F10 opens the row's
    // menu.
    function rowKey(event: KeyEvent) {
        const row = rows.currentItem
        const menuKey = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            sidebar.moveCurrent(event.key === Qt.Key_Up ? -1 : 1)
        } else if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
            if (event.key === Qt.Key_Home)
                sidebar.moveFrom(-1, 1)
            else
                sidebar.moveFrom(rows.count, -1)
        } else if (row && row.isGroup && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            sidebar.sidebarModel.setGroupExpanded(row.groupName, !row.expanded)
        } else if (row && row.isGroup && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
            sidebar.sidebarModel.setGroupExpanded(row.groupName, event.key === Qt.Key_Right)
        } else if (row && !row.isHeader && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            sidebar.sidebarModel.select(row.paneKey)
        } else if (row && menuKey && row.menuKind.length > 0) {
            sidebar.popupMenuAt(row.menuKind, row.menuKey, row)
        } else {
            return
        }
        event.accepted = true
    }
}
