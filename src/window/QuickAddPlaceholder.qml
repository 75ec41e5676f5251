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

    onAboutToShow: {
        model = windowModel.newAddTaskSheet()
        titleField.text = ""
        titleField.forceActiveFocus()
    }
    onClosed: model = null

    Connections {
        target: sheet.model
        ignoreUnknownSignals: true
        function onFinished() { sheet.close() }
    }

    contentItem: ColumnLayout {
        spacing: 14

        TextField {
            id: titleField
            objectName: "quickAddTitle"
            Layout.fillWidth: true
            placeholderText: qsTr("What do you need to do?")
            onTextEdited: if (sheet.model) sheet.model.title = text
            onAccepted: if (sheet.model && sheet.model.canAdd) sheet.model.save()
        }

        Label {
            Layout.fillWidth: true
            visible: !!(sheet.model && sheet.model.detectedText.length > 0)
            text: sheet.model ? sheet.model.detectedText : ""
            color: theme.goldDark
            font.pixelSize: 12
        }

        RowLayout {
            spacing: 6
            Repeater {
                model: sheet.model ? sheet.model.whenLabels : []
                delegate: Button {
                    required property int index
                    required property string modelData
                    text: modelData
                    checkable: true
                    checked: !!(sheet.model && sheet.model.when === index)
                    onClicked: sheet.model.chooseWhen(index)
                    font.pixelSize: 12
                }
            }
        }

        Label {
            Layout.fillWidth: true
            visible: !!(sheet.model && sheet.model.problem.length > 0)
            text: sheet.model ? sheet.model.problem : ""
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
                enabled: !!(sheet.model && sheet.model.canAdd)
                onClicked: sheet.model.save()
            }
        }
    }
}
