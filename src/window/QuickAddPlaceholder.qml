import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// A plain quick-add sheet: a title and when, over the quick-add rules (AddTaskSheetModel), opened
// on Today with the shown list preset. Stands in for the full sheet until it is part of the build.
ModalSheet {
    id: sheet
    property MainWindowModel windowModel
    property QtObject model: null

    title: qsTr("New to-do")
    width: 460

    // Each opening builds a fresh form over a fresh model.
    onAboutToShow: {
        form.active = false
        model = windowModel.newAddTaskSheet()
        form.active = true
    }
    onClosed: {
        form.active = false
        model = null
    }

    Connections {
        target: sheet.model
        ignoreUnknownSignals: true
        function onFinished() { sheet.close() }
    }

    contentItem: Loader {
        id: form
        active: false
        sourceComponent: ColumnLayout {
            readonly property QtObject model: sheet.model
            spacing: 14
            Component.onCompleted: titleField.forceActiveFocus()

            TextField {
                id: titleField
                objectName: "quickAddTitle"
                Layout.fillWidth: true
                placeholderText: qsTr("What do you need to do?")
                onTextEdited: model.title = text
                onAccepted: if (model.canAdd) model.save()
            }

            Label {
                Layout.fillWidth: true
                visible: model.detectedText.length > 0
                text: model.detectedText
                color: theme.goldDark
                font.pixelSize: 12
            }

            RowLayout {
                spacing: 6
                Repeater {
                    model: sheet.model.whenLabels
                    delegate: Button {
                        required property int index
                        required property string modelData
                        text: modelData
                        checkable: true
                        checked: sheet.model.when === index
                        onClicked: sheet.model.chooseWhen(index)
                        font.pixelSize: 12
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                visible: model.problem.length > 0
                text: model.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: theme.red
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "quickAddSave"
                    text: qsTr("Add")
                    highlighted: true
                    enabled: model.canAdd
                    onClicked: model.save()
                }
            }
        }
    }
}
