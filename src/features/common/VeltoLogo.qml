import QtQuick
import Velto

// The application's logo: a white tick on a red rounded square with a gold edge.
Item {
    id: logo
    implicitWidth: 120
    implicitHeight: 120

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(logo.width, logo.height)
        height: width
        radius: width * 0.24
        gradient: Gradient {
            GradientStop { position: 0; color: "#F0484B" }
            GradientStop { position: 1; color: "#C81E22" }
        }
        border.color: "#B28E44"
        border.width: Math.max(1, width * 0.025)

        TintedSymbol {
            anchors.centerIn: parent
            symbol: "checkmark"
            color: "white"
            size: parent.width * 0.58
        }
    }
}
