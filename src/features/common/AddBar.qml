import QtQuick
import Velto

// The floating "New to-do" bar at the bottom of a page; it opens the quick-add sheet.
Item {
    id: root
    objectName: "addBar"

    signal clicked()

    implicitHeight: capsule.height + 8
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("New to-do")
    Accessible.onPressAction: root.clicked()
    activeFocusOnTab: true
    PressKeys.onPressed: root.clicked()

    Rectangle {
        anchors.fill: capsule
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: capsule.radius
        color: Qt.rgba(0, 0, 0, 0.08)
    }

    Rectangle {
        id: capsule
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 16
            rightMargin: 16
        }
        height: row.implicitHeight + 24
        radius: height / 2
        color: Theme.paper
        border.width: 1
        border.color: Theme.line

        Row {
            id: row
            anchors {
                left: parent.left
                leftMargin: 14
                verticalCenter: parent.verticalCenter
            }
            spacing: 10

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus.circle.fill"
                color: Theme.red
                size: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("New to-do")
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.navySoft
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.clicked()
        }
        FocusRing { shown: root.activeFocus; radius: capsule.radius + 2 }
    }
}
