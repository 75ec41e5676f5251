import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The Today page: the long date, the overdue to-dos waiting for a new date, the suggestions from
// e-mail, the day's to-dos and the due promises, in one list. Everything it shows and every rule
// behind it comes from its TodayModel; the page lays out, binds and hands each action on.
//
// The window gives it the to-do store, the settings and the palette (as to every list page), and
// listens to the requests it cannot serve itself.
Page {
    id: page

    // The page's scope key, as the window hands it to every page; this page shows only "today".
    property string scopeKey: "today"
    // The TodoStore, the AppSettings and the Theme of the application.
    property TodoStore store
    property AppSettings settings
    // The PromisesStore: its promises due now make the "Promised" group.
    property PromisesStore promises
    // Suggestions and day to-dos listed before their "more" buttons.
    property int suggestedLimit: 3
    property int visibleLimit: 5

    // Requests for the window.
    signal openTask(string taskId)
    signal calendarRequested(string taskId)
    // The sheet of what a suggestion's e-mail said.
    signal suggestionRequested(string taskId)
    signal settingsRequested()
    signal refreshRequested()
    // The refresh this page asked for is still running: its indicator stays until it ends.
    property bool refreshing: false

    readonly property alias model: todayModel

    title: qsTr("Today")

    TodayModel {
        id: todayModel
        store: page.store
        promises: page.promises
        suggestedLimit: page.suggestedLimit
        visibleLimit: page.visibleLimit
        onOpenTaskRequested: (taskId) => page.openTask(taskId)
        onCalendarRequested: (taskId) => page.calendarRequested(taskId)
        onSuggestionRequested: (taskId) => page.suggestionRequested(taskId)
        onAddSheetChanged: addTaskSheet.setOpen(todayModel.addSheetShown)
    }

    function openSuggestions() { suggestionsSheet.setOpen(true) }
    // The menu of a to-do or a suggestion: what its swipes and buttons do.
    // Untyped parameter: also called by name from C++ with a QVariant argument.
    function openTaskMenu(taskId) {
        const entries = todayModel.contextMenu(taskId)
        if (entries.length === 0)
            return
        // The menus are made the first time one is asked for: most starts open none.
        page.menuTaskId = taskId
        const menu = taskMenu.sheet()
        menu.entries = entries
        page.popupAtRow(menu)
    }
    // The to-do or suggestion the task menu was opened for.
    property string menuTaskId
    function openPromiseMenu(promiseId: string) {
        page.menuPromiseId = promiseId
        page.popupAtRow(promiseMenu.sheet())
    }
    // The promise the promise menu was opened for.
    property string menuPromiseId
    // Asked for by the keyboard, a menu opens under the start of the current row; else at the
    // pointer.
    function popupAtRow(menu: EntryMenu) {
        if (list.activeFocus && list.currentItem)
            menu.popup(list.currentItem, 40, list.currentItem.height - 8)
        else
            menu.popup()
    }
    function openRedate() { redateSheet.setOpen(true) }

    background: Rectangle {
        color: Theme.cream
    }

    header: Item {
        implicitHeight: 52

        Text {
            anchors {
                left: parent.left
                leftMargin: 20
                right: tools.left
                rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.navy
        }

        Row {
            id: tools
            anchors {
                right: parent.right
                rightMargin: 14
                verticalCenter: parent.verticalCenter
            }
            spacing: 4

            component HeaderTool: Item {
                id: tool
                property string symbol
                property string spokenName
                signal clicked()
                width: 32
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: tool.spokenName
                Accessible.onPressAction: tool.clicked()
                activeFocusOnTab: true
                PressKeys.onPressed: tool.clicked()
                FocusRing { shown: tool.activeFocus }
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: tool.symbol
                    color: Theme.navy
                    size: 18
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tool.clicked()
                }
            }

            HeaderTool {
                symbol: "lightbulb"
                spokenName: qsTr("Suggestions")
                onClicked: page.openSuggestions()
            }
            HeaderTool {
                symbol: "gearshape"
                spokenName: qsTr("Settings")
                onClicked: page.settingsRequested()
            }
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: todayModel.rows
        boundsBehavior: Flickable.DragAndOvershootBounds
        cacheBuffer: 0
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Keys.onPressed: (event) => rowKeys.press(event)
        onActiveFocusChanged: if (activeFocus) rowKeys.enter()
        RowKeys {
            id: rowKeys
            view: list
        }

        // One ring for the whole list, laid over the current row's card (rows are inset 16 on the
        // sides and 4 above and below) while the list has the keyboard: a ring in every row would
        // be made, hidden, for each row the page shows.
        FocusRing {
            id: rowRing
            parent: list.currentItem
            anchors {
                leftMargin: 16 - rowRing.outset
                rightMargin: 16 - rowRing.outset
                topMargin: 4 - rowRing.outset
                bottomMargin: 4 - rowRing.outset
            }
            radius: 16
            shown: list.activeFocus && list.currentItem !== null
        }

        delegate: TodayPageRow {
            width: ListView.view.width
            pageModel: todayModel
            onReplanClicked: page.openRedate()
            onPromiseMenuRequested: (promiseId) => page.openPromiseMenu(promiseId)
            onTaskMenuRequested: (taskId) => page.openTaskMenu(taskId)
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

    // Pull to refresh. The indicator is built once the list is pulled down past its top (as far
    // as the indicator shows from) or a refresh runs: most starts never pull.
    Loader {
        anchors.horizontalCenter: list.horizontalCenter
        y: list.y + 8
        z: 2
        active: page.refreshing || list.contentY < list.originY - list.topMargin - 4
        sourceComponent: PullRefresh {
            objectName: "pullRefresh"
            flickable: list
            refreshing: page.refreshing
            onPulled: page.refreshRequested()
        }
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
            shown: todayModel.undoOffered
            onUndo: todayModel.undo()
        }
        AddBar {
            width: parent.width
            onClicked: todayModel.openAddSheet()
        }
    }

    // The menu of a "Promised" row: "Add to calendar", "Mark as kept", "Dismiss".
    LazySheet {
        id: promiseMenu
        sourceComponent: EntryMenu {
            objectName: "promiseMenu"
            // The promise it acts on, as the page holds it.
            readonly property string promiseId: page.menuPromiseId
            entries: todayModel.promiseCards.menuEntries()
            onChosen: (entryId, arg) => todayModel.promiseCards.menuChosen(entryId, page.menuPromiseId)
        }
    }

    LazySheet {
        id: taskMenu
        sourceComponent: EntryMenu {
            objectName: "todayTaskMenu"
            onChosen: (entryId, arg) => todayModel.rowAction(page.menuTaskId, entryId, arg)
        }
    }

    // Why a promise's event did not reach the calendar; built only while there is something to
    // say.
    Loader {
        z: 5
        anchors {
            horizontalCenter: parent.horizontalCenter
            bottom: bottomBar.top
            bottomMargin: 12
        }
        active: todayModel.promiseCards.calendarProblem !== ""
        sourceComponent: CalendarProblemBanner {
            objectName: "promiseCalendarProblem"
            maxWidth: list.width - 32
            cards: todayModel.promiseCards
        }
    }

    LazySheet {
        id: suggestionsSheet
        address: "qrc:/Velto/features/today/SuggestionsSheet.qml"
        properties: ({ store: Qt.binding(() => page.store) })
    }

    LazySheet {
        id: redateSheet
        address: "qrc:/Velto/features/today/RedateSheet.qml"
        properties: ({ store: Qt.binding(() => page.store) })
    }

    LazySheet {
        id: addTaskSheet
        address: "qrc:/Velto/features/common/AddTaskSheet.qml"
        properties: ({ model: Qt.binding(() => todayModel.addSheet) })
        onLoaded: item.cancelled.connect(() => todayModel.closeAddSheet())
    }
}
