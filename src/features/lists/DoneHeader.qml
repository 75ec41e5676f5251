import QtQuick
import Velto

// "Completed N" above the completed to-dos; a click folds or unfolds them.
Item {
    id: root

    property string text
    property bool expanded: true
    property bool lightForeground: false
    signal clicked()

    readonly property color tint: root.lightForeground ? Qt.rgba(1, 1, 1, 0.9) : Theme.navySoft

    implicitHeight: label.implicitHeight + 10
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.description: root.expanded ? qsTr("Expanded") : qsTr("Collapsed")
    Accessible.onPressAction: root.clicked()

    Row {
        anchors {
            left: parent.left
            leftMargin: 4
            bottom: parent.bottom
        }
        spacing: 8

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            color: root.tint
            size: 11
            rotation: root.expanded ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: 180 } }
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: root.tint
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
