import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// Why the last hand-over of a promise card to the calendar did not happen (PromiseCards'
// `calendarProblem`), with "OK" to put it away. Shown only while there is something to say.
Rectangle {
    id: banner

    // The PromiseCards of the page.
    property PromiseCards cards
    property real maxWidth: 400

    readonly property string problem: banner.cards ? banner.cards.calendarProblem : ""

    visible: banner.problem !== ""
    width: Math.min(banner.maxWidth, problemRow.implicitWidth + 28)
    height: problemRow.implicitHeight + 20
    radius: 12
    color: Theme.paper
    border.color: Theme.line
    Accessible.role: Accessible.AlertMessage
    Accessible.name: banner.problem

    Row {
        id: problemRow
        anchors.centerIn: parent
        spacing: 12
        Text {
            width: Math.min(implicitWidth, banner.maxWidth - 80)
            anchors.verticalCenter: parent.verticalCenter
            text: banner.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.navy
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            flat: true
            onClicked: banner.cards.dismissCalendarProblem()
        }
    }
}
