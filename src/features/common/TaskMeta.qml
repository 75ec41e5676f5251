import QtQuick
import Velto

// The meta line under a to-do's title: its pieces side by side when they fit the width, else
// one per line. Pieces are never shortened. No pieces: no space taken.
Item {
    id: root

    // Maps with "id", "text", "icon", "color" (palette colour name) and "spoken".
    property var pieces: []

    readonly property bool fitsInOneRow: probe.implicitWidth <= root.width

    implicitWidth: probe.implicitWidth
    implicitHeight: root.pieces.length === 0 ? 0 : grid.implicitHeight
    visible: root.pieces.length > 0

    component Piece: Row {
        id: piece
        required property var modelData
        readonly property color tint: Theme[piece.modelData.color]
        spacing: 3
        Accessible.name: piece.modelData.text !== "" ? piece.modelData.text : piece.modelData.spoken

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: piece.modelData.icon
            color: piece.tint
            size: 11
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: piece.modelData.text !== ""
            text: piece.modelData.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: piece.tint
            wrapMode: Text.NoWrap
        }
    }

    // Measures the one-row arrangement.
    Row {
        id: probe
        visible: false
        spacing: 10
        Repeater {
            model: root.pieces
            delegate: Piece {}
        }
    }

    Grid {
        id: grid
        columns: root.fitsInOneRow ? Math.max(1, root.pieces.length) : 1
        columnSpacing: 10
        rowSpacing: 3
        verticalItemAlignment: Grid.AlignVCenter
        Repeater {
            model: root.pieces
            delegate: Piece {}
        }
    }
}
