import QtQuick
import QtQuick.Controls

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

    property QtObject theme
    property QtObject pageModel
    property bool selecting: false
    property bool lightForeground: false

    signal contextMenuRequested(string taskId)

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

    Component {
        id: sharedBar
        SharedBar {
            theme: root.theme
            text: root.text
            lightForeground: root.lightForeground
            onClicked: root.pageModel.openSharing()
        }
    }

    Component {
        id: sortBar
        SortBar {
            theme: root.theme
            text: root.text
            symbol: root.symbol
            onReverse: root.pageModel.reverseSort()
            onRemove: root.pageModel.removeSort()
        }
    }

    Component {
        id: emptyHint
        EmptyHint {
            theme: root.theme
            systemImage: root.symbol
            title: root.text
            subtitle: root.subtitle
        }
    }

    Component {
        id: sectionTitle
        SectionTitle {
            theme: root.theme
            text: root.text
        }
    }

    Component {
        id: doneHeader
        DoneHeader {
            theme: root.theme
            text: root.text
            expanded: root.expanded
            lightForeground: root.lightForeground
            onClicked: root.pageModel.toggleDoneExpanded()
        }
    }

    Component {
        id: selectionRow
        SelectionRow {
            theme: root.theme
            title: root.title
            completed: root.completed
            meta: root.meta
            selected: root.selected
            onToggled: root.pageModel.toggleSelected(root.taskId)
        }
    }

    // A swipe action: its symbol and text in white on its tint.
    component SwipeButton: Rectangle {
        id: button
        required property var modelData
        property var swipe
        width: 76
        height: parent ? parent.height : 0
        radius: 14
        color: root.theme[button.modelData.tint]
        Accessible.role: Accessible.Button
        Accessible.name: button.modelData.text

        Column {
            anchors.centerIn: parent
            spacing: 3
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: button.modelData.icon
                color: "white"
                size: 16
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.modelData.text
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: "white"
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                button.swipe.close()
                root.pageModel.rowAction(root.taskId, button.modelData.id, "")
            }
        }
    }

    Component {
        id: taskRow
        SwipeDelegate {
            id: swipeRow
            padding: 0
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            implicitHeight: card.implicitHeight
            background: Item {}
            swipe.enabled: root.leadingActions.length > 0 || root.trailingActions.length > 0
            swipe.left: root.leadingActions.length > 0 ? leading : null
            swipe.right: root.trailingActions.length > 0 ? trailing : null
            Accessible.name: root.title
            // A click, not a drag, opens the to-do; a drag swipes the row.
            onClicked: root.pageModel.open(root.taskId)

            // How far the pointer went since the press, followed without taking it from the row:
            // the swipe control's own position stops at its buttons' width.
            property real dragX: 0
            function closeSwipe() { swipeRow.swipe.close() }
            PointHandler {
                enabled: swipeRow.swipe.enabled
                acceptedButtons: Qt.LeftButton
                onPointChanged: {
                    if (active)
                        swipeRow.dragX = point.position.x - point.pressPosition.x
                }
                onActiveChanged: {
                    if (active) {
                        swipeRow.dragX = 0
                        return
                    }
                    // The page decides whether that was a full swipe and runs its action.
                    if (root.pageModel.swipeReleased(root.taskId, swipeRow.dragX, swipeRow.width) !== "")
                        Qt.callLater(swipeRow.closeSwipe)
                }
            }

            Component {
                id: leading
                Row {
                    anchors.left: parent.left
                    height: parent.height
                    spacing: 4
                    Repeater {
                        model: root.leadingActions
                        delegate: SwipeButton { swipe: swipeRow.swipe }
                    }
                }
            }
            Component {
                id: trailing
                Row {
                    anchors.right: parent.right
                    height: parent.height
                    spacing: 4
                    Repeater {
                        model: root.trailingActions
                        delegate: SwipeButton { swipe: swipeRow.swipe }
                    }
                }
            }

            contentItem: TaskRow {
                id: card
                theme: root.theme
                taskId: root.taskId
                title: root.title
                completed: root.completed
                important: root.important
                meta: root.meta
                categories: root.categories
                calendarCandidate: root.calendarCandidate
                calendarAdded: root.calendarAdded
                checking: root.checking
                opensOnClick: false
                onCheckClicked: root.pageModel.check(root.taskId)
                onReopenClicked: root.pageModel.reopen(root.taskId)
                onStarClicked: root.pageModel.toggleImportant(root.taskId)
                onCalendarClicked: root.pageModel.addToCalendar(root.taskId)

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: root.contextMenuRequested(root.taskId)
                }
            }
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
                    color: root.theme.navySoft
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
