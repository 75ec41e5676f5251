import QtQuick
import Velto

// The keyboard on a page's list of rows. The list is one stop of the Tab chain; Up and Down (and
// Home and End) move its current row over the rows that take no keys (titles, hints, spacers) and
// scroll it into view; every other key goes to the current row's own `takeKey(key, modifiers)`,
// which says whether it used it. A row takes keys when its `keyStop` is true.
//
// In the list: `activeFocusOnTab: true`, `keyNavigationEnabled: false`,
// `Keys.onPressed: (event) => rowKeys.press(event)` and
// `onActiveFocusChanged: if (activeFocus) rowKeys.enter()`. A current row that leaves hands the
// keyboard on by itself.
QtObject {
    id: keys

    required property ListView view

    function takesKeys(row: Item): bool {
        return row !== null && row.keyStop === true
    }

    // Moves the current row `step` rows on, starting at `from`; false, and the current row stays,
    // when no row that takes keys lies that way.
    function moveFrom(from: int, step: int): bool {
        const kept = keys.view.currentIndex
        for (let i = from + step; i >= 0 && i < keys.view.count; i += step) {
            keys.view.currentIndex = i
            if (keys.takesKeys(keys.view.currentItem)) {
                keys.view.positionViewAtIndex(i, ListView.Contain)
                return true
            }
        }
        keys.view.currentIndex = kept
        return false
    }

    // The list took the focus: the current row is one that takes keys, the first when it was not.
    function enter() {
        if (!keys.takesKeys(keys.view.currentItem))
            keys.moveFrom(-1, 1)
        else
            keys.view.positionViewAtIndex(keys.view.currentIndex, ListView.Contain)
    }

    // The current row left while the list has the keyboard (ticked off, re-dated, dismissed), and
    // its place passed to the row below it, a title maybe: once the list has settled, the keyboard
    // goes on to the next row that takes keys, else the one before, where its ring shows.
    property Connections following: Connections {
        target: keys.view
        function onCurrentItemChanged() {
            if (keys.view.activeFocus && !keys.takesKeys(keys.view.currentItem))
                Qt.callLater(keys.moveOn)
        }
    }
    function moveOn() {
        if (!keys.view.activeFocus || keys.takesKeys(keys.view.currentItem))
            return
        const at = keys.view.currentIndex
        if (!keys.moveFrom(at, 1))
            keys.moveFrom(at, -1)
    }

    function press(event: KeyEvent) {
        // With Ctrl the arrows are the row's (a list in its own order moves the row).
        switch ((event.modifiers & Qt.ControlModifier) ? 0 : event.key) {
        case Qt.Key_Up:
            keys.moveFrom(keys.view.currentIndex, -1)
            break
        case Qt.Key_Down:
            keys.moveFrom(keys.view.currentIndex, 1)
            break
        case Qt.Key_Home:
            keys.moveFrom(-1, 1)
            break
        case Qt.Key_End:
            keys.moveFrom(keys.view.count, -1)
            break
        default: {
            const row = keys.view.currentItem
            if (!keys.takesKeys(row) || !row.takeKey(event.key, event.modifiers))
                return
        }
        }
        event.accepted = true
    }

}
