import QtQuick
import Velto

// The ring round whatever has the keyboard's focus, the same everywhere: laid over its parent and
// a little outside it, in the palette's dark gold, which stands out on the cream and paper of both
// appearances. The owner says when it shows: a control's `visualFocus` (focus that came from the
// keyboard), an item's `activeFocus`, a list's current row while the list has the focus.
Rectangle {
    id: ring

    property bool shown: false
    // How far the ring stands out of its parent.
    property real outset: 2

    anchors.fill: parent
    anchors.margins: -ring.outset
    visible: ring.shown
    z: 100
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: Theme.goldDark
}
