import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's menu bar entry: Qt's, named by its menu's title without the "&" of its Alt letter,
// and opening its menu at a screen reader's press as a click does (ControlPress). The `delegate`
// of the menu bar.
MenuBarItem {
    id: control
    Accessible.name: ControlPress.withoutMnemonic(control.text)
    Accessible.onPressAction: ControlPress.press(control)
}
