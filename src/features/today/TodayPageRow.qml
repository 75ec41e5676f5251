import QtQuick
import QtQuick.Layouts
import Velto

// One row of the Today page (TodayModel): the date, the re-date row, a section title, a
// suggestion, a "more" button, the copied-in header, the empty hint, a to-do of the day (the
// shared row, with its swipes) or a due promise (the shared promise card). Rows are inset 4 above and below and 16 on the
// sides.
Item {
    id: root

    required property int index
    required property string rowKey
    required property string rowKind
    required property var rowValues

    // The TodayModel.
    property TodayModel pageModel

    signal replanClicked()
    // The menu of a "Promised" row.
    signal promiseMenuRequested(string promiseId)
    // The menu of a to-do of the day or a suggestion.
    signal taskMenuRequested(string taskId)

    // A "more" button the keyboard unfolds hands the current row to the first row it showed, so
    // Down goes on through them; folding, it stays on the button.
    function unfoldFromKeys() {
        const view = root.ListView.view
        const at = root.index
        const unfolding = root.rowValues.target === "day" ? !root.pageModel.showAll : !root.pageModel.showAllSuggested
        root.pageModel.toggleMore(root.rowValues.target)
        if (view && unfolding)
            view.currentIndex = at
    }

    // The keyboard stops at every row that acts (RowKeys).
    readonly property bool keyStop: root.rowKind === "task" || root.rowKind === "suggestion" || root.rowKind === "promise"
                                    || root.rowKind === "more" || root.rowKind === "copiedIn" || root.rowKind === "replan"
    // A to-do's keys are the shared row's. On a suggestion Return opens what its e-mail said,
    // Delete dismisses it as its xmark does, and the Menu key or Shift+F10 offers "Add to my list"
    // and "Dismiss". On a promise Space marks it kept as its circle does, Return and the menu keys
    // open its menu, Delete dismisses it. Return or Space on the re-date row, a "more" button or
    // the copied-in header does what a click does.
    function takeKey(key: int, modifiers: int): bool {
        const activates = key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Space
        const menu = key === Qt.Key_Menu || (key === Qt.Key_F10 && (modifiers & Qt.ShiftModifier))
        switch (root.rowKind) {
        case "task":
            return taskLoader.item !== null && taskLoader.item.takeKey(key, modifiers)
        case "suggestion":
            if (key === Qt.Key_Return || key === Qt.Key_Enter)
                root.pageModel.openSuggestion(root.rowValues.taskId)
            else if (key === Qt.Key_Delete)
                root.pageModel.dismiss(root.rowValues.taskId)
            else if (menu)
                root.taskMenuRequested(root.rowValues.taskId)
            else
                return false
            return true
        case "promise":
            if (key === Qt.Key_Space)
                root.pageModel.promiseCards.check(root.rowValues.promiseId)
            else if (key === Qt.Key_Delete)
                root.pageModel.promiseCards.dismiss(root.rowValues.promiseId)
            else if (menu || key === Qt.Key_Return || key === Qt.Key_Enter)
                root.promiseMenuRequested(root.rowValues.promiseId)
            else
                return false
            return true
        }
        if (!activates)
            return false
        if (root.rowKind === "replan")
            root.replanClicked()
        else if (root.rowKind === "more")
            root.unfoldFromKeys()
        else if (root.rowKind === "copiedIn")
            root.pageModel.toggleCopiedIn()
        return true
    }

    implicitHeight: (root.rowKind === "task" ? taskLoader.implicitHeight : loader.implicitHeight) + 8

    Loader {
        id: loader
        x: 16
        y: 4
        width: root.width - 32
        active: root.rowKind !== "task"
        sourceComponent: {
            switch (root.rowKind) {
            case "date": return dateHeader
            case "replan": return replanRow
            case "title": return sectionTitle
            case "suggestion": return suggestedRow
            case "more": return moreButton
            case "copiedIn": return copiedInHeader
            case "empty": return emptyHint
            case "promise": return promiseRow
            default: return null
            }
        }
    }

    // A to-do of the day: the row every page shares, with its swipes.
    Loader {
        id: taskLoader
        x: 16
        y: 4
        width: root.width - 32
        active: root.rowKind === "task"
        sourceComponent: TodoRow {
            taskId: root.rowValues.taskId
            title: root.rowValues.title
            completed: root.rowValues.completed
            important: root.rowValues.important
            meta: root.rowValues.meta
            categories: root.rowValues.categories
            calendarCandidate: root.rowValues.calendarCandidate
            calendarAdded: root.rowValues.calendarAdded
            checking: root.rowValues.checking
            leadingActions: root.rowValues.leadingActions
            trailingActions: root.rowValues.trailingActions
            pageModel: root.pageModel
            accessibleText: root.rowValues.accessibleText || ""
            onContextMenuRequested: (taskId) => root.taskMenuRequested(taskId)
        }
    }

    Component {
        id: dateHeader
        Text {
            text: root.rowValues.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.navySoft
        }
    }

    Component {
        id: replanRow
        ReplanRow {
            count: root.rowValues.count
            text: root.rowValues.text
            onClicked: root.replanClicked()
        }
    }

    Component {
        id: sectionTitle
        SectionTitle {
            text: root.rowValues.text
        }
    }

    Component {
        id: suggestedRow
        SuggestedRow {
            title: root.rowValues.title
            audience: root.rowValues.audience
            meta: root.rowValues.meta
            onOpenClicked: root.pageModel.openSuggestion(root.rowValues.taskId)
            onAcceptClicked: root.pageModel.accept(root.rowValues.taskId)
            onDismissClicked: root.pageModel.dismiss(root.rowValues.taskId)
        }
    }

    Component {
        id: moreButton
        Item {
            implicitHeight: moreText.implicitHeight + 8
            Accessible.role: Accessible.Button
            Accessible.name: moreText.text
            Accessible.onPressAction: root.pageModel.toggleMore(root.rowValues.target)
            Text {
                id: moreText
                anchors {
                    left: parent.left
                    right: parent.right
                    leftMargin: 8
                    verticalCenter: parent.verticalCenter
                }
                text: root.rowValues.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.goldDark
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pageModel.toggleMore(root.rowValues.target)
            }
        }
    }

    Component {
        id: copiedInHeader
        Rectangle {
            implicitHeight: copiedRow.implicitHeight + 24
            radius: 14
            color: Qt.rgba(Theme.paper.r, Theme.paper.g, Theme.paper.b, 0.7)
            Accessible.role: Accessible.Button
            Accessible.name: root.rowValues.text
            Accessible.onPressAction: root.pageModel.toggleCopiedIn()

            RowLayout {
                id: copiedRow
                anchors {
                    left: parent.left
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                    leftMargin: 14
                    rightMargin: 14
                }
                spacing: 10
                SymbolImage {
                    symbol: "person.2"
                    color: Theme.navySoft
                    size: 15
                }
                Text {
                    Layout.fillWidth: true
                    text: root.rowValues.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.navy
                }
                SymbolImage {
                    symbol: "chevron.right"
                    color: Theme.navySoft
                    size: 12
                    rotation: root.rowValues.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 150 } }
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pageModel.toggleCopiedIn()
            }
        }
    }

    Component {
        id: emptyHint
        EmptyHint {
            systemImage: root.rowValues.symbol
            title: root.rowValues.title
            subtitle: root.rowValues.subtitle
        }
    }

    // A due promise: the promise card of the promises page, without its swipe.
    Component {
        id: promiseRow
        PromiseCard {
            promiseId: root.rowValues.promiseId
            values: root.rowValues
            cards: root.pageModel.promiseCards
            onContextMenuRequested: (promiseId) => root.promiseMenuRequested(promiseId)
        }
    }
}
