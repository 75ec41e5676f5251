import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// What the detail column shows while the search field holds text: the matching to-dos, with a
// switch that includes the completed ones. Each result is the to-do row every page shares; a click
// on one opens it in the inspector, its calendar line asks the window for the hand-over.
Item {
    id: page
    objectName: "searchResults"

    property string query
    // False while the window keeps the page, hidden, between searches: the rows stay as they were,
    // for the next search to reuse, and nothing is searched. True again, the page starts another
    // search as a new page would: the completed ones left out, at the first result, no menu open.
    property bool active: true
    onActiveChanged: {
        if (!page.active) {
            if (taskMenu.item)
                taskMenu.item.close()
            results.active = false
            return
        }
        results.active = true
        list.currentIndex = results.count > 0 ? 0 : -1
    }

    // Requests for the window.
    signal openTask(string taskId)
    signal calendarRequested(string taskId)

    readonly property alias model: results

    // The menu of a result that shows the calendar line ("Add to calendar"); none for the others.
    // Asked for by the keyboard, it opens under the start of the current row.
    // Untyped parameter: also called by name from C++ with a QVariant argument.
    function openTaskMenu(taskId) {
        const entries = results.contextMenu(taskId)
        if (entries.length === 0)
            return
        page.menuTaskId = taskId
        // Made the first time one is asked for: most searches open none.
        const menu = taskMenu.sheet()
        menu.entries = entries
        if (list.activeFocus && list.currentItem)
            menu.popup(list.currentItem, 40, list.currentItem.height - 8)
        else
            menu.popup()
    }
    // The result the menu was opened for.
    property string menuTaskId

    // Built ahead and hidden, before any search: a screen of rows is built while the window is
    // idle, for the first keystroke to reuse.
    function warmUp(): void {
        results.warmUp(Math.max(24, Math.ceil(list.height / 40) + 1))
    }

    SearchResultsModel {
        id: results
        todo: App.todoStore
        query: page.query
        // As the page starts; its changes afterwards are made in order by the page's handler.
        active: page.active
        onOpenTaskRequested: (taskId) => page.openTask(taskId)
        onCalendarRequested: (taskId) => page.calendarRequested(taskId)
        // Another search's results start at the top, as a new page of results does. The view
        // keeps the rows it shows in place while rows above them go or come, which moves the top
        // of its content: it goes to the top as it lays the rows out now.
        onRowsReplaced: {
            list.positionViewAtBeginning()
            list.contentY = list.originY - list.topMargin
        }
    }

    ListView {
        id: list
        objectName: "searchRows"
        anchors.fill: parent
        model: results
        spacing: 0
        topMargin: 12
        bottomMargin: 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Rows below the view are not built ahead: every keystroke rebuilds the results, and a
        // row still being built ahead when they shrink is what the view then fails to cancel.
        cacheBuffer: 0
        // A row that goes (a keystroke, a scroll) is kept for one that comes: a result holds no
        // state of its own, everything it shows comes from the model's roles.
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Keys.onPressed: (event) => rowKeys.press(event)
        onActiveFocusChanged: if (activeFocus) rowKeys.enter()
        RowKeys {
            id: rowKeys
            view: list
        }

        header: ColumnLayout {
            width: list.width
            spacing: 4

            Label {
                Layout.leftMargin: 24
                Layout.topMargin: 8
                text: qsTr("Search")
                color: Theme.navy
                font.pixelSize: 26
                font.weight: Font.Bold
            }
            VeltoSwitch {
                id: includeDone
                objectName: "includeCompleted"
                Layout.leftMargin: 16
                text: qsTr("Include completed")
                checked: results.includeDone
                onToggled: results.includeDone = checked
                FocusRing { shown: includeDone.visualFocus; radius: 6 }
                font.pixelSize: 13
                palette.highlight: Theme.gold
            }
            // Nothing matches: the pages' empty hint, centred in the page's width.
            EmptyHint {
                objectName: "nothingFound"
                Layout.preferredWidth: list.width
                visible: results.empty
                systemImage: "magnifyingglass"
                title: qsTr("Nothing found")
                subtitle: qsTr("No to-do or note matches.")
            }
        }

        // The row every page shares, inset like the pages' rows; results have no swipe actions.
        // The result's own values (taskId, title, completed, …) come from the model's roles.
        delegate: Item {
            id: result
            required property string taskId
            required property string title
            required property bool completed
            required property bool important
            required property var meta
            required property var categories
            required property bool calendarCandidate
            required property bool calendarAdded
            required property bool checking
            required property string accessibleText

            width: ListView.view.width
            implicitHeight: todo.implicitHeight + 8
            // Every result takes the keys of the shared row (RowKeys).
            readonly property bool keyStop: true
            function takeKey(key: int, modifiers: int): bool {
                return todo.takeKey(key, modifiers)
            }
            // The current row while the keyboard is on it: not while it is on the switch above the
            // rows, which sits inside the list (its header) and has its own ring.
            FocusRing {
                anchors.fill: todo
                radius: 16
                shown: result.activeFocus
            }

            TodoRow {
                id: todo
                x: 16
                y: 4
                width: result.width - 32
                taskId: result.taskId
                title: result.title
                completed: result.completed
                important: result.important
                meta: result.meta
                categories: result.categories
                calendarCandidate: result.calendarCandidate
                calendarAdded: result.calendarAdded
                checking: result.checking
                leadingActions: []
                trailingActions: []
                pageModel: results
                accessibleText: result.accessibleText
                onContextMenuRequested: (taskId) => page.openTaskMenu(taskId)
            }
        }
    }

    LazySheet {
        id: taskMenu
        sourceComponent: EntryMenu {
            objectName: "searchTaskMenu"
            onChosen: (entryId, arg) => results.rowAction(page.menuTaskId, entryId, arg)
        }
    }
}
