import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A plain button of a section whose face is a RowLabel.
VeltoAbstractButton {
    id: button
    property string symbol
    property color tint: Theme.navy

    implicitHeight: 36
    hoverEnabled: true
    Accessible.name: button.text
    opacity: enabled ? 1 : 0.5
    FocusRing { shown: button.visualFocus; radius: 6 }

    contentItem: RowLabel {
        text: button.text
        icon: button.symbol
        color: button.tint
    }
    background: Rectangle {
        color: button.down ? Qt.darker(Theme.paper, 1.06) : button.hovered ? Qt.darker(Theme.paper, 1.03) : "transparent"
        radius: 6
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
