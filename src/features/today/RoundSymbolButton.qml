import QtQuick
import Velto

// A symbol centred on a 34-point circle, without other chrome: the add and dismiss buttons of the
// suggestion cards.
Rectangle {
    id: root

    property string symbol
    property color symbolColor: "white"
    property color fill: "transparent"
    property string spokenName

    signal clicked()

    implicitWidth: 34
    implicitHeight: 34
    radius: 17
    color: root.fill
    Accessible.role: Accessible.Button
    Accessible.name: root.spokenName
    Accessible.onPressAction: root.clicked()

    SymbolImage {
        anchors.centerIn: parent
        symbol: root.symbol
        color: root.symbolColor
        size: 12
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
