import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The sheets and prompts the sidebar opens: the list editor, the sharing sheet, the group-name
// prompt and the confirmation before a list is deleted.
Item {
    id: sheets
    property SidebarModel sidebarModel

    // The list editor: a new list (in the editor's group) or the edited list. A new list is shown
    // once created. Like the sharing sheet below, it is built at its first opening and afresh for
    // every opening after: nobody should wait at start-up for thousands of objects of a sheet that
    // is rarely opened.
    SheetByAddress {
        id: editor
        objectName: "listEditorLoader"
        address: "qrc:/Velto/features/lists/ListEditorSheet.qml"
        onLoaded: {
            item.closed.connect(() => sheets.sidebarModel.closeEditor())
            item.created.connect((listId) => sheets.sidebarModel.listCreated(listId))
            item.open()
        }
    }
    Connections {
        target: sheets.sidebarModel
        function onEditorChanged() {
            if (sheets.sidebarModel.editorShown) {
                editor.show({
                    objectName: "listEditorSheet",
                    store: todoStore,
                    listId: sheets.sidebarModel.editorListID,
                    group: sheets.sidebarModel.editorGroup
                })
            } else if (editor.item) {
                editor.item.close()
            }
        }
    }

    // The sharing sheet of one list; leaving the list from a list page closes that page too.
    SheetByAddress {
        id: sharing
        objectName: "shareListLoader"
        address: "qrc:/Velto/features/people/ShareListSheet.qml"
        onLoaded: {
            item.dismissed.connect(() => sheets.sidebarModel.closeSharing())
            item.left.connect(() => sheets.sidebarModel.sharingLeft())
            item.open()
        }
    }
    Connections {
        target: sheets.sidebarModel
        function onSharingChanged() {
            if (sheets.sidebarModel.sharingShown) {
                sharing.show({
                    store: todoStore,
                    router: appRouter,
                    listId: sheets.sidebarModel.sharingListID
                })
            } else if (sharing.item) {
                sharing.item.close()
            }
        }
    }

    // The group-name prompt.
    LazySheet {
        id: groupPromptSheet
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.groupPromptShown)
        sourceComponent: ModalSheet {
            id: groupPrompt
            objectName: "groupPrompt"
            width: 360
            title: sheets.sidebarModel ? sheets.sidebarModel.groupPromptTitle : ""
            shown: groupPromptSheet.shown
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
    }

    // The confirmation before a list is deleted.
    LazySheet {
        id: confirmDeleteSheet
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.deletingShown)
        sourceComponent: ModalSheet {
            id: confirmDelete
            objectName: "deleteListConfirmation"
            width: 380
            title: sheets.sidebarModel ? sheets.sidebarModel.deleteTitle : ""
            shown: confirmDeleteSheet.shown
            onDismissed: sheets.sidebarModel.deletingShown = false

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
                            color: deleteButton.down ? Qt.darker(Theme.red, 1.1) : Theme.red
                        }
                    }
                }
            }
        }
    }
}
