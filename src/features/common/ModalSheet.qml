import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A sheet: a modal dialog over the window, shown while `shown` is true. Closing it any way
// (Escape, a button, a click outside) reports `dismissed` so the owner clears its state; the
// owner's state decides, so `shown` stays a binding.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    property bool shown: false
    // Whether the title heads the sheet; a sheet with a heading of its own still has a title,
    // which names it for a screen reader.
    property bool titleShown: true
    signal dismissed()

    modal: true
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (shown) dismissed()

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.color: Theme.line
    }

    header: Label {
        visible: sheet.titleShown && sheet.title.length > 0
        text: sheet.title
        topPadding: 18
        leftPadding: 20
        rightPadding: 20
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: Theme.navy
        elide: Text.ElideRight
    }
}
