import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The done control of the title row: the round check circle of an open to-do, which fills when
// tapped (the model completes the to-do after its delay), or the filled circle of a completed one.
VeltoAbstractButton {
    id: circle
    property bool done: false
    property bool urgent: false
    property bool filling: false

    implicitWidth: 26
    implicitHeight: 26
    // Checked while it shows its check, so a screen reader says the state as it does for the
    // lists' circles: a checkable button is a check box to it. The click flips `checked` before the
    // owner acts; the circle goes back to following the to-do.
    checkable: true
    checked: circle.done || circle.filling
    onToggled: circle.checked = Qt.binding(() => circle.done || circle.filling)
    Accessible.name: done ? qsTr("Mark as not done") : qsTr("Mark as done")
    Accessible.checkable: true
    Accessible.checked: circle.checked

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 22
            height: 22
            radius: 11
            // The fills, not the ring's colours: the white check stands out on them.
            color: circle.done || circle.filling ? (circle.urgent ? Theme.redFill : Theme.goldFill) : "transparent"
            border.width: 2
            border.color: circle.urgent ? Theme.red : Theme.gold
            Behavior on color { ColorAnimation { duration: 150 } }
            EditorIcon {
                anchors.centerIn: parent
                visible: circle.done || circle.filling
                symbol: "checkmark"
                tint: "white"
                size: 12
            }
        }
    }
    background: null
    FocusRing { shown: circle.visualFocus; radius: width / 2 + 2 }
}
