import QtQuick

// One symbol of the bundled icon set, drawn in a colour.
Image {
    property string symbol
    property color color: "black"
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    fillMode: Image.PreserveAspectFit
    smooth: true
    // The colour goes without its "#", which would start a fragment of the address.
    source: symbol.length > 0 ? "image://icon/" + symbol + "?color=" + color.toString().substring(1) : ""
    sourceSize.width: Math.ceil(size * 2)
    sourceSize.height: Math.ceil(size * 2)
}
