import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The importance star of the title row.
VeltoAbstractButton {
    id: star
    property bool on: false

    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: on ? qsTr("Remove importance") : qsTr("Mark as important")
    contentItem: Item {
        EditorIcon {
            anchors.centerIn: parent
            symbol: star.on ? "star.fill" : "star"
            tint: star.on ? Theme.gold : Theme.navySoft
            size: 18
        }
    }
    background: null
    FocusRing { shown: star.visualFocus; radius: width / 2 + 2 }
}
