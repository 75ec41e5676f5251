import QtQuick
import QtQuick.Layouts
import Velto

// What a failed edit did not save. The store publishes the sentence and takes it away after a
// few seconds; the banner only shows it, over the pages and without blocking them.
Rectangle {
    id: banner
    objectName: "editProblemBanner"

    // The TodoStore whose sentence is shown.
    property TodoStore store
    // The widest the banner may grow.
    property real maximumWidth: 600

    readonly property string message: banner.store ? banner.store.editProblem : ""

    visible: banner.message !== ""
    width: Math.min(banner.maximumWidth, editProblemRow.implicitWidth + 32)
    height: editProblemRow.implicitHeight + 20
    radius: 10
    color: Theme.paper
    border.width: 1
    border.color: Theme.red
    Accessible.role: Accessible.AlertMessage
    Accessible.name: banner.message

    RowLayout {
        id: editProblemRow
        anchors {
            fill: parent
            leftMargin: 16
            rightMargin: 16
        }
        spacing: 10
        SymbolImage {
            symbol: "exclamationmark.circle"
            color: Theme.red
            size: 14
        }
        Text {
            objectName: "editProblemText"
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.navy
        }
        SymbolImage {
            objectName: "editProblemDismiss"
            symbol: "xmark"
            color: Theme.navySoft
            size: 11
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Dismiss")
            Accessible.onPressAction: banner.store.dismissEditProblem()
            activeFocusOnTab: true
            PressKeys.onPressed: banner.store.dismissEditProblem()
            FocusRing { shown: parent.activeFocus; radius: 8 }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.store.dismissEditProblem()
            }
        }
    }
}
