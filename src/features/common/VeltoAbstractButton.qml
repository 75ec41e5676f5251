import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's hand-drawn button: Qt's `AbstractButton`, answering a screen reader's press with
// its own click (ControlPress). Used in place of `AbstractButton`; a checkable one toggles.
AbstractButton {
    id: control
    Accessible.onPressAction: ControlPress.press(control)
    // A checkable one is a check box to AT-SPI, whose own toggle only flips `checked`: a toggle
    // is the click too.
    Accessible.onToggleAction: ControlPress.press(control)
}
