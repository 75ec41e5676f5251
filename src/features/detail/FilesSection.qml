import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Velto

// The files attached to the to-do: open one (images and text in the preview, other data files in
// the desktop's viewer), swipe one away, attach a file or a photo.
EditorSection {
    id: section
    property TodoStore store
    property string taskID

    FilesSectionModel {
        id: files
        store: section.store
        taskID: section.taskID
    }
    Component.onCompleted: files.appear()

    Repeater {
        model: files.files
        delegate: SwipeRow {
            id: fileRow
            objectName: "fileRow"
            required property var modelData
            Layout.fillWidth: true
            padding: 0
            topPadding: 6
            bottomPadding: 6
            background: Rectangle { color: Theme.paper }
            onClicked: files.open(fileRow.modelData.id)
            // Return or Space opens the file; Delete does what the swipe's button does.
            Keys.onDeletePressed: files.remove(fileRow.modelData.id)
            FocusRing { shown: fileRow.visualFocus; radius: 6 }
            contentItem: RowLayout {
                spacing: 12
                Item {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 18
                    EditorIcon {
                        anchors.centerIn: parent
                        symbol: fileRow.modelData.icon
                        tint: Theme.goldDark
                        size: 16
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: fileRow.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: Theme.navy
                    }
                    Label {
                        text: fileRow.modelData.sizeText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: Theme.navySoft
                    }
                }
                BusyIndicator {
                    visible: fileRow.modelData.opening
                    running: visible
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Accessible.name: qsTr("Opening")
                }
            }
            swipe.right: Rectangle {
                height: fileRow.height
                width: 88
                anchors.right: parent.right
                color: Theme.redFill
                Label {
                    anchors.centerIn: parent
                    text: qsTr("Delete")
                    color: "white"
                }
                TapHandler {
                    onTapped: files.remove(fileRow.modelData.id)
                }
            }
            // A drag only shows the Delete button: the control reports a swipe as completed as
            // soon as the button is fully shown (a short mouse drag), so deleting there lost
            // steps and files to a drag. The button deletes.
        }
    }

    // The add row: a menu with the two sources; closed while an upload runs.
    Item {
        id: addRow
        objectName: "addFileRow"
        Layout.fillWidth: true
        implicitHeight: 36
        enabled: !files.busy
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Add file")
        Accessible.onPressAction: if (enabled) addMenu.open()
        activeFocusOnTab: true
        PressKeys.onPressed: addMenu.open()
        FocusRing { shown: parent.activeFocus; radius: 8 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: addMenu.open()
        }
        RowLayout {
            anchors.fill: parent
            spacing: 12
            Item {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 18
                EditorIcon {
                    anchors.centerIn: parent
                    symbol: "paperclip"
                    tint: Theme.navySoft
                    size: 16
                }
            }
            Label {
                text: qsTr("Add file")
                color: Theme.navySoft
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                visible: files.busy
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Accessible.name: qsTr("Uploading")
            }
        }
        EditorRowMenu {
            id: addMenu
            title: qsTr("Add file")
            y: addRow.height
            entries: [
                { key: "files", text: qsTr("From Files"), icon: "folder", checked: false },
                { key: "photos", text: qsTr("From Photos"), icon: "photo", checked: false }
            ]
            onChosen: key => key === "files" ? fileDialog.open() : photoDialog.open()
        }
    }

    Label {
        objectName: "filesProblem"
        visible: files.problem.length > 0
        Layout.fillWidth: true
        text: files.problem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: Theme.red
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Add file")
        fileMode: FileDialog.OpenFile
        onAccepted: files.addFile(selectedFile)
    }
    FileDialog {
        id: photoDialog
        title: qsTr("Add photo")
        fileMode: FileDialog.OpenFile
        nameFilters: files.photoFilters
        onAccepted: files.addPhoto(selectedFile)
    }

    Connections {
        target: files
        function onPreviewChanged() {
            if (files.previewKind.length > 0)
                preview.open()
        }
    }

    // The in-app preview of an image or a text file.
    Popup {
        id: preview
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: parent ? Math.min(parent.width - 40, 720) : 480
        height: parent ? Math.min(parent.height - 40, 640) : 480
        onClosed: files.closePreview()
        background: Rectangle {
            color: Theme.paper
            radius: 10
        }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: files.previewName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.weight: Font.DemiBold
                    color: Theme.navy
                }
                VeltoButton {
                    text: qsTr("Done")
                    onClicked: preview.close()
                }
            }
            Image {
                visible: files.previewKind === "image"
                Layout.fillWidth: true
                Layout.fillHeight: true
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: files.previewKind === "image" ? files.previewUrl : ""
            }
            ScrollView {
                visible: files.previewKind === "text"
                Layout.fillWidth: true
                Layout.fillHeight: true
                TextArea {
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: files.previewText
                    selectByMouse: true
                }
            }
        }
    }
}
