import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The list editor: "New list" or "Edit list" with the name (a leading emoji becomes the list's
// icon), the colour, the background (when the service offers backgrounds) and the group. All rules
// live in its ListEditorSheetModel; the sheet lays out and binds.
//
// The opener sets `listId` (empty for a new list) and `group` before open(); every opening starts
// from those. A new list is announced with `created` after the sheet closed.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }

    // The TodoStore.
    property TodoStore store
    // The list to edit, or empty for a new list; the group the group field starts with.
    property string listId
    property string group

    signal created(string listId)

    readonly property alias model: editor

    title: editor.title
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 480
    height: Math.max(Math.min(560, Overlay.overlay ? Overlay.overlay.height - 40 : 560), 320)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: editor.open(sheet.listId, sheet.group)
    onOpened: if (editor.focusName) nameField.forceActiveFocus()

    ListEditorSheetModel {
        id: editor
        store: sheet.store
        onFinished: sheet.close()
        onCreated: (listId) => sheet.created(listId)
    }

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.width: 1
        border.color: Theme.line
    }

    // A text button of the toolbar.
    component BarButton: Item {
        id: barButton
        property string text
        property color tint
        property bool strong: false
        signal clicked()
        width: label.implicitWidth + 16
        height: 32
        opacity: barButton.enabled ? 1 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: barButton.text
        Accessible.onPressAction: barButton.clicked()
        Text {
            id: label
            anchors.centerIn: parent
            text: barButton.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: barButton.strong ? Font.DemiBold : Font.Normal
            color: barButton.tint
        }
        activeFocusOnTab: true
        PressKeys.onPressed: barButton.clicked()
        FocusRing { shown: parent.activeFocus; radius: 8 }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: barButton.clicked()
        }
    }

    // A section of the form: its caption, its content and an optional footer.
    component FormSection: ColumnLayout {
        id: section
        property string caption
        property string footer
        default property alias content: box.data
        Layout.fillWidth: true
        spacing: 6
        SectionTitle {
            Layout.fillWidth: true
            visible: section.caption !== ""
            text: section.caption
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: box.implicitHeight + 20
            radius: 10
            color: Theme.paper
            ColumnLayout {
                id: box
                anchors {
                    left: parent.left
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                    leftMargin: 12
                    rightMargin: 12
                }
                spacing: 8
            }
        }
        Text {
            Layout.fillWidth: true
            visible: section.footer !== ""
            text: section.footer
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: Theme.navySoft
        }
    }

    // Why a field did not take a change, or cannot be edited; takes no room while empty.
    component ProblemLine: RowLayout {
        id: problemLine
        property string text
        Layout.fillWidth: true
        visible: problemLine.text !== ""
        spacing: 6
        SymbolImage {
            symbol: "exclamationmark.circle"
            color: Theme.red
            size: 12
        }
        Text {
            Layout.fillWidth: true
            text: problemLine.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.red
        }
    }

    // A plain single-line field of the form. A read-only one (a text too long to edit here) shows
    // the start of its text, not the end a new text puts the cursor at.
    component FormField: TextField {
        id: formField
        Layout.fillWidth: true
        onTextChanged: if (formField.readOnly) formField.cursorPosition = 0
        onReadOnlyChanged: if (formField.readOnly) formField.cursorPosition = 0
        font.pixelSize: 14
        color: Theme.navy
        placeholderTextColor: Theme.navySoft
        selectByMouse: true
        background: Item {}
        leftPadding: 0
        rightPadding: 0
        Accessible.name: placeholderText
    }

    header: Item {
        implicitHeight: 48

        BarButton {
            anchors {
                left: parent.left
                leftMargin: 10
                verticalCenter: parent.verticalCenter
            }
            text: qsTr("Cancel")
            tint: Theme.navySoft
            onClicked: sheet.close()
        }
        Text {
            anchors.centerIn: parent
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        BarButton {
            anchors {
                right: parent.right
                rightMargin: 10
                verticalCenter: parent.verticalCenter
            }
            text: qsTr("Save")
            tint: Theme.red
            strong: true
            enabled: editor.canSave
            onClicked: editor.save()
        }
    }

    contentItem: Flickable {
        id: form
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: form.width - 32
            spacing: 16

            FormSection {
                footer: qsTr("Start the name with an emoji to use it as the list's icon.")
                FormField {
                    id: nameField
                    objectName: "listNameField"
                    placeholderText: qsTr("List name")
                    // A name the model does not take (too long) goes back to the one it kept: the
                    // model announces its fields again.
                    text: editor.name
                    readOnly: editor.nameLocked
                    // A paste beyond is cut before it is laid out; the model refuses what was cut.
                    maximumLength: editor.fieldLength
                    onTextEdited: editor.name = text
                    onAccepted: editor.save()
                }
                ProblemLine {
                    objectName: "listNameProblem"
                    text: editor.problem
                }
            }

            FormSection {
                caption: qsTr("Colour")
                GridLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    columns: 5
                    rowSpacing: 14
                    Repeater {
                        model: editor.swatches
                        delegate: Item {
                            id: swatch
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.minimumWidth: 10
                            implicitHeight: 34
                            Accessible.role: Accessible.Button
                            Accessible.name: swatch.modelData.name || swatch.modelData.text
                            Accessible.checkable: true
                            Accessible.checked: swatch.modelData.selected === true
                            Accessible.onPressAction: editor.color = swatch.modelData.text
                            Rectangle {
                                anchors.centerIn: parent
                                width: 34
                                height: 34
                                radius: 17
                                color: swatch.modelData.colorText
                                SymbolImage {
                                    anchors.centerIn: parent
                                    symbol: "checkmark"
                                    color: "white"
                                    size: 12
                                    visible: swatch.modelData.selected
                                }
                            }
                            activeFocusOnTab: true
                            PressKeys.onPressed: editor.color = swatch.modelData.text
                            FocusRing { shown: parent.activeFocus; radius: 8 }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: editor.color = swatch.modelData.text
                            }
                        }
                    }
                }
            }

            FormSection {
                visible: editor.showsBackground
                caption: qsTr("Background")
                Flickable {
                    Layout.fillWidth: true
                    implicitHeight: backdrops.implicitHeight + 8
                    contentWidth: backdrops.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: backdrops
                        y: 4
                        spacing: 10
                        Repeater {
                            model: editor.backdrops
                            delegate: Rectangle {
                                id: backdrop
                                required property var modelData
                                readonly property bool none: backdrop.modelData.raw === ""
                                width: 52
                                height: 72
                                radius: 10
                                color: Theme.cream
                                gradient: backdrop.none ? null : stops
                                border.width: backdrop.modelData.selected ? 2.5 : 1
                                border.color: backdrop.modelData.selected ? Theme.red : Theme.line
                                Accessible.role: Accessible.Button
                                Accessible.name: backdrop.modelData.label
                                Accessible.checkable: true
                                Accessible.checked: backdrop.modelData.selected === true
                                Accessible.onPressAction: editor.backdrop = backdrop.modelData.raw
                                Gradient {
                                    id: stops
                                    GradientStop { position: 0.0; color: backdrop.none ? "transparent" : backdrop.modelData.colors[0] }
                                    GradientStop { position: 0.5; color: backdrop.none ? "transparent" : backdrop.modelData.colors[1] }
                                    GradientStop { position: 1.0; color: backdrop.none ? "transparent" : backdrop.modelData.colors[2] }
                                }
                                SymbolImage {
                                    anchors.centerIn: parent
                                    visible: backdrop.none
                                    symbol: "nosign"
                                    color: Theme.navySoft
                                    size: 16
                                }
                                activeFocusOnTab: true
                                PressKeys.onPressed: editor.backdrop = backdrop.modelData.raw
                                FocusRing { shown: parent.activeFocus; radius: 8 }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: editor.backdrop = backdrop.modelData.raw
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                caption: qsTr("Group")
                footer: qsTr("Lists with the same group name are shown together.")
                FormField {
                    objectName: "groupField"
                    placeholderText: qsTr("None")
                    // As the name: a group the model does not take goes back to the one it kept.
                    text: editor.group
                    readOnly: editor.groupLocked
                    maximumLength: editor.fieldLength
                    onTextEdited: editor.group = text
                    // Return saves from either field, as from the name.
                    onAccepted: editor.save()
                    Accessible.name: qsTr("Group")
                }
                ProblemLine {
                    objectName: "groupProblem"
                    text: editor.groupProblem
                }
                Flickable {
                    Layout.fillWidth: true
                    visible: editor.groupChips.length > 0
                    implicitHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: chips
                        spacing: 8
                        Repeater {
                            model: editor.groupChips
                            delegate: Rectangle {
                                id: chip
                                required property var modelData
                                readonly property color tint: chip.modelData.selected ? Theme.red : Theme.navySoft
                                width: chipText.width + 20
                                height: chipText.implicitHeight + 10
                                radius: 6
                                color: Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.12)
                                border.width: 1
                                border.color: Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.5)
                                Accessible.role: Accessible.Button
                                Accessible.name: chip.modelData.name
                                Accessible.checkable: true
                                Accessible.checked: chip.modelData.selected === true
                                Accessible.onPressAction: editor.chooseGroup(chip.modelData.value)
                                // A long name ends in "…" short of the row's width.
                                TextMetrics {
                                    id: chipMetrics
                                    font: chipText.font
                                    text: chip.modelData.name
                                }
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    width: Math.min(Math.ceil(chipMetrics.advanceWidth), Math.max(form.width - 80, 60))
                                    text: chip.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: chip.tint
                                }
                                activeFocusOnTab: true
                                // The whole group: a long one is shown bounded but sent as it is.
                                PressKeys.onPressed: editor.chooseGroup(chip.modelData.value)
                                FocusRing { shown: parent.activeFocus; radius: 8 }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: editor.chooseGroup(chip.modelData.value)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
