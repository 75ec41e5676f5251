import QtQuick
import Velto
import QtQuick.Controls
import QtQuick.Controls.Basic

// The to-do row every page shares: the card of one to-do (TaskRow) with its swipe actions; a click
// opens the to-do, a drag swipes the row, a right click asks for its context menu. It holds no
// state: the values come from the page, and every action goes to the page's model (check, reopen,
// toggleImportant, open, addToCalendar, rowAction, swipeReleased). The caller insets it.
SwipeRow {
    id: root

    required property string taskId
    required property string title
    required property bool completed
    required property bool important
    required property var meta
    required property var categories
    required property bool calendarCandidate
    required property bool calendarAdded
    required property bool checking
    required property var leadingActions
    required property var trailingActions

    // Untyped: rows serve the list, Today and Upcoming pages, whose models share no QML type.
    property QtObject pageModel
    // What a screen reader says for the row (the page's model composes it); the title without it.
    property string accessibleText

    signal contextMenuRequested(string taskId)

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
    Accessible.name: root.accessibleText !== "" ? root.accessibleText : root.title
    // A click, not a drag, opens the to-do; a drag swipes the row.
    onClicked: root.pageModel.open(root.taskId)
    // The page's list takes the keys (RowKeys) and hands the current row's on to takeKey().
    focusPolicy: Qt.NoFocus

    // The keys of the row the keyboard is on: Space ticks it off as its circle does (after the
    // same short delay; again while it waits does nothing) or reopens a completed one, Return opens
    // it, Delete is the row menu's Delete (the page's model confirms it, or has none), the Menu
    // key or Shift+F10 asks for the row's menu. True when the key was used.
    function takeKey(key: int, modifiers: int): bool {
        if (key === Qt.Key_Space) {
            if (root.completed)
                root.pageModel.reopen(root.taskId)
            else if (!root.checking)
                root.pageModel.check(root.taskId)
        } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            root.pageModel.open(root.taskId)
        } else if (key === Qt.Key_Delete) {
            root.pageModel.rowAction(root.taskId, "delete", "")
        } else if (key === Qt.Key_Menu || (key === Qt.Key_F10 && (modifiers & Qt.ShiftModifier))) {
            root.contextMenuRequested(root.taskId)
        } else {
            return false
        }
        return true
    }

    // How far the pointer went since the press, followed without taking it from the row: the
    // swipe control's own position stops at its buttons' width.
    property real dragX: 0
    function closeSwipe() { root.swipe.close() }
    PointHandler {
        enabled: root.swipe.enabled
        acceptedButtons: Qt.LeftButton
        onPointChanged: {
            if (active)
                root.dragX = point.position.x - point.pressPosition.x
        }
        onActiveChanged: {
            if (active) {
                root.dragX = 0
                return
            }
            // The page decides whether that was a full swipe and runs its action.
            if (root.pageModel.swipeReleased(root.taskId, root.dragX, root.width) !== "")
                Qt.callLater(root.closeSwipe)
        }
    }

    // A swipe action: its symbol and text in white on its tint.
    component SwipeButton: Rectangle {
        id: button
        required property var modelData
        width: 76
        height: parent ? parent.height : 0
        radius: 14
        // Darkened where white would not read on it.
        color: Theme.readable(Theme[button.modelData.tint], "white")
        Accessible.role: Accessible.Button
        Accessible.name: button.modelData.text
        Accessible.onPressAction: {
            root.swipe.close()
            root.pageModel.rowAction(root.taskId, button.modelData.id, "")
        }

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
                root.swipe.close()
                root.pageModel.rowAction(root.taskId, button.modelData.id, "")
            }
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
                delegate: SwipeButton {}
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
                delegate: SwipeButton {}
            }
        }
    }

    contentItem: TaskRow {
        id: card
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
