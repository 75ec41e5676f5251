import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// A picker row: the label, and a menu of choices at the trailing edge. Choosing reports
// `chosen`; the owner stores it and the shown choice follows the stored one.
RowLayout {
    id: row
    property string label
    property var choices: []
    property int currentIndex: 0
    signal chosen(int index)

    Layout.fillWidth: true
    Layout.minimumHeight: 40
    spacing: 10

    Text {
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14
        color: Theme.navy
    }
    // The box, its list and its entries take their colours from the theme, as the app's menus
    // do: the style's own entries read the window's palette, whose "highlighted text" is meant for
    // a red highlight and vanished on the light one they draw, and a popup keeps the palette it
    // was made with when the appearance changes.
    VeltoComboBox {
        id: box
        objectName: row.objectName.length > 0 ? row.objectName + "Box" : ""
        Layout.preferredWidth: 210
        model: row.choices
        currentIndex: row.currentIndex
        Accessible.name: row.label
        onActivated: index => {
            box.currentIndex = Qt.binding(() => row.currentIndex)
            row.chosen(index)
        }

        contentItem: Text {
            leftPadding: 12
            rightPadding: box.indicator ? box.indicator.width + 8 : 8
            text: box.displayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: Theme.navy
        }
        indicator: SymbolImage {
            x: box.width - width - 10
            y: (box.height - height) / 2
            symbol: "chevron.up.chevron.down"
            color: Theme.navySoft
            size: 12
        }
        background: Rectangle {
            implicitWidth: 140
            implicitHeight: 34
            radius: 6
            color: box.down ? Qt.darker(Theme.paper, 1.06) : Theme.paper
            border.width: 1
            border.color: Theme.line
            FocusRing { shown: box.visualFocus; radius: 8 }
        }

        delegate: VeltoItemDelegate {
            id: entry
            required property int index
            required property var modelData
            objectName: "pickerEntry" + index
            width: ListView.view ? ListView.view.width : implicitWidth
            implicitHeight: 34
            text: modelData
            highlighted: box.highlightedIndex === index
            hoverEnabled: box.hoverEnabled
            contentItem: Text {
                leftPadding: 4
                text: entry.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 14
                font.weight: box.currentIndex === entry.index ? Font.DemiBold : Font.Normal
                color: Theme.navy
            }
            background: Rectangle {
                radius: 4
                color: entry.highlighted || entry.down
                       ? Qt.rgba(Theme.navySoft.r, Theme.navySoft.g, Theme.navySoft.b, 0.15)
                       : "transparent"
            }
        }

        popup: Popup {
            objectName: row.objectName.length > 0 ? row.objectName + "Popup" : ""
            y: box.height + 2
            width: box.width
            implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
            padding: 4
            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                highlightMoveDuration: 0
                ScrollIndicator.vertical: ScrollIndicator {}
            }
            background: Rectangle {
                color: Theme.paper
                border.width: 1
                border.color: Theme.line
                radius: 6
            }
        }
    }
}
