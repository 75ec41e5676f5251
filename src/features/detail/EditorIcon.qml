import QtQuick

// A symbol of the icon set drawn in one colour.
Image {
    id: icon
    property string symbol
    property color tint: "black"
    property real size: 16

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    fillMode: Image.PreserveAspectFit
    asynchronous: false
    smooth: true
    source: symbol.length > 0 ? "image://icon/" + symbol + "?color=" + tint.toString() : ""
}
