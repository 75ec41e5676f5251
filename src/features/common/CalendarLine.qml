import QtQuick
import Velto

// The calendar line under a to-do, a promise or in a sheet: "In your calendar" once the item was
// handed to the calendar, otherwise an "Add to calendar" capsule whose whole area takes clicks.
Item {
    id: root

    property bool added: false
    // The caller's action: makes a draft and stores it into its calendar hand-over.
    signal clicked()

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight

    CalendarLineModel {
        id: line
        added: root.added
        onAction: root.clicked()
    }

    Rectangle {
        id: capsule
        objectName: "calendarCapsule"
        readonly property real padX: line.actionable ? 10 : 0
        readonly property real padY: line.actionable ? 6 : 0
        implicitWidth: content.implicitWidth + 2 * padX
        implicitHeight: content.implicitHeight + 2 * padY
        radius: height / 2
        color: line.fillColor !== "" ? Theme[line.fillColor] : "transparent"
        border.width: line.borderColor !== "" ? 1 : 0
        border.color: line.borderColor !== "" ? Theme[line.borderColor] : "transparent"
        Accessible.role: line.actionable ? Accessible.Button : Accessible.StaticText
        Accessible.name: line.text
        Accessible.onPressAction: line.press()

        Row {
            id: content
            x: capsule.padX
            y: capsule.padY
            spacing: 4

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: line.symbol
                color: Theme[line.symbolColor]
                size: 12
            }
            Text {
                objectName: "calendarLineText"
                anchors.verticalCenter: parent.verticalCenter
                text: line.text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: line.semibold ? Font.DemiBold : Font.Medium
                color: Theme[line.textColor]
            }
        }

        MouseArea {
            objectName: "calendarLineArea"
            anchors.fill: parent
            enabled: line.actionable
            cursorShape: line.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: line.press()
        }
    }
}
