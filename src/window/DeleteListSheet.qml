import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The confirmation before a list is deleted: its to-dos move to Tasks.
ModalSheet {
    id: sheet
    property SidebarModel sidebarModel

    objectName: "deleteListConfirmation"
    width: 380
    title: sheet.sidebarModel ? sheet.sidebarModel.deleteTitle : ""
    onDismissed: sheet.sidebarModel.deletingShown = false

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: qsTr("Its to-dos move to Tasks.")
            wrapMode: Text.Wrap
            color: Theme.navySoft
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
                text: qsTr("Cancel")
                flat: true
                onClicked: sheet.sidebarModel.deletingShown = false
            }
            VeltoButton {
                id: deleteButton
                FocusRing { shown: deleteButton.visualFocus; radius: 6 }
                objectName: "confirmDeleteList"
                text: qsTr("Delete list")
                onClicked: sheet.sidebarModel.confirmDelete()
                contentItem: Label {
                    text: deleteButton.text
                    color: "white"
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitWidth: 100
                    implicitHeight: 32
                    radius: 6
                    color: deleteButton.down ? Qt.darker(Theme.redFill, 1.1) : Theme.redFill
                }
            }
        }
    }
}
