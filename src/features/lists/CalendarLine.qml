import QtQuick

// Under a to-do the service found to be an event: "In your calendar" once it was handed to the
// calendar, otherwise a button that hands it over.
Item {
    id: root

    property QtObject theme
    property bool added: false
    signal clicked()

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight

    Row {
        id: line
        spacing: 4

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.added ? "calendar.badge.checkmark" : "calendar.badge.plus"
            color: root.added ? root.theme.green : root.theme.navySoft
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.added ? qsTr("In your calendar") : qsTr("Add to calendar")
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: root.added ? Font.Medium : Font.Normal
            color: root.added ? root.theme.green : root.theme.navySoft
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !root.added
        cursorShape: root.added ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
