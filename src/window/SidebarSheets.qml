import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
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
                    store: App.todoStore,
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
                    store: App.todoStore,
                    router: App.appRouter,
                    listId: sheets.sidebarModel.sharingListID
                })
            } else if (sharing.item) {
                sharing.item.close()
            }
        }
    }

    // The group-name prompt and the confirmation before a list is deleted: read from their
    // addresses the first time they are wanted.
    LazySheet {
        id: groupPromptSheet
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.groupPromptShown)
        address: "qrc:/Velto/window/GroupPromptSheet.qml"
        properties: ({
            sidebarModel: Qt.binding(() => sheets.sidebarModel),
            shown: Qt.binding(() => groupPromptSheet.shown)
        })
    }

    LazySheet {
        id: confirmDeleteSheet
        shown: !!(sheets.sidebarModel && sheets.sidebarModel.deletingShown)
        address: "qrc:/Velto/window/DeleteListSheet.qml"
        properties: ({
            sidebarModel: Qt.binding(() => sheets.sidebarModel),
            shown: Qt.binding(() => confirmDeleteSheet.shown)
        })
    }
}
