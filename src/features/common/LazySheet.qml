import QtQuick

// A sheet, dialog or menu built the first time it is wanted and kept from then on: the window and
// its pages start without building the many sheets nobody has opened yet. The loaded object is
// `sourceComponent`'s or, better, read from `address` with `properties` (Qt.binding() values stay
// bindings; the owner connects to its signals in onLoaded): then neither its type nor any type it
// uses is even read before it is first wanted. Sheets that follow their owner's state bind
// `shown` to `lazy.shown`; sheets opened by a call take theirs from sheet(), which builds it when
// needed.
Loader {
    id: lazy

    // The owner's state: true while the sheet is to be shown. It builds the sheet the first time.
    property bool shown: false
    property url address
    property var properties: ({})

    active: false
    onShownChanged: if (lazy.shown) lazy.build()
    Component.onCompleted: if (lazy.shown) lazy.build()

    function build() {
        if (lazy.active)
            return
        lazy.active = true
        if (lazy.address.toString() !== "")
            lazy.setSource(lazy.address, lazy.properties)
    }
    // The sheet, built now if it was not yet.
    function sheet() {
        lazy.build()
        return lazy.item
    }
    // Opens the sheet when `open` and it is not showing; closes it when not and it is showing
    // (a sheet never built is not showing).
    function setOpen(open: bool) {
        if (open) {
            const popup = lazy.sheet()
            if (popup && !popup.visible)
                popup.open()
        } else if (lazy.item && lazy.item.visible) {
            lazy.item.close()
        }
    }
}
