import QtQuick
import QtQuick.Templates as T
import Velto

// The keyboard goes with a sheet: when it opens, its first field or button (the first stop of
// its content, else of its header and footer) has the keyboard, unless the sheet gave it to one of
// its own already. Tab then stays inside the sheet; Escape closes it as before, and the keyboard
// goes back to where it was, with its ring when it showed one: the popup hands the focus back for
// a popup's reason, for which a control shows no ring.
Connections {
    required property T.Popup sheet
    target: sheet

    // The item that had the keyboard from the keyboard when the sheet was about to show.
    property Item cameFrom: null

    function holdsKeyboard(): bool {
        const content = sheet.contentItem
        for (let at = content ? content.Window.activeFocusItem : null; at; at = at.parent) {
            if (at === sheet.contentItem || at === sheet.header || at === sheet.footer)
                return true
        }
        return false
    }

    // Whether `item` shows the ring: a control when its focus came from the keyboard, any other
    // item whenever it has the focus (a mouse press gives none of ours the focus).
    function showsRing(item: Item): bool {
        return item.visualFocus !== undefined ? item.visualFocus : true
    }

    function onAboutToShow() {
        const content = sheet.contentItem
        const focused = content ? content.Window.activeFocusItem : null
        cameFrom = focused && !holdsKeyboard() && showsRing(focused) ? focused : null
    }

    function onOpened() {
        const content = sheet.contentItem
        if (!content || holdsKeyboard())
            return
        const first = content.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    function onClosed() {
        const back = cameFrom
        cameFrom = null
        // Only where the popup gave the keyboard back, not where the sheet's action moved it on;
        // a control that has the focus already takes no new focus event, so its reason is set.
        if (back && back.activeFocus && back.focusReason !== undefined)
            back.focusReason = Qt.TabFocusReason
    }
}
