import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The title row (done control, title, star), the steps and the add-step field.
EditorSection {
    id: section
    required property TaskEditorModel editor
    signal renameStep()

    function focusAddStep() {
        addStepField.forceActiveFocus()
    }
    function focusTitle() {
        titleField.area.forceActiveFocus(Qt.TabFocusReason)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        EditorCheckCircle {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 10
            done: section.editor.completed
            urgent: section.editor.important
            filling: section.editor.completing
            onClicked: done ? section.editor.reopen() : section.editor.tapCheckCircle()
        }
        EditorTextArea {
            id: titleField
            objectName: "titleField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            minLines: 1
            maxLines: 5
            placeholderText: qsTr("To-do")
            textFont.pixelSize: 20
            textFont.weight: Font.DemiBold
            textColor: Theme.navy
            text: section.editor.title
            readOnly: !section.editor.titleEditable
            // A title is one paragraph: Return saves it.
            oneParagraph: true
            onSubmitted: section.editor.commitText()
            onTextEdited: section.editor.title = text
            onFocusMoved: section.editor.focusChanged()
            Accessible.name: qsTr("To-do")
        }
        EditorStar {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            on: section.editor.important
            onClicked: section.editor.toggleImportant()
        }
    }

    Text {
        objectName: "titleHint"
        Layout.fillWidth: true
        Layout.leftMargin: 34
        visible: text !== ""
        text: section.editor.titleHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.red
    }

    Repeater {
        model: section.editor.steps
        delegate: SwipeRow {
            id: stepRow
            objectName: "stepRow"
            required property var modelData
            Layout.fillWidth: true
            padding: 0
            leftPadding: 8
            background: Rectangle { color: Theme.paper }
            // Its circle and its options button take the keys; the row itself does nothing.
            focusPolicy: Qt.NoFocus
            contentItem: RowLayout {
                spacing: 10
                VeltoAbstractButton {
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: stepRow.modelData.done ? qsTr("Mark step as not done") : qsTr("Mark step as done")
                    contentItem: Item {
                        EditorIcon {
                            anchors.centerIn: parent
                            symbol: stepRow.modelData.done ? "checkmark.circle.fill" : "circle"
                            tint: stepRow.modelData.done ? Theme.green : Theme.gold
                            size: 20
                        }
                    }
                    background: null
                    onClicked: section.editor.toggleStep(stepRow.modelData.id)
                    FocusRing { shown: parent.visualFocus; radius: 12 }
                }
                Label {
                    Layout.fillWidth: true
                    text: stepRow.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.strikeout: stepRow.modelData.done
                    color: stepRow.modelData.done ? Theme.navySoft : Theme.navy
                }
                VeltoToolButton {
                    objectName: "stepOptions"
                    implicitWidth: 32
                    implicitHeight: 28
                    Accessible.name: qsTr("Step options")
                    contentItem: Item {
                        EditorIcon {
                            anchors.centerIn: parent
                            symbol: "ellipsis"
                            tint: Theme.navySoft
                            size: 16
                        }
                    }
                    background: null
                    onClicked: stepMenu.open()
                    FocusRing { shown: parent.visualFocus; radius: 6 }
                    EditorRowMenu {
                        id: stepMenu
                        objectName: "stepMenu"
                        title: qsTr("Step options")
                        y: parent.height
                        entries: [
                            { key: "rename", text: qsTr("Rename"), icon: "pencil", checked: false },
                            { key: "promote", text: qsTr("Make it a to-do"), icon: "arrow.up.right.square", checked: false },
                            { key: "delete", text: qsTr("Delete step"), icon: "trash", checked: false }
                        ]
                        onChosen: key => {
                            if (key === "rename") {
                                section.editor.startRenameStep(stepRow.modelData.id)
                                section.renameStep()
                            } else if (key === "promote") {
                                section.editor.promoteStep(stepRow.modelData.id)
                            } else {
                                section.editor.deleteStep(stepRow.modelData.id)
                            }
                        }
                    }
                }
            }
            swipe.right: Rectangle {
                height: stepRow.height
                width: 88
                anchors.right: parent.right
                color: Theme.redFill
                Label {
                    anchors.centerIn: parent
                    text: qsTr("Delete")
                    color: "white"
                }
                TapHandler {
                    onTapped: section.editor.deleteStep(stepRow.modelData.id)
                }
            }
            // A drag only shows the Delete button: the control reports a swipe as completed as
            // soon as the button is fully shown (a short mouse drag), so deleting there lost
            // steps and files to a drag. The button deletes.
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        spacing: 10
        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            EditorIcon {
                anchors.centerIn: parent
                symbol: "plus"
                tint: Theme.red
                size: 16
            }
        }
        TextField {
            id: addStepField
            objectName: "addStepField"
            Layout.fillWidth: true
            placeholderText: section.editor.addStepPlaceholder
            Accessible.name: section.editor.addStepPlaceholder
            background: null
            leftPadding: 0
            color: Theme.navy
            text: section.editor.newStep
            onTextChanged: section.editor.newStep = text
            onActiveFocusChanged: section.editor.focusChanged()
            onAccepted: section.editor.addStep()
            FocusRing { shown: addStepField.activeFocus; radius: 6 }
        }
    }

    Text {
        objectName: "newStepHint"
        Layout.fillWidth: true
        Layout.leftMargin: 40
        visible: text !== ""
        text: section.editor.newStepHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.red
    }
}
