import QtQuick
import QtQuick.Layouts
import Velto

// A labelled value: the label at the leading edge, the value at the trailing edge.
RowLayout {
    id: row
    property string label
    property string value

    Layout.fillWidth: true
    Layout.minimumHeight: 36
    spacing: 10

    Text {
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.navy
    }
    Text {
        Layout.fillWidth: true
        text: row.value
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 14
        color: Theme.navySoft
    }
}
