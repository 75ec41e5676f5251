import QtQuick
import QtQuick.Layouts
import Velto

// A section of the settings form: a caption above, the rows on a card, a footer below. Either
// text may be empty; a section with `shown` false takes no room.
ColumnLayout {
    id: section
    property string header
    property string footer
    property bool shown: true
    default property alias rows: card.data

    visible: shown
    spacing: 6
    Layout.fillWidth: true

    Text {
        visible: section.header.length > 0
        Layout.leftMargin: 4
        text: section.header
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.navySoft
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 12
        radius: 10
        color: Theme.paper
        border.color: Theme.line
        ColumnLayout {
            id: card
            anchors {
                left: parent.left
                right: parent.right
                top: parent.top
                topMargin: 6
                leftMargin: 12
                rightMargin: 12
            }
            spacing: 2
        }
    }
    Text {
        visible: section.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.navySoft
    }
}
