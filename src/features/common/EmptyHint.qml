import QtQuick
import Velto

// The hint of an empty page: a symbol, a title and a subtitle, centred.
Item {
    id: root

    property string systemImage
    property string title
    property string subtitle

    implicitHeight: column.implicitHeight + 96

    Column {
        id: column
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 24
            rightMargin: 24
            topMargin: 48
        }
        spacing: 10

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.systemImage
            color: Theme.gold
            size: 40
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.navySoft
        }
    }
}
