import QtQuick
import Velto

// A person's initials on a gold circle, `size` points across. The initials come from the view
// model's row.
Item {
    id: badge
    property string initials
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.22)
    }
    Text {
        anchors.centerIn: parent
        text: badge.initials
        textFormat: Text.PlainText
        font.pixelSize: badge.size * 0.4
        font.weight: Font.DemiBold
        color: Theme.navy
    }
}
