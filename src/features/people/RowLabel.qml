import QtQuick
import QtQuick.Layouts
import Velto

// The label of an action button of the people screens: the symbol centred in a 24-point column,
// then the text, both in one colour, pushed to the leading edge.
RowLayout {
    id: label
    property string text
    property string icon
    property color color: Theme.navy
    // A notice keeps its text navy and tints only the symbol.
    property color iconColor: color

    spacing: 12
    Item {
        Layout.preferredWidth: 24
        Layout.preferredHeight: 18
        TintedSymbol {
            anchors.centerIn: parent
            symbol: label.icon
            color: label.iconColor
            size: 17
        }
    }
    Text {
        Layout.fillWidth: true
        text: label.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: label.color
        elide: Text.ElideRight
    }
}
