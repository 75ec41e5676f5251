import QtQuick
import QtQuick.Layouts
import Velto

// The row of Today that counts the overdue to-dos waiting for a new date; a click anywhere on it
// opens the re-date sheet.
Rectangle {
    id: root

    property int count: 0
    // "Needs a new date: n", as the page's model words it.
    property string text

    signal clicked()

    implicitHeight: row.implicitHeight + 26
    radius: 14
    color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.14)
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    RowLayout {
        id: row
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: 14
            rightMargin: 14
        }
        spacing: 12

        SymbolImage {
            symbol: "calendar.badge.clock"
            color: Theme.goldDark
            size: 20
        }
        Text {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.navy
        }
        SymbolImage {
            symbol: "chevron.right"
            color: Theme.navySoft
            size: 12
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
