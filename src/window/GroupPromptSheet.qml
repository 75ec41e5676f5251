import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The prompt for a group's name, new or renamed.
ModalSheet {
    id: sheet
    property SidebarModel sidebarModel

    objectName: "groupPrompt"
    width: 360
    title: sheet.sidebarModel ? sheet.sidebarModel.groupPromptTitle : ""
    onDismissed: sheet.sidebarModel.groupPromptShown = false
    onAboutToShow: groupName.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 14
        TextField {
            id: groupName
            objectName: "groupNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("Group name")
            text: sheet.sidebarModel ? sheet.sidebarModel.groupName : ""
            onTextEdited: sheet.sidebarModel.groupName = text
            onAccepted: sheet.sidebarModel.commitGroupPrompt()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
                text: qsTr("Cancel")
                flat: true
                onClicked: sheet.sidebarModel.groupPromptShown = false
            }
            VeltoButton {
                text: qsTr("Save")
                highlighted: true
                onClicked: sheet.sidebarModel.commitGroupPrompt()
            }
        }
    }
}
