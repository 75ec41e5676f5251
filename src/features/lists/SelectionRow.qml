import QtQuick
import QtQuick.Layouts
import Velto

// The row of a to-do in selection mode: a tap selects or deselects it.
Rectangle {
    id: root

    property string title
    property bool completed: false
    property var meta: []
    property bool selected: false
    signal toggled()

    implicitHeight: layout.implicitHeight + 24
    radius: 14
    color: Theme.paper
    border.width: 1.5
    border.color: root.selected ? Theme.red : "transparent"
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.selected
    Accessible.name: root.title

    RowLayout {
        id: layout
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: 14
            rightMargin: 14
        }
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignVCenter
            symbol: root.selected ? "checkmark.circle.fill" : "circle"
            color: root.selected ? Theme.red : Theme.navySoft
            size: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.strikeout: root.completed
                color: root.completed ? Theme.navySoft : Theme.navy
            }
            TaskMeta {
                Layout.fillWidth: true
                pieces: root.meta
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
