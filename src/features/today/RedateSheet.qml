import QtQuick
import Velto

// "Needs a new date": the overdue to-dos outside Today, each with "Tomorrow", "Next week" and,
// where the person may delete it, "Let it go"; "Move all to tomorrow" from two on. The sheet
// closes itself when the last one has left the list.
CardSheet {
    id: sheet

    // The TodoStore.
    property TodoStore store

    title: qsTr("Needs a new date")
    rows: sheetModel.rows

    RedateSheetModel {
        id: sheetModel
        // Only while open: the sheet that opens sees the list of that moment.
        store: sheet.visible ? sheet.store : null
        onCloseRequested: sheet.close()
    }

    // A decision on the row `from`, at `at`, was made while the keyboard was in that row: once the
    // row has left, the keyboard goes on to the row that takes its place (the next card, or "Move
    // all to tomorrow"), else to the first card, so its ring stays in the sheet.
    function keyboardAfter(from: Item, at: int) {
        const view = sheet.contentItem
        // The list applies the removal now, not at its next frame, so the rows' indexes are new.
        view.forceLayout()
        if (view.count === 0)
            return
        const next = view.itemAtIndex(at < view.count ? at : 0)
        if (next && next !== from)
            next.takeKeyboard()
    }

    // A pill-shaped choice; `quiet` is the subdued look.
    component Choice: Rectangle {
        id: choice
        property string text
        property bool quiet: false
        signal clicked()

        implicitWidth: label.implicitWidth + 24
        implicitHeight: label.implicitHeight + 16
        radius: height / 2
        color: choice.quiet ? "transparent"
                            : Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.16)
        border.width: choice.quiet ? 1 : 0
        border.color: Theme.line
        Accessible.role: Accessible.Button
        Accessible.name: choice.text
        Accessible.onPressAction: choice.clicked()

        Text {
            id: label
            anchors.centerIn: parent
            text: choice.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            color: choice.quiet ? Theme.navySoft : Theme.navy
        }
        activeFocusOnTab: true
        PressKeys.onPressed: choice.clicked()
        FocusRing { shown: parent.activeFocus; radius: 8 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: choice.clicked()
        }
    }

    rowDelegate: Item {
        id: row
        required property int index
        required property string rowKind
        required property var rowValues

        // The row's first control takes the keyboard.
        function takeKeyboard() {
            if (loader.item)
                loader.item.firstStop.forceActiveFocus(Qt.TabFocusReason)
        }
        // Whether the keyboard is on one of this row's controls.
        function holdsKeyboard(): bool {
            for (let at = row.Window.activeFocusItem; at; at = at.parent) {
                if (at === row)
                    return true
            }
            return false
        }
        // Runs a decision on this row's to-do; the keyboard that was in the row stays in the sheet.
        function decide(decision: var) {
            const keyed = row.holdsKeyboard()
            const at = row.index
            decision()
            if (keyed)
                sheet.keyboardAfter(row, at)
        }

        width: ListView.view.width
        implicitHeight: loader.implicitHeight + 8

        Loader {
            id: loader
            x: 16
            y: 4
            width: row.width - 32
            sourceComponent: row.rowKind === "moveAll" ? moveAll : card
        }

        Component {
            id: card
            Rectangle {
                objectName: "redateCard"
                readonly property Item firstStop: tomorrowChoice
                implicitHeight: column.height + 28
                radius: 14
                color: Theme.paper

                // A column of a given width, not a layout: a layout reads the wrapping title's
                // height before it hands out the width, and the card kept the shorter height
                // while a long title ran over the next card.
                Column {
                    id: column
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10

                    Text {
                        objectName: "redateTitle"
                        width: parent.width
                        text: row.rowValues.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: Theme.navy
                    }
                    Text {
                        width: parent.width
                        visible: row.rowValues.wasDue !== ""
                        text: row.rowValues.wasDue
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: Theme.navySoft
                    }
                    Row {
                        spacing: 8
                        Choice {
                            id: tomorrowChoice
                            text: qsTr("Tomorrow")
                            onClicked: row.decide(() => sheetModel.tomorrow(row.rowValues.taskId))
                        }
                        Choice {
                            text: qsTr("Next week")
                            onClicked: row.decide(() => sheetModel.nextWeek(row.rowValues.taskId))
                        }
                        Choice {
                            visible: row.rowValues.canDelete
                            quiet: true
                            text: qsTr("Let it go")
                            onClicked: row.decide(() => sheetModel.letGo(row.rowValues.taskId))
                        }
                    }
                }
            }
        }

        Component {
            id: moveAll
            Item {
                id: moveAllButton
                readonly property Item firstStop: moveAllButton
                implicitHeight: moveText.implicitHeight + 20
                Accessible.role: Accessible.Button
                Accessible.name: moveText.text
                Accessible.onPressAction: sheetModel.moveAllToTomorrow()
                Text {
                    id: moveText
                    anchors.centerIn: parent
                    text: row.rowValues.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.goldDark
                }
                activeFocusOnTab: true
                PressKeys.onPressed: sheetModel.moveAllToTomorrow()
                FocusRing { shown: parent.activeFocus; radius: 8 }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sheetModel.moveAllToTomorrow()
                }
            }
        }
    }
}
