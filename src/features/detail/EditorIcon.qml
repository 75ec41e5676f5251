import QtQuick

// A symbol of the icon set drawn in one colour, `size` points square.
Item {
    id: icon
    property string symbol
    property color tint: "black"
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Image {
        anchors.fill: parent
        sourceSize: Qt.size(Math.ceil(icon.size * 2), Math.ceil(icon.size * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
        source: icon.symbol.length > 0 ? "image://icon/" + icon.symbol + "?color=" + icon.tint.toString() : ""
    }
}
