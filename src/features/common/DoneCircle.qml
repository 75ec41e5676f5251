import QtQuick
import Velto

// The filled circle of a completed to-do; a click reopens it.
Item {
    id: root

    signal clicked()

    implicitWidth: 38
    implicitHeight: 38
    Accessible.role: Accessible.CheckBox
    Accessible.name: qsTr("Mark as not done")
    Accessible.checkable: true
    Accessible.checked: true
    Accessible.onPressAction: root.clicked()
    Accessible.onToggleAction: root.clicked()

    Rectangle {
        anchors.centerIn: parent
        width: 26
        height: 26
        radius: 13
        color: Theme.doneFill

        SymbolImage {
            anchors.centerIn: parent
            symbol: "checkmark"
            color: "white"
            size: 12
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
