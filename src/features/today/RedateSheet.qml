import QtQuick
import QtQuick.Layouts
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
        required property string rowKind
        required property var rowValues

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
                implicitHeight: column.implicitHeight + 28
                radius: 14
                color: Theme.paper

                ColumnLayout {
                    id: column
                    anchors {
                        left: parent.left
                        right: parent.right
                        top: parent.top
                        margins: 14
                    }
                    spacing: 10

                    Text {
                        Layout.fillWidth: true
                        text: row.rowValues.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: Theme.navy
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.rowValues.wasDue !== ""
                        text: row.rowValues.wasDue
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: Theme.navySoft
                    }
                    Row {
                        spacing: 8
                        Choice {
                            text: qsTr("Tomorrow")
                            onClicked: sheetModel.tomorrow(row.rowValues.taskId)
                        }
                        Choice {
                            text: qsTr("Next week")
                            onClicked: sheetModel.nextWeek(row.rowValues.taskId)
                        }
                        Choice {
                            visible: row.rowValues.canDelete
                            quiet: true
                            text: qsTr("Let it go")
                            onClicked: sheetModel.letGo(row.rowValues.taskId)
                        }
                    }
                }
            }
        }

        Component {
            id: moveAll
            Item {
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
