import QtQuick
import QtQuick.Controls
import Velto

// Quit and the menu bar's Alt letters, answered from inside a popup that opens by itself and waits
// for an answer (the first-run prompts). Qt lets no shortcut of the window through while a modal
// popup is up unless it belongs to that popup: these do, so nobody is held at a question they did
// not ask, without the menu bar. Only while `active` (the popup is open): with the popup closed
// they would take the same keys as the bar's own, and a key two shortcuts want does nothing.
// Invisible, so a layout gives it no room.
Item {
    id: keys
    property bool active: false
    visible: false
    width: 0
    height: 0

    readonly property var bar: keys.Window.window ? keys.Window.window.menuBar : null

    Shortcut {
        sequences: [StandardKey.Quit]
        enabled: keys.active
        // The bar's own Quit, so a quit here waits for the edits under way as that one does.
        onActivated: keys.bar && keys.bar.quitAction ? keys.bar.quitAction.trigger() : Qt.quit()
    }

    // The letter after "&" in each menu's title opens it with Alt, as the bar's own keys do.
    Repeater {
        model: keys.active && keys.bar ? keys.bar.count : 0
        delegate: Item {
            id: opener
            required property int index
            readonly property var entry: keys.bar ? keys.bar.itemAt(opener.index) : null
            readonly property string letter: ControlPress.mnemonicLetter(opener.entry ? opener.entry.text : "")

            Shortcut {
                enabled: keys.active && opener.letter !== ""
                sequence: enabled ? "Alt+" + opener.letter : ""
                onActivated: opener.entry.triggered()
            }
        }
    }
}
