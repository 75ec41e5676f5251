import QtQuick
import Velto

// The round done button of an open to-do. A click fills it; the page ticks the to-do off a
// moment later and keeps `filled` (rows are recycled, so the state is the page's).
Item {
    id: root

    property bool urgent: false
    property bool filled: false
    signal clicked()

    implicitWidth: 38
    implicitHeight: 38
    Accessible.role: Accessible.CheckBox
    Accessible.name: qsTr("Mark as done")
    Accessible.description: root.urgent ? qsTr("Important") : ""
    Accessible.checkable: true
    Accessible.checked: root.filled
    Accessible.onPressAction: if (!root.filled) root.clicked()
    Accessible.onToggleAction: if (!root.filled) root.clicked()

    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: 26
        height: 26
        radius: 13
        color: root.filled ? Theme.doneFill : "transparent"
        border.width: 2
        border.color: root.urgent ? Theme.red : Theme.gold
        scale: root.filled ? 1 : 0.96
        Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }

        SymbolImage {
            anchors.centerIn: parent
            // Drawn only once the circle fills: an open row loads no image for it.
            symbol: root.filled ? "checkmark" : ""
            color: "white"
            size: 12
            visible: root.filled
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        // A second click on a filled circle does nothing: the to-do is completed once.
        onClicked: if (!root.filled) root.clicked()
    }
}
