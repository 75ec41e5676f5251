import QtQuick
import Velto

// The row of a to-do in selection mode: a tap selects or deselects it.
Rectangle {
    id: root

    property string title
    property bool completed: false
    property var meta: []
    property bool selected: false
    signal toggled()

    // Placed by hand: a wrapping title's height follows its width, which a layout hands out only
    // after it has read the heights (see TaskRow).
    implicitHeight: Math.max(mark.height, text.height) + 24
    radius: 14
    color: Theme.paper
    border.width: 1.5
    border.color: root.selected ? Theme.red : "transparent"
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.selected
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.onPressAction: root.toggled()
    Accessible.onToggleAction: root.toggled()

    SymbolImage {
        id: mark
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.selected ? "checkmark.circle.fill" : "circle"
        color: root.selected ? Theme.red : Theme.navySoft
        size: 22
    }
    Column {
        id: text
        x: mark.x + mark.width + 10
        width: Math.max(0, root.width - 14 - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "rowTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            font.strikeout: root.completed
            color: root.completed ? Theme.navySoft : Theme.navy
        }
        TaskMeta {
            width: parent.width
            pieces: root.meta
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
