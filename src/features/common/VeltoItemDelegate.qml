import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's list entry that acts on a click: Qt's `ItemDelegate`, answering a screen reader's
// press with its own click (ControlPress). Used in place of `ItemDelegate`.
ItemDelegate {
    id: control
    Accessible.onPressAction: ControlPress.press(control)
}
