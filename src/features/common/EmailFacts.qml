import QtQuick
import QtQuick.Layouts
import Velto

// What a to-do made from mail says about that mail: the sender, whom it asks, the reply that
// ticked it off, the service's summary and the sentence it rests on. The blocks and their order
// come from EmailFactsModel (through the host's view model); every text from the mail is plain
// text, shown as it came.
ColumnLayout {
    id: root

    // The blocks, each {kind, text, symbol, color, heading?, quote?, note?}.
    property var blocks: []

    spacing: 8

    // Read by name inside the binding that calls it, so the colour follows a change of appearance.
    function tint(name: string): color { return Theme[name] }

    Repeater {
        model: root.blocks

        delegate: Loader {
            id: block
            required property var modelData
            required property int index
            objectName: "emailFact-" + modelData.kind
            Layout.fillWidth: true
            sourceComponent: {
                switch (modelData.kind) {
                case "reply": return replyBlock
                case "summary": return summaryBlock
                case "evidence": return evidenceLine
                default: return labelLine
                }
            }

            // The sender and the audience: a symbol and one text in the same colour.
            Component {
                id: labelLine
                RowLayout {
                    spacing: 6
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        symbol: block.modelData.symbol
                        color: root.tint(block.modelData.color)
                        size: 13
                    }
                    Text {
                        Layout.fillWidth: true
                        text: block.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: block.modelData.kind === "audience" ? 12 : 13
                        font.weight: block.modelData.kind === "audience" ? Font.Medium : Font.Normal
                        color: root.tint(block.modelData.color)
                    }
                }
            }

            Component {
                id: replyBlock
                ColumnLayout {
                    spacing: 6
                    RowLayout {
                        spacing: 6
                        SymbolImage {
                            symbol: block.modelData.symbol
                            color: root.tint(block.modelData.color)
                            size: 13
                        }
                        Text {
                            Layout.fillWidth: true
                            text: block.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: root.tint(block.modelData.color)
                        }
                    }
                    Text {
                        objectName: "replyQuote"
                        Layout.fillWidth: true
                        visible: !!block.modelData.quote
                        text: block.modelData.quote || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.italic: true
                        font.pixelSize: 13
                        color: root.tint("navy")
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: !!block.modelData.note
                        text: block.modelData.note || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: root.tint("navySoft")
                    }
                }
            }

            // The summary can be selected and copied.
            Component {
                id: summaryBlock
                ColumnLayout {
                    spacing: 6
                    Text {
                        text: block.modelData.heading
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: root.tint("navySoft")
                    }
                    TextEdit {
                        objectName: "emailSummary"
                        Layout.fillWidth: true
                        text: block.modelData.text
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        font.pixelSize: 13
                        color: root.tint(block.modelData.color)
                        selectionColor: root.tint("gold")
                    }
                }
            }

            Component {
                id: evidenceLine
                RowLayout {
                    spacing: 6
                    SymbolImage {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        symbol: block.modelData.symbol
                        color: root.tint(block.modelData.color)
                        size: 13
                    }
                    Text {
                        Layout.fillWidth: true
                        text: block.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.italic: true
                        font.pixelSize: 13
                        color: root.tint("navy")
                    }
                }
            }
        }
    }
}
