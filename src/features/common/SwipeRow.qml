import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A SwipeDelegate whose swipe items go with it. The control (Qt 6.4) makes the items of its
// `swipe.left`, `swipe.right` and `swipe.behind` without an owner and never deletes them, and
// each holds its QML context, with it the whole page or sheet. Unset at rest, the control deletes
// them there and then: done as the row goes, while it still stands.
SwipeDelegate {
    id: row

    // The content slides aside to show the buttons: cut at the row's edges while it does, rather
    // than drawn over the page's margin. Unclipped at rest: a clip on every row on screen would
    // cost each its own draw calls.
    clip: row.swipe.position !== 0

    // A screen reader's press is the row's click (ControlPress), as on every control of the window.
    Accessible.onPressAction: ControlPress.press(row)

    Component.onDestruction: {
        row.swipe.position = 0
        // Only what is set: unsetting one kind while the other is set is refused with a warning.
        if (row.swipe.left)
            row.swipe.left = null
        if (row.swipe.right)
            row.swipe.right = null
        if (row.swipe.behind)
            row.swipe.behind = null
    }
}
