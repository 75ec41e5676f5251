import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The Upcoming page: the open to-dos planned after today under one header per day, then those
// without a date. Everything it shows comes from its UpcomingModel; the page lays out, binds and
// hands each action on.
//
// The window gives it the to-do store, the settings and the palette (as to every list page), and
// listens to the requests it cannot serve itself.
Page {
    id: page

    // The page's scope key, as the window hands it to every page; this page shows only "upcoming".
    property string scopeKey: "upcoming"
    // The TodoStore, the AppSettings and the Theme of the application.
    property TodoStore store
    property AppSettings settings

    // Requests for the window.
    signal openTask(string taskId)
    signal calendarRequested(string taskId)
    signal refreshRequested()
    // The refresh this page asked for is still running: its indicator stays until it ends.
    property bool refreshing: false

    readonly property alias model: upcomingModel

    // The menu of a to-do that shows the calendar line ("Add to calendar"); none for the others.
    // Asked for by the keyboard, it opens under the start of the current row.
    // Untyped parameter: also called by name from C++ with a QVariant argument.
    function openTaskMenu(taskId) {
        const entries = upcomingModel.contextMenu(taskId)
        if (entries.length === 0)
            return
        taskMenu.taskId = taskId
        taskMenu.entries = entries
        if (list.activeFocus && list.currentItem)
            taskMenu.popup(list.currentItem, 40, list.currentItem.height - 8)
        else
            taskMenu.popup()
    }

    title: qsTr("Upcoming")

    UpcomingModel {
        id: upcomingModel
        store: page.store
        onOpenTaskRequested: (taskId) => page.openTask(taskId)
        onCalendarRequested: (taskId) => page.calendarRequested(taskId)
        onAddSheetChanged: {
            addTaskSheet.setOpen(upcomingModel.addSheetShown)
        }
    }

    background: Rectangle {
        color: Theme.cream
    }

    header: Item {
        implicitHeight: 52

        Text {
            anchors {
                left: parent.left
                leftMargin: 20
                right: parent.right
                rightMargin: 20
                verticalCenter: parent.verticalCenter
            }
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.navy
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: upcomingModel.rows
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

        delegate: Item {
            id: row
            required property int index
            required property string rowKey
            required property string rowKind
            required property var rowValues

            width: ListView.view.width
            implicitHeight: (row.rowKind === "task" ? taskLoader.implicitHeight : loader.implicitHeight) + 8
            // The keyboard stops at the to-dos, whose keys are the shared row's (RowKeys).
            readonly property bool keyStop: row.rowKind === "task"
            function takeKey(key: int, modifiers: int): bool {
                return taskLoader.item !== null && taskLoader.item.takeKey(key, modifiers)
            }
            FocusRing {
                anchors.fill: taskLoader
                radius: 16
                shown: row.ListView.isCurrentItem && row.ListView.view !== null && row.ListView.view.activeFocus
            }

            Loader {
                id: loader
                x: 16
                y: 4
                width: row.width - 32
                active: row.rowKind !== "task"
                sourceComponent: row.rowKind === "empty" ? emptyHint : sectionTitle
            }
            // The row every page shares; no swipes here.
            Loader {
                id: taskLoader
                x: 16
                y: 4
                width: row.width - 32
                active: row.rowKind === "task"
                sourceComponent: TodoRow {
                    taskId: row.rowValues.taskId
                    title: row.rowValues.title
                    completed: row.rowValues.completed
                    important: row.rowValues.important
                    meta: row.rowValues.meta
                    categories: row.rowValues.categories
                    calendarCandidate: row.rowValues.calendarCandidate
                    calendarAdded: row.rowValues.calendarAdded
                    checking: row.rowValues.checking
                    leadingActions: []
                    trailingActions: []
                    pageModel: upcomingModel
                    accessibleText: row.rowValues.accessibleText || ""
                    onContextMenuRequested: (taskId) => page.openTaskMenu(taskId)
                }
            }
            Component {
                id: emptyHint
                EmptyHint {
                    systemImage: row.rowValues.symbol
                    title: row.rowValues.title
                    subtitle: row.rowValues.subtitle
                }
            }
            Component {
                id: sectionTitle
                SectionTitle {
                    text: row.rowValues.text
                }
            }
        }
        // The last row scrolls clear of the bar at the bottom.
        footer: Item { height: 70 + bottomBar.height }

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

    Column {
        id: bottomBar
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        spacing: 8

        UndoToast {
            width: parent.width
            shown: upcomingModel.undoOffered
            onUndo: upcomingModel.undo()
        }
        AddBar {
            width: parent.width
            onClicked: upcomingModel.openAddSheet()
        }
    }

    EntryMenu {
        id: taskMenu
        objectName: "upcomingTaskMenu"
        property string taskId
        onChosen: (entryId, arg) => upcomingModel.rowAction(taskMenu.taskId, entryId, arg)
    }

    LazySheet {
        id: addTaskSheet
        address: "qrc:/Velto/features/common/AddTaskSheet.qml"
        properties: ({ model: Qt.binding(() => upcomingModel.addSheet) })
        onLoaded: item.cancelled.connect(() => upcomingModel.closeAddSheet())
    }
}
