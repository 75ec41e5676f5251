import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The sheets and prompts the sidebar opens: the list editor, the sharing sheet, the group-name
// prompt and the confirmation before a list is deleted.
Item {
    id: sheets
    property SidebarModel sidebarModel

    // The list editor: a name for a new list (in the editor's group) or for the edited list.
    ModalSheet {
        id: editor
        objectName: "listEditorSheet"
        width: 420
        title: sheets.sidebarModel && sheets.sidebarModel.editorListID.length > 0 ? qsTr("Edit list") : qsTr("New list")
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.editorShown)
        onDismissed: sheets.sidebarModel.closeEditor()
        onAboutToShow: {
            listName.text = sheets.sidebarModel.editorListName
            listName.forceActiveFocus()
        }

        contentItem: ColumnLayout {
            spacing: 14
            TextField {
                id: listName
                objectName: "listNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("List name")
                onAccepted: if (text.trim().length > 0) sheets.sidebarModel.saveEditor(text)
            }
            Label {
                Layout.fillWidth: true
                visible: !!(sheets.sidebarModel && sheets.sidebarModel.editorGroup.length > 0)
                text: qsTr("In the group %1").arg(sheets.sidebarModel ? sheets.sidebarModel.editorGroup : "")
                textFormat: Text.PlainText
                color: theme.navySoft
                font.pixelSize: 12
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: sheets.sidebarModel.closeEditor()
                }
                Button {
                    text: qsTr("Save")
                    highlighted: true
                    enabled: listName.text.trim().length > 0
                    onClicked: sheets.sidebarModel.saveEditor(listName.text)
                }
            }
        }
    }

    SheetPlaceholder {
        objectName: "shareListSheet"
        title: sheets.sidebarModel ? sheets.sidebarModel.sharingListName : ""
        message: qsTr("Sharing lists with people is not available in this version.")
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.sharingShown)
        onDismissed: sheets.sidebarModel.closeSharing()
    }

    // The group-name prompt.
    ModalSheet {
        id: groupPrompt
        objectName: "groupPrompt"
        width: 360
        title: sheets.sidebarModel ? sheets.sidebarModel.groupPromptTitle : ""
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.groupPromptShown)
        onDismissed: sheets.sidebarModel.groupPromptShown = false
        onAboutToShow: groupName.forceActiveFocus()

        contentItem: ColumnLayout {
            spacing: 14
            TextField {
                id: groupName
                objectName: "groupNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Group name")
                text: sheets.sidebarModel ? sheets.sidebarModel.groupName : ""
                onTextEdited: sheets.sidebarModel.groupName = text
                onAccepted: sheets.sidebarModel.commitGroupPrompt()
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: sheets.sidebarModel.groupPromptShown = false
                }
                Button {
                    text: qsTr("Save")
                    highlighted: true
                    onClicked: sheets.sidebarModel.commitGroupPrompt()
                }
            }
        }
    }

    // The confirmation before a list is deleted.
    ModalSheet {
        id: confirmDelete
        objectName: "deleteListConfirmation"
        width: 380
        title: sheets.sidebarModel ? sheets.sidebarModel.deleteTitle : ""
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.deletingShown)
        onDismissed: sheets.sidebarModel.deletingShown = false

        contentItem: ColumnLayout {
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: qsTr("Its to-dos move to Tasks.")
                wrapMode: Text.Wrap
                color: theme.navySoft
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: sheets.sidebarModel.deletingShown = false
                }
                Button {
                    id: deleteButton
                    objectName: "confirmDeleteList"
                    text: qsTr("Delete list")
                    onClicked: sheets.sidebarModel.confirmDelete()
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
                        color: deleteButton.down ? Qt.darker(theme.red, 1.1) : theme.red
                    }
                }
            }
        }
    }
}
