import QtQuick
import Velto

// Above the to-dos of a page that is not in the manual order: the sort, with a button that
// reverses its direction and one that goes back to the manual order.
Item {
    id: root

    property string text
    property string symbol: "arrow.up"
    signal reverse()
    signal remove()

    implicitHeight: Math.max(sortLabel.implicitHeight, 22)

    Row {
        id: sortLabel
        anchors {
            left: parent.left
            leftMargin: 6
            verticalCenter: parent.verticalCenter
        }
        spacing: 4
        Accessible.role: Accessible.Button
        Accessible.name: root.text
        Accessible.description: qsTr("Reverse the order")
        Accessible.onPressAction: root.reverse()

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            color: Theme.goldDark
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.goldDark
        }
    }
    MouseArea {
        anchors.fill: sortLabel
        cursorShape: Qt.PointingHandCursor
        onClicked: root.reverse()
    }

    Item {
        id: removeButton
        anchors {
            right: parent.right
            rightMargin: 6
            verticalCenter: parent.verticalCenter
        }
        width: 22
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Remove sorting")
        Accessible.onPressAction: root.remove()

        SymbolImage {
            anchors.centerIn: parent
            symbol: "xmark"
            color: Theme.navySoft
            size: 11
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.remove()
        }
    }
}
