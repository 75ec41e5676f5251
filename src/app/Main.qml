import QtQuick
import QtQuick.Controls

// The one window of the application. Its content is the root view, which switches on the session.
ApplicationWindow {
    id: window
    objectName: "main"
    title: "Velto To Do"
    width: 1120
    height: 760
    visible: true

    Label {
        anchors.centerIn: parent
        text: qsTr("Velto To Do")
        font.pixelSize: 28
    }
}
