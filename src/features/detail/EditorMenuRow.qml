import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic

// A plan row whose click opens its menu anywhere on the row.
EditorValueRow {
    id: menuRow
    property var entries: []
    // Emitted before the menu opens, so entries that depend on the moment can be rebuilt.
    signal opening()
    signal chosen(string key)

    onClicked: {
        menuRow.opening()
        popup.open()
    }

    EditorRowMenu {
        id: popup
        // Named by the row that opens it ("Remind me", "Add due date", "Repeat", ...).
        title: menuRow.row.text || ""
        entries: menuRow.entries
        y: menuRow.height
        onChosen: key => menuRow.chosen(key)
    }
}
