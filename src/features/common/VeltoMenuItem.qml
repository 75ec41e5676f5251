import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The window's menu entry: Qt's, answering a screen reader's press as a click (ControlPress): its
// action or `triggered` runs, an entry with a submenu opens it, and the menu closes. Used in
// place of `MenuItem`, and as the `delegate` of every menu that is given actions or submenus.
// It is named by its text without the "&" of an Alt letter ("&Quit" is "Quit").
MenuItem {
    id: control
    Accessible.name: ControlPress.withoutMnemonic(control.text)
    Accessible.onPressAction: ControlPress.press(control)
}
