import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A menu bar entry that also shows its action's shortcut at its right edge, as desktop menus do;
// the style's own entry shows only the title.
VeltoMenuItem {
    id: entry

    readonly property string shortcutText: action ? Shell.menuCommands.shortcutText(action.shortcut) : ""

    rightPadding: shortcutText === "" ? horizontalPadding
                                      : horizontalPadding + shortcutLabel.implicitWidth + 32

    Label {
        id: shortcutLabel
        objectName: "shortcutText"
        visible: entry.shortcutText !== ""
        text: entry.shortcutText
        x: entry.width - width - entry.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        font: entry.font
        color: entry.palette.windowText
        opacity: entry.enabled ? 0.6 : 0.3
    }
}
