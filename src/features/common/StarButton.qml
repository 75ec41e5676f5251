import QtQuick
import Velto

// The importance star of a to-do.
Item {
    id: root

    property bool on: false
    signal clicked()

    implicitWidth: 38
    implicitHeight: 38
    Accessible.role: Accessible.Button
    Accessible.name: root.on ? qsTr("Remove importance") : qsTr("Mark as important")
    Accessible.onPressAction: root.clicked()

    SymbolImage {
        anchors.centerIn: parent
        symbol: root.on ? "star.fill" : "star"
        color: root.on ? Theme.gold
                       : Qt.rgba(Theme.navySoft.r, Theme.navySoft.g, Theme.navySoft.b, 0.55)
        size: 17
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
