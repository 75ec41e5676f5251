import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The page of one list or smart list. Everything it shows and every rule behind it comes from
// its ListPageModel; the page lays out, binds and hands each action of the person to the model.
//
// The window gives it the scope's key, the to-do store, the settings and the palette, and
// listens to the requests it cannot serve itself (the editor, the calendar, sharing, the list
// editor, leaving the page, refreshing).
Page {
    id: page

    // The ListScope key of the page ("today", "all", "list-42", ...).
    property string scopeKey
    // The TodoStore, the AppSettings and the Theme of the application.
    property TodoStore store
    property AppSettings settings

    // Requests for the window.
    signal openTask(string taskId)
    signal calendarRequested(string taskId)
    signal shareListRequested(string listId)
    signal editListRequested(string listId, string groupName)
    signal dismissRequested()
    signal refreshRequested()
    // The refresh this page asked for is still running: its indicator stays until it ends.
    property bool refreshing: false

    readonly property alias model: pageModel
    readonly property color tint: Theme.dark ? pageModel.tintDark : pageModel.tintLight

    title: pageModel.title

    ListPageModel {
        id: pageModel
        store: page.store
        settings: page.settings
        scopeKey: page.scopeKey
        onOpenTaskRequested: (taskId) => page.openTask(taskId)
        onCalendarRequested: (taskId) => page.calendarRequested(taskId)
        onShareListRequested: (listId) => page.shareListRequested(listId)
        onEditListRequested: (listId, groupName) => page.editListRequested(listId, groupName)
        onDismissRequested: page.dismissRequested()
        onScopeKeyChanged: pageModel.pageShown()
        onPageChanged: page.syncPresentations()
        onAddSheetChanged: page.syncPresentations()
    }

    Component.onCompleted: {
        pageModel.pageShown()
        page.syncPresentations()
    }
    onVisibleChanged: if (page.visible) pageModel.pageShown()

    // Opens and closes the sheets and confirmations the model asks for.
    function syncPresentations() {
        deleteTaskDialog.setOpen(pageModel.deletingTaskId !== "")
        deleteListDialog.setOpen(pageModel.confirmingDeleteList)
        deleteSelectionDialog.setOpen(pageModel.confirmingDeleteSelection)
        moveSheet.setOpen(pageModel.moveSheetShown)
        addTaskSheet.setOpen(pageModel.addSheetShown)
    }
    // The list options menu under its toolbar button.
    function openOptionsMenu() {
        const menu = optionsMenu.sheet()
        menu.entries = pageModel.menuEntries
        menu.popup(toolbarButton, 0, toolbarButton.height)
    }
    // The context menu of the to-do with `taskId`, at the pointer.
    // Untyped parameters: also called by name from C++ with QVariant arguments.
    function openRowMenu(taskId) {
        const entries = pageModel.contextMenu(taskId)
        if (entries.length === 0)
            return
        const menu = rowMenu.sheet()
        menu.taskId = taskId
        menu.entries = entries
        // Asked for by the keyboard: under the start of the current row rather than at the pointer.
        if (list.activeFocus && list.currentItem)
            menu.popup(list.currentItem, 40, list.currentItem.height - 8)
        else
            menu.popup()
    }
    function closeMenus() {
        optionsMenu.setOpen(false)
        rowMenu.setOpen(false)
    }


    background: Rectangle {
        color: Theme.cream
        gradient: pageModel.backdropColors.length === 3 ? backdropGradient : null

        Gradient {
            id: backdropGradient
            GradientStop { position: 0.0; color: pageModel.backdropColors.length === 3 ? pageModel.backdropColors[0] : "transparent" }
            GradientStop { position: 0.5; color: pageModel.backdropColors.length === 3 ? pageModel.backdropColors[1] : "transparent" }
            GradientStop { position: 1.0; color: pageModel.backdropColors.length === 3 ? pageModel.backdropColors[2] : "transparent" }
        }
    }

    header: Item {
        implicitHeight: 52

        Text {
            anchors {
                left: parent.left
                leftMargin: 20
                right: toolbarButton.left
                rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.Bold
            color: pageModel.lightForeground ? "white" : Theme.navy
        }

        Item {
            id: toolbarButton
            anchors {
                right: parent.right
                rightMargin: 14
                verticalCenter: parent.verticalCenter
            }
            width: pageModel.selecting ? doneLabel.implicitWidth + 16 : 32
            height: 32

            // What a click, a key and a screen reader's press do alike.
            function act() {
                if (pageModel.selecting)
                    pageModel.endSelecting()
                else
                    page.openOptionsMenu()
            }

            Accessible.role: Accessible.Button
            Accessible.name: pageModel.selecting ? doneLabel.text : qsTr("List options")
            Accessible.onPressAction: toolbarButton.act()
            activeFocusOnTab: true
            PressKeys.onPressed: toolbarButton.act()
            FocusRing { shown: toolbarButton.activeFocus }

            SymbolImage {
                anchors.centerIn: parent
                visible: !pageModel.selecting
                symbol: "ellipsis.circle"
                color: pageModel.lightForeground ? "white" : page.tint
                size: 20
            }
            Text {
                id: doneLabel
                anchors.centerIn: parent
                visible: pageModel.selecting
                text: qsTr("Done")
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: pageModel.lightForeground ? "white" : page.tint
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (pageModel.selecting)
                        pageModel.endSelecting()
                    else
                        page.openOptionsMenu()
                }
            }
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: pageModel
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Keys.onPressed: (event) => rowKeys.press(event)
        onActiveFocusChanged: if (activeFocus) rowKeys.enter()
        RowKeys {
            id: rowKeys
            view: list
        }

        delegate: ListPageRow {
            width: ListView.view.width
            // Inside the row, `pageModel` names the row's own property.
            pageModel: page.model
            selecting: page.model.selecting
            lightForeground: page.model.lightForeground
            onContextMenuRequested: (taskId) => page.openRowMenu(taskId)
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 180 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 200; easing.type: Easing.OutCubic }
        }
    }

    // Pull to refresh.
    PullRefresh {
        objectName: "pullRefresh"
        anchors.horizontalCenter: list.horizontalCenter
        y: list.y + 8
        z: 2
        flickable: list
        refreshing: page.refreshing
        onPulled: page.refreshRequested()
    }

    // The undo toast above the add bar, or above the selection bar while selecting.
    Column {
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        spacing: 8

        UndoToast {
            width: parent.width
            shown: pageModel.undoOffered
            onUndo: pageModel.undo()
        }
        AddBar {
            width: parent.width
            visible: pageModel.showsAddBar
            onClicked: pageModel.openAddSheet()
        }
        SelectionBar {
            width: parent.width
            visible: pageModel.selecting
            canComplete: pageModel.canCompleteSelection
            canToday: pageModel.canTodaySelection
            canMove: pageModel.canMoveSelection
            canDelete: pageModel.canDeleteSelection
            onComplete: pageModel.completeSelection()
            onToday: pageModel.todaySelection()
            onMove: pageModel.moveSelection()
            onRemove: pageModel.askDeleteSelection()
        }
    }

    LazySheet {
        id: optionsMenu
        sourceComponent: EntryMenu {
            objectName: "optionsMenu"
            onChosen: (entryId, arg) => pageModel.menuAction(entryId, arg)
        }
    }

    LazySheet {
        id: rowMenu
        sourceComponent: EntryMenu {
            id: menu
            property string taskId
            onChosen: (entryId, arg) => pageModel.rowAction(menu.taskId, entryId, arg)
        }
    }

    // The confirmations and sheets, read from their addresses when first wanted.
    LazySheet {
        id: deleteTaskDialog
        address: "qrc:/Velto/features/common/ConfirmDialog.qml"
        properties: ({ title: qsTr("Delete this to-do?") })
        onLoaded: {
            item.confirmed.connect(() => pageModel.confirmDeleteTask())
            item.cancelled.connect(() => pageModel.cancelDeleteTask())
        }
    }

    LazySheet {
        id: deleteListDialog
        address: "qrc:/Velto/features/common/ConfirmDialog.qml"
        properties: ({
            title: qsTr("Delete this list?"),
            message: qsTr("Its to-dos move to Tasks."),
            destructiveText: qsTr("Delete list")
        })
        onLoaded: {
            item.confirmed.connect(() => pageModel.confirmDeleteList())
            item.cancelled.connect(() => pageModel.cancelDeleteList())
        }
    }

    LazySheet {
        id: deleteSelectionDialog
        address: "qrc:/Velto/features/common/ConfirmDialog.qml"
        properties: ({ title: Qt.binding(() => pageModel.deleteSelectionTitle) })
        onLoaded: {
            item.confirmed.connect(() => pageModel.confirmDeleteSelection())
            item.cancelled.connect(() => pageModel.cancelDeleteSelection())
        }
    }

    LazySheet {
        id: moveSheet
        address: "qrc:/Velto/features/lists/MoveSheet.qml"
        properties: ({ destinations: Qt.binding(() => pageModel.moveDestinations) })
        onLoaded: {
            item.chosen.connect((listId) => pageModel.moveTo(listId))
            item.cancelled.connect(() => pageModel.cancelMove())
        }
    }

    LazySheet {
        id: addTaskSheet
        address: "qrc:/Velto/features/common/AddTaskSheet.qml"
        properties: ({ model: Qt.binding(() => pageModel.addSheet) })
        onLoaded: item.cancelled.connect(() => pageModel.closeAddSheet())
    }
}
