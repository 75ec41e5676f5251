import QtQuick
import Velto

// With whom the page's list is shared; a click opens the sharing sheet.
Item {
    id: root

    property string text
    // White over a list background (other than sand), navySoft otherwise.
    property bool lightForeground: false
    signal clicked()

    readonly property color tint: root.lightForeground ? Qt.rgba(1, 1, 1, 0.9) : Theme.navySoft

    implicitHeight: Math.max(label.implicitHeight, 20) + 4
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    SymbolImage {
        id: people
        anchors {
            left: parent.left
            leftMargin: 6
            verticalCenter: parent.verticalCenter
        }
        symbol: "person.2.fill"
        color: root.tint
        size: 12
    }
    Text {
        id: label
        anchors {
            left: people.right
            leftMargin: 8
            right: chevron.left
            rightMargin: 8
            verticalCenter: parent.verticalCenter
        }
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        font.weight: Font.Medium
        color: root.tint
    }
    SymbolImage {
        id: chevron
        anchors {
            right: parent.right
            rightMargin: 6
            verticalCenter: parent.verticalCenter
        }
        symbol: "chevron.right"
        color: root.tint
        size: 10
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
