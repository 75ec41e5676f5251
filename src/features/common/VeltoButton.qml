import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's button: Qt's, answering a screen reader's press with its own click (ControlPress).
// Every screen uses it in place of `Button`, so no button is left that a screen reader cannot
// press; its look and its click stay the screen's own.
Button {
    id: control
    Accessible.onPressAction: ControlPress.press(control)
    // A checkable one is a check box to AT-SPI, whose own toggle only flips `checked`: a toggle
    // is the click too.
    Accessible.onToggleAction: ControlPress.press(control)
}
