import QtQuick

// A sheet read and built from its address at each opening, and destroyed when hidden. Unlike a
// sheet written in place, its type and every type it uses are not even read before it first
// opens: the big, rarely opened sheets cost the window's start nothing. show() builds it afresh
// with the given properties (Qt.binding() values stay bindings); the owner connects to its
// signals in onLoaded or with Connections on `item`. A sheet that follows its owner's state
// binds `shown` (and `properties`) instead of calling show() and hide().
Loader {
    id: byAddress

    property url address
    property bool shown: false
    property var properties: ({})

    onShownChanged: byAddress.follow()
    Component.onCompleted: byAddress.follow()

    function follow() {
        if (byAddress.shown)
            byAddress.show(byAddress.properties)
        else
            byAddress.hide()
    }

    function show(properties) {
        byAddress.source = ""
        byAddress.setSource(byAddress.address, properties === undefined ? {} : properties)
    }
    function hide() {
        byAddress.source = ""
    }
}
