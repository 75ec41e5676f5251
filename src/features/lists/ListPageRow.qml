import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// One row of the list page (ListPageModel): the shared bar, the sort bar, the empty hint, a
// section title, a to-do (normal or selection row), the completed header or the bottom margin.
// Every row is inset 4 above and below and 16 on the sides.
Item {
    id: root

    required property int index
    required property string kind
    required property string key
    required property string text
    required property string subtitle
    required property string symbol
    required property bool expanded
    required property string taskId
    required property string title
    required property bool completed
    required property bool important
    required property var meta
    required property var categories
    required property bool calendarCandidate
    required property bool calendarAdded
    required property bool checking
    required property bool selected
    required property bool draggable
    required property string section
    required property var leadingActions
    required property var trailingActions
    required property string accessibleText

    property ListPageModel pageModel
    property bool selecting: false
    property bool lightForeground: false

    signal contextMenuRequested(string taskId)

    // The keyboard stops at to-dos and at the bars and headers that act (RowKeys).
    readonly property bool keyStop: root.kind === "task" || root.kind === "sort" || root.kind === "shared"
                                    || root.kind === "doneHeader"
    // A to-do's keys are the shared row's; in selection mode Return or Space selects it, and
    // Ctrl+Up or Ctrl+Down moves it in a list kept in its own order. Return or Space on the sort
    // bar reverses the order and Delete removes the sorting; on the shared bar and the completed
    // header they do what a click does.
    function takeKey(key: int, modifiers: int): bool {
        const activates = key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Space
        if (root.kind === "task" && root.selecting) {
            if (activates)
                root.pageModel.toggleSelected(root.taskId)
            return activates
        }
        if (root.kind === "task" && (modifiers & Qt.ControlModifier) && (key === Qt.Key_Up || key === Qt.Key_Down)) {
            if (root.draggable)
                root.pageModel.moveRow(root.index, root.index + (key === Qt.Key_Up ? -1 : 1))
            return true
        }
        if (root.kind === "task")
            return loader.item !== null && loader.item.takeKey(key, modifiers)
        if (root.kind === "sort" && key === Qt.Key_Delete) {
            root.pageModel.removeSort()
            return true
        }
        if (!activates)
            return false
        if (root.kind === "sort")
            root.pageModel.reverseSort()
        else if (root.kind === "shared")
            root.pageModel.openSharing()
        else if (root.kind === "doneHeader")
            root.pageModel.toggleDoneExpanded()
        return true
    }

    implicitHeight: root.kind === "spacer" ? 70 : loader.implicitHeight + 8

    Loader {
        id: loader
        x: 16
        y: 4
        width: root.width - 32
        sourceComponent: {
            switch (root.kind) {
            case "shared": return sharedBar
            case "sort": return sortBar
            case "empty": return emptyHint
            case "section": return sectionTitle
            case "task": return root.selecting ? selectionRow : taskRow
            case "doneHeader": return doneHeader
            default: return null
            }
        }
    }

    FocusRing {
        anchors.fill: loader
        radius: 16
        shown: root.ListView.isCurrentItem && root.ListView.view !== null && root.ListView.view.activeFocus
    }

    Component {
        id: sharedBar
        SharedBar {
            text: root.text
            lightForeground: root.lightForeground
            onClicked: root.pageModel.openSharing()
        }
    }

    Component {
        id: sortBar
        SortBar {
            text: root.text
            symbol: root.symbol
            onReverse: root.pageModel.reverseSort()
            onRemove: root.pageModel.removeSort()
        }
    }

    Component {
        id: emptyHint
        EmptyHint {
            systemImage: root.symbol
            title: root.text
            subtitle: root.subtitle
        }
    }

    Component {
        id: sectionTitle
        SectionTitle {
            text: root.text
        }
    }

    Component {
        id: doneHeader
        DoneHeader {
            text: root.text
            expanded: root.expanded
            lightForeground: root.lightForeground
            onClicked: root.pageModel.toggleDoneExpanded()
        }
    }

    Component {
        id: selectionRow
        SelectionRow {
            title: root.title
            completed: root.completed
            meta: root.meta
            selected: root.selected
            onToggled: root.pageModel.toggleSelected(root.taskId)
        }
    }

    Component {
        id: taskRow
        TodoRow {
            pageModel: root.pageModel
            taskId: root.taskId
            title: root.title
            completed: root.completed
            important: root.important
            meta: root.meta
            categories: root.categories
            calendarCandidate: root.calendarCandidate
            calendarAdded: root.calendarAdded
            checking: root.checking
            leadingActions: root.leadingActions
            trailingActions: root.trailingActions
            accessibleText: root.accessibleText
            onContextMenuRequested: taskId => root.contextMenuRequested(taskId)
        }
    }

    // Drag reordering: a grip in the left inset of a row that can be dragged within its section,
    // so the rest of the row keeps its clicks and swipes.
    Item {
        id: grip
        readonly property bool usable: root.kind === "task" && root.draggable && !root.selecting
        enabled: grip.usable
        x: 1
        y: 4
        width: 14
        height: loader.height

        Column {
            anchors.centerIn: parent
            spacing: 2
            opacity: grip.usable && (gripHover.hovered || dragger.active) ? 1 : 0
            Repeater {
                model: 3
                delegate: Rectangle {
                    width: 8
                    height: 1.5
                    radius: 1
                    color: Theme.navySoft
                }
            }
        }

        HoverHandler {
            id: gripHover
            cursorShape: Qt.OpenHandCursor
        }
        DragHandler {
            id: dragger
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (dragger.active) {
                    root.z = 10
                    return
                }
                const dy = loader.y - 4
                loader.y = 4
                root.z = 0
                const view = root.ListView.view
                if (!view)
                    return
                const point = view.contentItem.mapFromItem(root, root.width / 2, root.height / 2 + dy)
                const to = view.indexAt(point.x, point.y)
                if (to >= 0)
                    root.pageModel.moveRow(root.index, to)
            }
            onTranslationChanged: if (dragger.active) loader.y = 4 + dragger.translation.y
        }
    }
}
