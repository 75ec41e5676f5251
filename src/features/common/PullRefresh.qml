import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The pull-to-refresh indicator of a page's list. Pulling the list down past the threshold and
// letting go asks for a refresh (pulled); the spinner then stays until `refreshing` turns false,
// which the window sets when that refresh has finished.
Item {
    id: root

    property Flickable flickable
    // The refresh asked for is still running.
    property bool refreshing: false
    // How far the list must be pulled past its top.
    property real threshold: 70

    signal pulled()

    readonly property real pull: root.flickable
                                 ? Math.max(0, root.flickable.originY - root.flickable.topMargin - root.flickable.contentY)
                                 : 0

    width: 36
    height: 36
    visible: root.refreshing || root.pull > 4
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("Refreshing")

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.paper
        opacity: 0.95
    }

    // While pulling: an arrow that turns over once letting go would refresh.
    SymbolImage {
        anchors.centerIn: parent
        visible: !root.refreshing
        symbol: "arrow.down"
        color: Theme.navySoft
        size: 16
        rotation: root.pull >= root.threshold ? 180 : 0
        opacity: Math.min(1, root.pull / root.threshold)
        Behavior on rotation { NumberAnimation { duration: 120 } }
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.fill: parent
        anchors.margins: 4
        running: root.refreshing
        visible: root.refreshing
    }

    Connections {
        target: root.flickable
        function onDragEnded() {
            if (!root.refreshing && root.pull >= root.threshold)
                root.pulled()
        }
    }
}
