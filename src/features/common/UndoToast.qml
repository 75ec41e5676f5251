import QtQuick
import Velto

// The floating bar that offers to undo the last completion, while the store offers it. It slides
// in from below and fades in, and leaves the same way.
Item {
    id: root

    property bool shown: false
    signal undo()

    implicitHeight: root.shown ? capsule.height : 0
    height: implicitHeight
    clip: false
    Behavior on implicitHeight { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    Rectangle {
        id: shadow
        anchors.fill: capsule
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: capsule.radius
        color: Qt.rgba(0, 0, 0, 0.12)
        opacity: capsule.opacity
        visible: capsule.visible
    }

    Rectangle {
        id: capsule
        anchors {
            left: parent.left
            right: parent.right
            leftMargin: 20
            rightMargin: 20
        }
        y: root.shown ? 0 : 24
        opacity: root.shown ? 1 : 0
        visible: opacity > 0
        height: row.implicitHeight + 24
        radius: height / 2
        color: Theme.paper
        border.width: 1
        border.color: Theme.line
        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 220 } }
        // Shown and hidden with the offer, so a screen reader announces it as it comes.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: qsTr("Done")

        Row {
            id: row
            anchors {
                left: parent.left
                leftMargin: 16
                verticalCenter: parent.verticalCenter
            }
            spacing: 14

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                color: Theme.green
                size: 15
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.navy
            }
        }

        Text {
            id: undoLabel
            anchors {
                right: parent.right
                rightMargin: 16
                verticalCenter: parent.verticalCenter
            }
            text: qsTr("Undo")
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.red
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (root.shown) root.undo()
            activeFocusOnTab: root.shown
            PressKeys.onPressed: root.undo()
            FocusRing { shown: undoLabel.activeFocus; outset: 6; radius: 6 }

            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                enabled: root.shown
                cursorShape: Qt.PointingHandCursor
                onClicked: root.undo()
            }
        }
    }
}
