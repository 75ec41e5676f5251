import QtQuick
import Velto

// Shown while the session is checked: the logo on black.
Rectangle {
    objectName: "splash"
    color: "black"

    VeltoLogo {
        anchors.centerIn: parent
        width: 120
        height: 120
    }
}
