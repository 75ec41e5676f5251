import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// "Move to": Tasks and the person's lists of the shown mailbox; a choice moves the to-dos there.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }

    // Maps with "listId", "title", "symbol", "emoji", "tintLight", "tintDark", "checked".
    property var destinations: []
    signal chosen(string listId)
    signal cancelled()

    title: qsTr("Move to")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 480
    height: Math.min(560, Overlay.overlay ? Overlay.overlay.height - 40 : 560)
    closePolicy: Popup.CloseOnEscape
    onRejected: sheet.cancelled()

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.width: 1
        border.color: Theme.line
    }

    header: RowLayout {
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            text: qsTr("Cancel")
            flat: true
            Layout.leftMargin: 10
            Layout.topMargin: 8
            onClicked: sheet.reject()
            contentItem: Text {
                text: parent.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.navySoft
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: sheet.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Item { Layout.preferredWidth: 70 }
    }

    contentItem: ListView {
        clip: true
        model: sheet.destinations
        spacing: 2
        delegate: Rectangle {
            id: row
            required property var modelData
            readonly property color tint: Theme.dark ? row.modelData.tintDark : row.modelData.tintLight
            width: ListView.view.width
            height: 44
            radius: 8
            color: hover.hovered ? Theme.paper : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: row.modelData.title
            Accessible.checkable: true
            Accessible.checked: row.modelData.checked === true
            Accessible.onPressAction: sheet.chosen(row.modelData.listId)

            HoverHandler { id: hover }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 12

                // The list's icon: its white symbol, or its emoji, on a square in its colour.
                Rectangle {
                    objectName: "destinationIcon"
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    radius: 28 * 0.28
                    color: row.tint
                    Text {
                        anchors.centerIn: parent
                        visible: row.modelData.emoji !== ""
                        text: row.modelData.emoji
                        textFormat: Text.PlainText
                        font.pixelSize: Math.round(28 * 0.55)
                    }
                    SymbolImage {
                        anchors.centerIn: parent
                        visible: row.modelData.emoji === ""
                        symbol: row.modelData.symbol
                        color: "white"
                        size: Math.round(28 * 0.48)
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: Theme.navy
                }
                SymbolImage {
                    visible: row.modelData.checked
                    symbol: "checkmark"
                    color: Theme.red
                    size: 13
                }
            }
            activeFocusOnTab: true
            PressKeys.onPressed: sheet.chosen(row.modelData.listId)
            FocusRing { shown: parent.activeFocus; radius: 8; outset: 0 }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.chosen(row.modelData.listId)
            }
        }
    }
}
