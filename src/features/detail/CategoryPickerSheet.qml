import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The category picker of one to-do: switch categories on and off, add one, rename or delete one.
Popup {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    property TodoStore store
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
    onAboutToShow: picker.reset()

    // A drag released on a category row, handed on by the sheet, which outlives the row (a
    // change of the store makes the rows afresh).
    function rowReleased(categoryID: string, distance: real, speed: real, width: real, buttonsWidth: real) {
        picker.swipeReleased(categoryID, distance, speed, width, buttonsWidth)
    }

    // The context menu of a category row: "Rename" and "Delete".
    function openMenu(row, x, y) {
        rowMenu.categoryID = row.category.id
        rowMenu.popup(row, x, y)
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
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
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
                // One row per place, reading its category by index: a change of the store (a
                // switch, a rename) keeps the rows, with their focus and shown buttons; only a
                // change of the count makes them afresh.
                Repeater {
                    model: picker.categories.length
                    delegate: SwipeRow {
                        id: categoryRow
                        required property int index
                        readonly property var category: picker.categories[index] || ({})
                        objectName: "categoryRow"
                        Layout.fillWidth: true
                        focusPolicy: Qt.StrongFocus
                        // Drawn inside the row: the list clips at the row's edges.
                        FocusRing { shown: categoryRow.visualFocus; radius: 6; outset: 0 }
                        Accessible.name: category.name
                        background: Rectangle { color: Theme.paper }
                        onClicked: picker.tap(category.id)
                        // A NumberAnimation lands on its target in the step it ends. The style's
                        // SmoothedAnimation creeps up to 0, and a press on the row while the
                        // position is all but 0 and the swipe not yet done recurses in Qt 6.4
                        // until the stack overflows.
                        swipe.transition: Transition {
                            NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                        }

                        // Whether the buttons show is the model's; the control follows it once
                        // its own handling of the release is done.
                        readonly property bool buttonsShown: picker.shownID === category.id
                        readonly property real buttonsWidth: picker.swipeActions.length * 80
                        function follow() {
                            if (categoryRow.buttonsShown)
                                categoryRow.swipe.open(SwipeDelegate.Right)
                            else if (categoryRow.swipe.position !== 0)
                                categoryRow.swipe.close()
                        }
                        Component.onCompleted: follow()
                        // Asked to open or close in the turn of its own release, the control can
                        // stay where it is for good (Qt 6.4): the row follows the model once the
                        // control's own transition is over.
                        Connections {
                            target: picker
                            function onShownChanged() { settle.restart() }
                        }
                        Timer {
                            id: settle
                            interval: 200
                            onTriggered: categoryRow.follow()
                        }

                        // How far and how fast the pointer went since the press, followed
                        // without taking it from the row: the control's own position stops at
                        // its buttons' width.
                        property real dragX: 0
                        property real dragSpeed: 0
                        PointHandler {
                            acceptedButtons: Qt.LeftButton
                            onPointChanged: {
                                if (!active)
                                    return
                                categoryRow.dragX = point.position.x - point.pressPosition.x
                                categoryRow.dragSpeed = point.velocity.x
                            }
                            onActiveChanged: {
                                if (active) {
                                    categoryRow.dragX = 0
                                    categoryRow.dragSpeed = 0
                                    return
                                }
                                // Told once the control has handled the release itself: a
                                // full swipe deletes the category, and with it this row.
                                Qt.callLater(sheet.rowReleased, categoryRow.category.id, categoryRow.dragX,
                                             categoryRow.dragSpeed, categoryRow.width, categoryRow.buttonsWidth)
                            }
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: (eventPoint) => sheet.openMenu(categoryRow, eventPoint.position.x,
                                                                    eventPoint.position.y)
                        }
                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Menu ||
                                    (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                                sheet.openMenu(categoryRow, 24, categoryRow.height)
                                event.accepted = true
                            }
                        }

                        // The control slides its content aside by the buttons' width, which took
                        // the name out of sight at the left edge: the row's parts keep their
                        // place and make room for the buttons instead, the name cut short.
                        contentItem: Item {
                            implicitHeight: rowParts.implicitHeight
                            RowLayout {
                                id: rowParts
                                readonly property real shift: -categoryRow.swipe.position * categoryRow.buttonsWidth
                                x: shift
                                width: Math.max(0, parent.width - shift)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                Rectangle {
                                    width: 14
                                    height: 14
                                    radius: 7
                                    color: categoryRow.category.color ? categoryRow.category.color : Theme.gold
                                }
                                Label {
                                    objectName: "categoryName"
                                    Layout.fillWidth: true
                                    text: categoryRow.category.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.navy
                                }
                                EditorIcon {
                                    visible: categoryRow.category.checked
                                    symbol: "checkmark"
                                    tint: Theme.red
                                    size: 14
                                }
                            }
                        }
                        swipe.right: Row {
                            anchors.right: parent.right
                            height: categoryRow.height
                            Repeater {
                                model: picker.swipeActions
                                delegate: Rectangle {
                                    id: swipeButton
                                    required property var modelData
                                    objectName: "swipe-" + modelData.id
                                    width: 80
                                    height: parent ? parent.height : 0
                                    // Darkened where white would not read on it.
                                    color: Theme.readable(Theme[swipeButton.modelData.tint], "white")
                                    Accessible.role: Accessible.Button
                                    Accessible.name: swipeButton.modelData.text
                                    Accessible.onPressAction: picker.runAction(categoryRow.category.id, swipeButton.modelData.id)
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 5
                                        SymbolImage {
                                            anchors.verticalCenter: parent.verticalCenter
                                            symbol: swipeButton.modelData.icon
                                            color: "white"
                                            size: 13
                                        }
                                        Label {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: swipeButton.modelData.text
                                            textFormat: Text.PlainText
                                            color: "white"
                                        }
                                    }
                                    // The control hands clicks on its shown buttons to these
                                    // attached handlers.
                                    SwipeDelegate.onClicked: picker.runAction(categoryRow.category.id,
                                                                              swipeButton.modelData.id)
                                }
                            }
                        }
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
                            delegate: VeltoAbstractButton {
                                id: swatch
                                FocusRing { shown: swatch.visualFocus; radius: 6 }
                                required property var modelData
                                width: 28
                                height: 28
                                Accessible.name: modelData.name || modelData.color
                                onClicked: picker.newColor = modelData.color
                                Accessible.checkable: true
                                Accessible.checked: swatch.modelData.selected === true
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
                VeltoButton {
                    FocusRing { shown: parent.visualFocus; radius: 6 }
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

    EntryMenu {
        id: rowMenu
        objectName: "categoryMenu"
        property string categoryID
        entries: picker.menuEntries()
        onChosen: (entryId, arg) => picker.runAction(rowMenu.categoryID, entryId)
    }

    Dialog {
        id: renameDialog
        objectName: "renameCategoryDialog"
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
            VeltoButton {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            VeltoButton {
                text: qsTr("Save")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: picker.saveRename()
    }
}
