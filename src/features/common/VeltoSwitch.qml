import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's switch: Qt's, toggled by a screen reader's press or toggle as by a click
// (ControlPress), so `toggled` and `clicked` follow. Without it AT-SPI's toggle only flips
// `checked`, and a switch that acts on `toggled` never heard it. Used in place of `Switch`.
Switch {
    id: control
    Accessible.onPressAction: ControlPress.press(control)
    Accessible.onToggleAction: ControlPress.press(control)
}
