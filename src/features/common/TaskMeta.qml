import QtQuick
import Velto

// The meta line under a to-do's title: its pieces side by side when they fit the width, else
// one per line. Pieces are never shortened. No pieces: no space taken.
Item {
    id: root

    // Maps with "id", "text", "icon", "color" (palette colour name) and "spoken".
    property var pieces: []

    // The width of the pieces side by side, from the pieces themselves (a piece's width does not
    // depend on the arrangement), so no second set of pieces is built to measure it.
    property real oneRowWidth: 0
    readonly property bool fitsInOneRow: root.oneRowWidth <= root.width

    function measure() {
        let width = 0
        let count = 0
        for (let i = 0; i < pieceRepeater.count; ++i) {
            const piece = pieceRepeater.itemAt(i)
            if (piece) {
                width += piece.implicitWidth
                ++count
            }
        }
        root.oneRowWidth = width + Math.max(0, count - 1) * grid.columnSpacing
    }

    implicitWidth: root.oneRowWidth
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

    Grid {
        id: grid
        columns: root.fitsInOneRow ? Math.max(1, root.pieces.length) : 1
        columnSpacing: 10
        rowSpacing: 3
        verticalItemAlignment: Grid.AlignVCenter
        Repeater {
            id: pieceRepeater
            model: root.pieces
            delegate: Piece {
                onImplicitWidthChanged: root.measure()
            }
            onItemAdded: root.measure()
            onItemRemoved: Qt.callLater(root.measure)
        }
    }
}
