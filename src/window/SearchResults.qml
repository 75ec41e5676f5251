import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// What the detail column shows while the search field holds text: the matching to-dos, with a
// switch that includes the completed ones. A click on a result opens it in the inspector.
Item {
    id: page
    objectName: "searchResults"

    property string query

    SearchResultsModel {
        id: results
        todo: todoStore
        query: page.query
    }

    ListView {
        id: list
        objectName: "searchRows"
        anchors.fill: parent
        model: results
        spacing: 8
        topMargin: 12
        bottomMargin: 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: ColumnLayout {
            width: list.width
            spacing: 4

            Label {
                Layout.leftMargin: 24
                Layout.topMargin: 8
                text: qsTr("Search")
                color: theme.navy
                font.pixelSize: 26
                font.weight: Font.Bold
            }
            Switch {
                id: includeDone
                objectName: "includeCompleted"
                Layout.leftMargin: 16
                text: qsTr("Include completed")
                checked: results.includeDone
                onToggled: results.includeDone = checked
                font.pixelSize: 13
                palette.highlight: theme.gold
            }
            // Nothing matches.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 60
                visible: results.empty
                spacing: 8
                TintedSymbol {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "magnifyingglass"
                    color: theme.navySoft
                    size: 34
                    opacity: 0.7
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Nothing found")
                    color: theme.navy
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("No to-do or note matches.")
                    color: theme.navySoft
                }
            }
        }

        delegate: Rectangle {
            id: card
            required property string taskID
            required property string title
            required property bool done
            required property string listName

            width: list.width - 32
            x: 16
            implicitHeight: Math.max(52, column.implicitHeight + 20)
            radius: 14
            color: theme.paper

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                AbstractButton {
                    objectName: "completeResult"
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    enabled: !card.done
                    Accessible.name: qsTr("Complete")
                    onClicked: results.complete(card.taskID)
                    background: Rectangle {
                        radius: 10
                        color: card.done ? theme.green : "transparent"
                        border.color: card.done ? theme.green : theme.gold
                        border.width: 1.5
                    }
                }
                ColumnLayout {
                    id: column
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: card.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: card.done ? theme.navySoft : theme.navy
                        font.strikeout: card.done
                    }
                    Label {
                        Layout.fillWidth: true
                        text: card.listName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: theme.navySoft
                        font.pixelSize: 12
                    }
                }
            }
            TapHandler {
                onTapped: taskPane.open(card.taskID)
            }
        }
    }
}
