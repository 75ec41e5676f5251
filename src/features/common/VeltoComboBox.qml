import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's combo box: Qt's, opening its list at a screen reader's press as Space does
// (ControlPress); Qt's offers only to take the focus. Used in place of `ComboBox`.
ComboBox {
    id: control
    Accessible.onPressAction: ControlPress.press(control)
}
