import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A switch drawn as a rounded track in `tint` when on, with a white knob.
VeltoSwitch {
    id: control
    property color tint: Theme.gold

    padding: 0
    spacing: 0
    implicitWidth: 40
    implicitHeight: 24

    indicator: Rectangle {
        implicitWidth: 40
        implicitHeight: 24
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.tint : Theme.line
        opacity: control.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: 20
            height: 20
            radius: 10
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
    FocusRing { shown: control.visualFocus; radius: height / 2 + 2 }
}
