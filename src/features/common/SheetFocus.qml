import QtQuick
import QtQuick.Templates as T
import Velto

// The keyboard goes with a sheet: when it opens, its first field or button (the first stop of
// its content, else of its header and footer) has the keyboard, unless the sheet gave it to one of
// its own already. Tab then stays inside the sheet; Escape closes it as before.
Connections {
    required property T.Popup sheet
    target: sheet

    function holdsKeyboard(): bool {
        const content = sheet.contentItem
        for (let at = content ? content.Window.activeFocusItem : null; at; at = at.parent) {
            if (at === sheet.contentItem || at === sheet.header || at === sheet.footer)
                return true
        }
        return false
    }

    function onOpened() {
        const content = sheet.contentItem
        if (!content || holdsKeyboard())
            return
        const first = content.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }
}
