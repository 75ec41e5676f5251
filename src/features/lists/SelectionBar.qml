import QtQuick
import QtQuick.Layouts
import Velto

// The bar of selection mode: Done, Today, Move and Delete for the selected to-dos.
Item {
    id: root

    property bool canComplete: false
    property bool canToday: false
    property bool canMove: false
    property bool canDelete: false
    signal complete()
    signal today()
    signal move()
    signal remove()

    implicitHeight: bar.height + 8

    component BarButton: Item {
        id: button
        property string title
        property string symbol
        signal activated()

        // Four buttons of equal width.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: column.implicitHeight
        opacity: button.enabled ? 1 : 0.35
        Accessible.role: Accessible.Button
        Accessible.name: button.title
        Accessible.onPressAction: if (button.enabled) button.activated()

        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 3
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: button.symbol
                color: Theme.navy
                size: 19
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: button.title
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: Theme.navy
            }
        }
        activeFocusOnTab: button.enabled
        PressKeys.onPressed: button.activated()
        FocusRing { shown: parent.activeFocus; radius: 8 }
        MouseArea {
            anchors.fill: parent
            enabled: button.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: button.activated()
        }
    }

    Rectangle {
        anchors.fill: bar
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: bar.radius
        color: Qt.rgba(0, 0, 0, 0.08)
    }
    Rectangle {
        id: bar
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 16
            rightMargin: 16
        }
        height: buttons.implicitHeight + 16
        radius: 18
        color: Theme.paper
        border.width: 1
        border.color: Theme.line

        RowLayout {
            id: buttons
            anchors {
                left: parent.left
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            spacing: 0

            BarButton {
                title: qsTr("Done")
                symbol: "checkmark.circle"
                enabled: root.canComplete
                onActivated: root.complete()
            }
            BarButton {
                title: qsTr("Today")
                symbol: "sun.max"
                enabled: root.canToday
                onActivated: root.today()
            }
            BarButton {
                title: qsTr("Move")
                symbol: "arrow.right.square"
                enabled: root.canMove
                onActivated: root.move()
            }
            BarButton {
                title: qsTr("Delete")
                symbol: "trash"
                enabled: root.canDelete
                onActivated: root.remove()
            }
        }
    }
}
