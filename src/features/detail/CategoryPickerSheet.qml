import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The category picker of one to-do: switch categories on and off, add one, rename or delete one.
Popup {
    id: sheet
    property QtObject store
    property string taskID

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: parent ? Math.min(parent.width - 24, 480) : 480
    height: parent ? Math.min(parent.height - 24, 560) : 560
    padding: 16
    background: Rectangle {
        color: Theme.cream
        radius: 12
    }
    // The sheet starts afresh every time it opens.
    onAboutToShow: {
        picker.newName = ""
        picker.newColor = "#3B6FB6"
        picker.cancelRename()
    }

    CategoryPickerModel {
        id: picker
        store: sheet.store
        taskID: sheet.taskID
    }

    contentItem: ColumnLayout {
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Categories")
                font.weight: Font.DemiBold
                color: Theme.navy
            }
            Button {
                text: qsTr("Done")
                flat: true
                font.weight: Font.DemiBold
                palette.windowText: Theme.red
                onClicked: sheet.close()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 2
                Repeater {
                    model: picker.categories
                    delegate: SwipeDelegate {
                        id: categoryRow
                        required property var modelData
                        Layout.fillWidth: true
                        background: Rectangle { color: Theme.paper }
                        onClicked: picker.toggle(modelData.id)
                        contentItem: RowLayout {
                            spacing: 12
                            Rectangle {
                                width: 14
                                height: 14
                                radius: 7
                                color: categoryRow.modelData.color ? categoryRow.modelData.color : Theme.gold
                            }
                            Label {
                                Layout.fillWidth: true
                                text: categoryRow.modelData.name
                                textFormat: Text.PlainText
                                color: Theme.navy
                            }
                            EditorIcon {
                                visible: categoryRow.modelData.checked
                                symbol: "checkmark"
                                tint: Theme.red
                                size: 14
                            }
                        }
                        swipe.right: Row {
                            anchors.right: parent.right
                            height: categoryRow.height
                            Rectangle {
                                width: 80
                                height: parent.height
                                color: Theme.red
                                Label {
                                    anchors.centerIn: parent
                                    text: qsTr("Delete")
                                    color: "white"
                                }
                                TapHandler {
                                    onTapped: picker.remove(categoryRow.modelData.id)
                                }
                            }
                            Rectangle {
                                width: 80
                                height: parent.height
                                color: Theme.navySoft
                                Label {
                                    anchors.centerIn: parent
                                    text: qsTr("Rename")
                                    color: "white"
                                }
                                TapHandler {
                                    onTapped: {
                                        categoryRow.swipe.close()
                                        picker.startRename(categoryRow.modelData.id)
                                    }
                                }
                            }
                        }
                        swipe.onCompleted: picker.remove(categoryRow.modelData.id)
                    }
                }
                Label {
                    visible: picker.showsFooter
                    Layout.fillWidth: true
                    text: qsTr("Swipe a category to rename or delete it.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: Theme.navySoft
                }

                Label {
                    Layout.topMargin: 12
                    text: qsTr("New category")
                    font.pixelSize: 11
                    color: Theme.navySoft
                }
                TextField {
                    objectName: "newCategoryName"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Name")
                    Accessible.name: qsTr("Name")
                    text: picker.newName
                    onTextChanged: picker.newName = text
                }
                Flickable {
                    Layout.fillWidth: true
                    implicitHeight: 36
                    contentWidth: swatchRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: swatchRow
                        y: 4
                        spacing: 10
                        Repeater {
                            model: picker.swatches
                            delegate: AbstractButton {
                                id: swatch
                                required property var modelData
                                width: 28
                                height: 28
                                Accessible.name: modelData.color
                                onClicked: picker.newColor = modelData.color
                                background: Rectangle {
                                    radius: 14
                                    color: swatch.modelData.color
                                    border.width: swatch.modelData.selected ? 2.5 : 0
                                    border.color: Theme.navy
                                }
                            }
                        }
                    }
                }
                Button {
                    objectName: "addCategory"
                    text: qsTr("Add category")
                    enabled: picker.canAdd
                    palette.windowText: Theme.red
                    flat: true
                    onClicked: picker.add()
                }
            }
        }
    }

    Connections {
        target: picker
        function onEditingChanged() {
            if (picker.editingID.length > 0 && !renameDialog.visible)
                renameDialog.open()
        }
    }

    Dialog {
        id: renameDialog
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Rename category")
        onRejected: picker.cancelRename()
        onClosed: picker.cancelRename()
        TextField {
            width: 260
            placeholderText: qsTr("Name")
            Accessible.name: qsTr("Name")
            text: picker.editName
            onTextChanged: picker.editName = text
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                text: qsTr("Save")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: picker.saveRename()
    }
}
