import QtQuick

// Scrolls a Flickable so that the item with the keyboard, when it lies in the Flickable's content,
// is in view with its ring: Tab through a long form shows each stop it reaches. Placed anywhere in
// the window that holds the Flickable.
Item {
    id: follower

    required property Flickable flickable
    // Room kept round the item, for its focus ring.
    property real margin: 8

    readonly property Item focused: follower.Window.activeFocusItem
    onFocusedChanged: follower.reveal()

    function reveal() {
        const view = follower.flickable
        const item = follower.focused
        if (!view || !item || !view.visible)
            return
        const content = view.contentItem
        let inside = false
        for (let at = item.parent; at; at = at.parent) {
            if (at === content) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const place = item.mapToItem(content, 0, 0, item.width, item.height)
        const top = view.originY
        const bottom = Math.max(top, top + view.contentHeight - view.height)
        let y = view.contentY
        if (place.y + place.height + follower.margin > y + view.height)
            y = place.y + place.height + follower.margin - view.height
        if (place.y - follower.margin < y)
            y = place.y - follower.margin
        view.contentY = Math.max(top, Math.min(bottom, y))
    }
}
