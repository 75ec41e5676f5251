import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// A plain page for a pane: its title and the titles of its to-dos (or promises). Stands in for
// the full pages until they are part of the build. A click on a to-do opens it in the inspector.
Item {
    id: page
    objectName: "scopePlaceholder"

    /// A pane key: "today", "upcoming", "promises" or "scope:<scope key>".
    property string paneKey

    ScopePreviewModel {
        id: preview
        todo: todoStore
        promises: promisesStore
        paneKey: page.paneKey
    }

    readonly property color tint: Theme.dark ? hex(preview.tintDark) : hex(preview.tintLight)
    function hex(value) {
        return Qt.rgba(((value >> 16) & 255) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255, 1)
    }

    ListView {
        id: list
        objectName: "scopeRows"
        anchors.fill: parent
        model: preview
        spacing: 8
        topMargin: 12
        bottomMargin: 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: 72
            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                TintedSymbol {
                    symbol: preview.symbol
                    color: page.tint
                    size: 24
                }
                Label {
                    Layout.fillWidth: true
                    objectName: "pageTitle"
                    text: preview.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: page.tint
                    font.pixelSize: 26
                    font.weight: Font.Bold
                }
                Label {
                    visible: preview.count > 0
                    text: preview.count
                    color: Theme.navySoft
                    font.pixelSize: 15
                }
            }
        }

        delegate: Rectangle {
            id: card
            required property string itemID
            required property string title
            required property bool done

            width: list.width - 32
            x: 16
            implicitHeight: Math.max(44, text.implicitHeight + 24)
            radius: 14
            color: Theme.paper

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                Rectangle {
                    visible: page.paneKey !== "promises"
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    radius: 9
                    color: card.done ? Theme.green : "transparent"
                    border.color: card.done ? Theme.green : Theme.gold
                    border.width: 1.5
                }
                Label {
                    id: text
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: card.done ? Theme.navySoft : Theme.navy
                    font.strikeout: card.done
                }
            }
            TapHandler {
                enabled: page.paneKey !== "promises"
                onTapped: taskPane.open(card.itemID)
            }
        }

        // The empty page, once the store has loaded.
        ColumnLayout {
            anchors.centerIn: parent
            visible: preview.showsEmpty
            spacing: 8
            TintedSymbol {
                Layout.alignment: Qt.AlignHCenter
                symbol: preview.symbol
                color: Theme.navySoft
                size: 34
                opacity: 0.7
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Nothing here")
                color: Theme.navy
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: page.paneKey === "promises" ? qsTr("No open promises.") : qsTr("No to-dos on this page.")
                color: Theme.navySoft
            }
        }
    }
}
