import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// One switch row: an optional symbol, the label, the switch at the trailing edge in `tint`.
// `checked` is the shown value; a click reports `toggled` with the wanted one and the owner
// writes it, so the row always shows what is stored.
RowLayout {
    id: row
    property string text
    property string symbol
    property bool checked
    property color tint: Theme.gold
    property color symbolTint: Theme.navySoft
    signal toggled(bool on)

    Layout.fillWidth: true
    Layout.minimumHeight: 36
    spacing: 10
    opacity: enabled ? 1 : 0.5

    SymbolImage {
        visible: row.symbol.length > 0
        symbol: row.symbol
        color: row.symbolTint
        size: 16
    }
    Text {
        Layout.fillWidth: true
        text: row.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14
        color: Theme.navy
    }
    ToggleSwitch {
        id: control
        objectName: row.objectName.length > 0 ? row.objectName + "Switch" : ""
        checked: row.checked
        tint: row.tint
        Accessible.name: row.text
        onToggled: {
            const wanted = control.checked
            // Back to the stored value: the owner's binding decides what shows.
            control.checked = Qt.binding(() => row.checked)
            row.toggled(wanted)
        }
    }
}
