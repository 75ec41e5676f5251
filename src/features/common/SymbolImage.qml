import QtQuick

// One symbol of the bundled icon set, drawn in one colour by the "icon" image provider.
Image {
    id: root

    property string symbol
    property color color: "black"
    property real size: 16

    width: size
    height: size
    sourceSize.width: size
    sourceSize.height: size
    fillMode: Image.PreserveAspectFit
    smooth: true
    // The provider draws the symbol opaque; the colour's own opacity becomes the item's.
    opacity: color.a
    source: symbol === "" ? "" : "image://icon/" + symbol + "?color=" + Qt.rgba(color.r, color.g, color.b, 1).toString()
}
