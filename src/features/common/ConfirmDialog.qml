import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// A confirmation before something is destroyed: a visible title, an optional message, one
// destructive button and Cancel.
Dialog {
    id: dialog

    property string message
    property string destructiveText: qsTr("Delete")
    signal confirmed()
    signal cancelled()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (Overlay.overlay ? Overlay.overlay.width : 360) - 40)
    closePolicy: Popup.CloseOnEscape
    onRejected: dialog.cancelled()
    // The button asked for has the keyboard: Return confirms, Escape cancels.
    onOpened: destructiveButton.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: Theme.paper
        radius: 12
        border.width: 1
        border.color: Theme.line
    }

    header: Text {
        objectName: "confirmTitle"
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.navy
        padding: 18
        bottomPadding: dialog.message === "" ? 4 : 6
    }

    // Without a message the dialog is its title and buttons: no padding or empty line between.
    topPadding: dialog.message === "" ? 0 : 12
    bottomPadding: dialog.message === "" ? 0 : 12
    contentHeight: dialog.message === "" ? 0 : messageText.implicitHeight
    contentItem: Text {
        id: messageText
        objectName: "confirmMessage"
        text: dialog.message
        visible: dialog.message !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.navySoft
    }

    footer: RowLayout {
        objectName: "confirmButtons"
        spacing: 8
        Item { Layout.fillWidth: true }
        VeltoButton {
            text: qsTr("Cancel")
            flat: true
            Layout.bottomMargin: 14
            onClicked: dialog.reject()
            FocusRing { shown: parent.visualFocus; radius: 6 }
            contentItem: Text {
                text: parent.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.navySoft
            }
        }
        VeltoButton {
            id: destructiveButton
            text: dialog.destructiveText
            flat: true
            Layout.rightMargin: 14
            Layout.bottomMargin: 14
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }
            FocusRing { shown: destructiveButton.visualFocus; radius: 6 }
            contentItem: Text {
                text: parent.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.red
            }
        }
    }
}
