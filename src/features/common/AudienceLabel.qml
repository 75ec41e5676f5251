import QtQuick
import Velto

// Whom the e-mail behind a to-do asked: a symbol and a text (TaskRows::audienceVariant). An
// unknown audience (an empty map) takes no space at all.
Row {
    id: root

    property var audience: ({})

    readonly property bool shown: root.audience !== undefined && root.audience.text !== undefined
                                  && root.audience.text !== ""
    readonly property color tint: root.shown ? Theme[root.audience.color] : "transparent"

    visible: shown
    spacing: 4

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.shown ? root.audience.symbol : ""
        color: root.tint
        size: 11
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.shown ? root.audience.text : ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: root.tint
    }
}
