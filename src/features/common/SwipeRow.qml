import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic

// A SwipeDelegate whose swipe items go with it. The control (Qt 6.4) makes the items of its
// `swipe.left`, `swipe.right` and `swipe.behind` without an owner and never deletes them, and
// each holds its QML context, with it the whole page or sheet. Unset at rest, the control deletes
// them there and then: done as the row goes, while it still stands.
SwipeDelegate {
    id: row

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
