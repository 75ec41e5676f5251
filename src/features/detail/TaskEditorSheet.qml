import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The editor shown as a sheet, for pages that have no inspector pane: opens on a to-do and closes
// itself when the editor asks (Done, a deletion, a completion, a hand-back).
Popup {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    property TodoStore store
    property string taskID

    // Untyped parameters: also called by name from C++ with QVariant arguments.
    function openTask(id) {
        taskID = id
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 0
    width: parent ? Math.min(parent.width - 24, 540) : 540
    height: parent ? Math.min(parent.height - 24, 680) : 680

    contentItem: Loader {
        // A fresh editor for every showing; closing destroys it, which saves what was typed.
        active: sheet.visible && sheet.taskID.length > 0
        sourceComponent: TaskEditor {
            store: sheet.store
            taskID: sheet.taskID
            inPane: false
            onCloseRequested: sheet.close()
        }
    }
}
