import QtQuick

// A sheet, dialog or menu built the first time it is wanted and kept from then on: the window and
// its pages start without building the many sheets nobody has opened yet. The loaded object is
// `sourceComponent`'s. Sheets that follow their owner's state bind `shown` to `lazy.shown`;
// sheets opened by a call take theirs from sheet(), which builds it when needed.
Loader {
    id: lazy

    // The owner's state: true while the sheet is to be shown. It builds the sheet the first time.
    property bool shown: false

    active: false
    onShownChanged: if (lazy.shown) lazy.active = true
    Component.onCompleted: if (lazy.shown) lazy.active = true

    // The sheet, built now if it was not yet.
    function sheet() {
        lazy.active = true
        return lazy.item
    }
    // Opens the sheet when `open` and it is not showing; closes it when not and it is showing
    // (a sheet never built is not showing).
    function setOpen(open) {
        if (open) {
            const popup = lazy.sheet()
            if (popup && !popup.visible)
                popup.open()
        } else if (lazy.item && lazy.item.visible) {
            lazy.item.close()
        }
    }
}
