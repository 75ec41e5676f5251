import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The frame the sheets of Today share: a modal sheet of at least 480 × 560 points on the cream
// background, its title centred and "Done" in the confirmation place, over one list of rows
// (a PageRowsModel) drawn by `rowDelegate`.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }

    // The rows (PageRowsModel) and the delegate that draws one of them.
    property alias rows: list.model
    property alias rowDelegate: list.delegate

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(480, Overlay.overlay ? Math.min(560, Overlay.overlay.width - 40) : 480)
    height: Math.max(Math.min(560, Overlay.overlay ? Overlay.overlay.height - 40 : 560), 320)
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.width: 1
        border.color: Theme.line
    }

    header: Item {
        implicitHeight: 48

        Text {
            anchors.centerIn: parent
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Item {
            anchors {
                right: parent.right
                rightMargin: 14
                verticalCenter: parent.verticalCenter
            }
            width: doneText.implicitWidth + 16
            height: 32
            Accessible.role: Accessible.Button
            Accessible.name: doneText.text
            Accessible.onPressAction: sheet.close()

            Text {
                id: doneText
                anchors.centerIn: parent
                text: qsTr("Done")
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.red
            }
            activeFocusOnTab: true
            PressKeys.onPressed: sheet.close()
            FocusRing { shown: parent.activeFocus; radius: 8 }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.close()
            }
        }
    }

    contentItem: ListView {
        id: list
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        footer: Item { height: 8 }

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
}
