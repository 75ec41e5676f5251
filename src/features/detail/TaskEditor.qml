import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The editor of one to-do. The main window's inspector shows it with `inPane` true (a header with
// the list's name and Close); TaskEditorSheet shows it as a sheet (a title bar with Done). Either
// way the presenter closes it when `closeRequested` is emitted.
//
// Inputs: `store` (the TodoStore), `taskID` (the to-do's id), `inPane`.
Rectangle {
    id: root
    property TodoStore store
    property string taskID
    property bool inPane: true
    signal closeRequested()

    readonly property alias model: editor

    // The keyboard came here from a page: the title takes it. Escape closes the inspector.
    function focusTitle() {
        titleSection.focusTitle()
    }
    Keys.onEscapePressed: (event) => {
        event.accepted = root.inPane
        if (root.inPane)
            editor.close()
    }

    color: Theme.cream
    implicitWidth: 420
    implicitHeight: 680
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("To-do details")

    TaskEditorModel {
        id: editor
        store: root.store
        taskID: root.taskID
        inPane: root.inPane
        onCloseRequested: root.closeRequested()
        onConfirmDeleteRequested: deleteDialog.open()
        onCustomRepeatRequested: repeatSheet.open()
        onStepFocusRequested: titleSection.focusAddStep()
    }
    Component.onCompleted: editor.appear()
    Component.onDestruction: editor.disappear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The pane's header: the list's name and Close.
        RowLayout {
            visible: root.inPane
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 10
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            Label {
                Layout.fillWidth: true
                text: editor.listName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                color: Theme.navySoft
            }
            VeltoToolButton {
                objectName: "closeButton"
                implicitWidth: 26
                implicitHeight: 26
                padding: 6
                Accessible.name: qsTr("Close")
                contentItem: EditorIcon {
                    symbol: "xmark"
                    tint: Theme.navySoft
                    size: 12
                }
                background: null
                onClicked: editor.close()
                FocusRing { shown: parent.visualFocus; radius: 6 }
            }
        }
        // The sheet's title bar: the list's name and Done.
        RowLayout {
            visible: !root.inPane
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 10
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: editor.listName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                color: Theme.navy
            }
            VeltoButton {
                text: qsTr("Done")
                flat: true
                font.weight: Font.DemiBold
                palette.windowText: Theme.red
                onClicked: editor.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.line
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                id: form
                x: 14
                width: scroller.availableWidth - 28
                spacing: 14

                Item { implicitHeight: 0 }

                EditorTitleSection {
                    id: titleSection
                    editor: editor
                    onRenameStep: renameStepDialog.open()
                }

                EditorPlanSection {
                    editor: editor
                    onPickDate: field => datePick.openFor(field)
                    onPickCategories: categoryPicker.open()
                }

                Loader {
                    Layout.fillWidth: true
                    active: editor.showsFiles
                    visible: active
                    sourceComponent: FilesSection {
                        store: root.store
                        taskID: root.taskID
                    }
                }

                EditorSection {
                    EditorTextArea {
                        id: noteField
                        objectName: "noteField"
                        Layout.fillWidth: true
                        minLines: 3
                        maxLines: 12
                        placeholderText: qsTr("Add note")
                        textColor: Theme.navy
                        text: editor.notes
                        readOnly: !editor.notesEditable
                        onTextEdited: editor.notes = text
                        onFocusMoved: editor.focusChanged()
                        Accessible.name: qsTr("Add note")
                    }
                    Text {
                        objectName: "notesHint"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: editor.notesHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Theme.red
                    }
                }

                EditorSection {
                    objectName: "emailSection"
                    visible: editor.showsEmail
                    EmailFacts {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        blocks: editor.emailFacts
                    }
                }

                EditorSection {
                    objectName: "footerSection"
                    VeltoButton {
                        visible: editor.showsDuplicate
                        flat: true
                        text: qsTr("Duplicate")
                        icon.source: "qrc:/icons/plus.square.on.square.svg"
                        icon.color: Theme.navy
                        icon.width: 16
                        icon.height: 16
                        palette.windowText: Theme.navy
                        onClicked: editor.duplicate()
                        FocusRing { shown: parent.visualFocus; radius: 6 }
                    }
                    VeltoButton {
                        objectName: "deleteButton"
                        visible: editor.showsDelete
                        flat: true
                        text: qsTr("Delete")
                        icon.source: "qrc:/icons/trash.svg"
                        icon.color: Theme.red
                        icon.width: 16
                        icon.height: 16
                        palette.windowText: Theme.red
                        onClicked: editor.requestDelete()
                        FocusRing { shown: parent.visualFocus; radius: 6 }
                    }
                }
                Label {
                    objectName: "footerLine"
                    visible: editor.footerLine.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    text: editor.footerLine
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Theme.navySoft
                }
                Item { implicitHeight: 12 }
            }
        }
    }

    DatePickSheet {
        id: datePick
        objectName: "datePickSheet"
        editor: editor
    }
    RepeatCustomSheet {
        id: repeatSheet
        objectName: "repeatSheet"
        editor: editor
    }
    CategoryPickerSheet {
        id: categoryPicker
        objectName: "categoryPicker"
        store: root.store
        taskID: root.taskID
    }

    // "Rename step": the field fills the dialog's width; Cancel and Save as the app's other
    // confirmations draw them.
    Dialog {
        id: renameStepDialog
        objectName: "renameStepDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(360, (parent ? parent.width : 360) - 40)
        padding: 18
        topPadding: 4
        title: qsTr("Rename step")
        closePolicy: Popup.CloseOnEscape
        onOpened: stepNameField.forceActiveFocus()
        onClosed: editor.cancelRenameStep()
        onAccepted: editor.saveStepName()

        background: Rectangle {
            color: Theme.paper
            radius: 12
            border.width: 1
            border.color: Theme.line
        }
        header: Text {
            text: renameStepDialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
            padding: 18
            bottomPadding: 6
        }
        contentItem: ColumnLayout {
            spacing: 6
            TextField {
                id: stepNameField
                objectName: "stepNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Step")
                placeholderTextColor: Theme.navySoft
                Accessible.name: qsTr("Step")
                color: Theme.navy
                leftPadding: 8
                rightPadding: 8
                selectByMouse: true
                // A name the model does not take (too long) goes back to the one it kept.
                text: editor.stepName
                readOnly: !editor.stepNameEditable
                onTextChanged: editor.stepName = text
                onAccepted: renameStepDialog.accept()
                background: Rectangle {
                    implicitHeight: 34
                    radius: 6
                    color: Theme.cream
                    border.width: 1
                    border.color: stepNameField.activeFocus ? Theme.navySoft : Theme.line
                }
            }
            Text {
                objectName: "stepNameHint"
                Layout.fillWidth: true
                visible: text !== ""
                text: editor.stepNameHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.red
            }
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            VeltoButton {
                objectName: "renameCancel"
                text: qsTr("Cancel")
                flat: true
                Layout.bottomMargin: 14
                onClicked: renameStepDialog.reject()
                contentItem: Text {
                    text: parent.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.navySoft
                }
            }
            VeltoButton {
                objectName: "renameSave"
                text: qsTr("Save")
                flat: true
                Layout.rightMargin: 14
                Layout.bottomMargin: 14
                onClicked: renameStepDialog.accept()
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

    Dialog {
        id: deleteDialog
        objectName: "deleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Delete this to-do?")
        footer: DialogButtonBox {
            VeltoButton {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            VeltoButton {
                text: qsTr("Delete")
                palette.buttonText: Theme.red
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    deleteDialog.close()
                    editor.deleteNow()
                }
            }
        }
    }
}
