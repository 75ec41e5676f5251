import QtQuick
import QtQuick.Controls

// The importance star of the title row.
AbstractButton {
    id: star
    required property QtObject theme
    property bool on: false

    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: on ? qsTr("Remove importance") : qsTr("Mark as important")
    contentItem: Item {
        EditorIcon {
            anchors.centerIn: parent
            symbol: star.on ? "star.fill" : "star"
            tint: star.on ? star.theme.gold : star.theme.navySoft
            size: 18
        }
    }
    background: null
}
