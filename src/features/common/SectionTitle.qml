import QtQuick
import Velto

// The header of a section of to-dos: the text as given, in capitals, letter-spaced.
Item {
    id: root

    property string text

    implicitHeight: label.implicitHeight + 10

    Text {
        id: label
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: Theme.navySoft
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
}
