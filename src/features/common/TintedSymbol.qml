import QtQuick

// One symbol of the bundled icon set, drawn in a colour, `size` points square.
Item {
    id: symbolItem
    property string symbol
    property color color: "black"
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        // The colour goes without its "#", which would start a fragment of the address.
        source: symbolItem.symbol.length > 0
                ? "image://icon/" + symbolItem.symbol + "?color=" + symbolItem.color.toString().substring(1) : ""
        sourceSize.width: Math.ceil(symbolItem.size * 2)
        sourceSize.height: Math.ceil(symbolItem.size * 2)
    }
}
