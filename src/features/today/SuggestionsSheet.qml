import QtQuick
import QtQuick.Layouts
import Velto

// "Suggestions": open to-dos not in Today yet that may belong there, each with a button that adds
// it to Today. The sheet stays open when the last one was added and then shows its hint.
CardSheet {
    id: sheet

    // The TodoStore.
    property TodoStore store

    title: qsTr("Suggestions")
    rows: sheetModel.rows

    SuggestionsSheetModel {
        id: sheetModel
        // Only while open: composing every card of a large account on each change of the store
        // while nobody looks costs as much as the page itself.
        store: sheet.visible ? sheet.store : null
    }

    rowDelegate: Item {
        id: row
        required property string rowKind
        required property var rowValues

        width: ListView.view.width
        implicitHeight: loader.implicitHeight + 8

        Loader {
            id: loader
            x: 16
            y: 4
            width: row.width - 32
            sourceComponent: row.rowKind === "empty" ? emptyHint : row.rowKind === "title" ? title : card
        }

        Component {
            id: emptyHint
            EmptyHint {
                systemImage: row.rowValues.symbol
                title: row.rowValues.title
                subtitle: row.rowValues.subtitle
            }
        }
        Component {
            id: title
            SectionTitle {
                text: row.rowValues.text
            }
        }
        Component {
            id: card
            Rectangle {
                implicitHeight: cardRow.implicitHeight + 20
                radius: 14
                color: Theme.paper

                RowLayout {
                    id: cardRow
                    anchors {
                        left: parent.left
                        right: parent.right
                        verticalCenter: parent.verticalCenter
                        leftMargin: 14
                        rightMargin: 14
                    }
                    spacing: 10

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: row.rowValues.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            color: Theme.navy
                        }
                        TaskMeta {
                            Layout.fillWidth: true
                            pieces: row.rowValues.meta
                        }
                    }
                    RoundSymbolButton {
                        symbol: "plus"
                        symbolColor: "white"
                        fill: Theme.red
                        spokenName: qsTr("Add to Today")
                        onClicked: sheetModel.add(row.rowValues.taskId)
                    }
                }
            }
        }
    }
}
