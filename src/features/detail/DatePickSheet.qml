import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The date pick sheet: a date and time for the to-do's reminder or due date, with "Set", the
// remove button when the to-do has that date, and "Cancel".
Popup {
    id: sheet
    SheetFocus { sheet: sheet }
    property TaskEditorModel editor

    // Opens the sheet for "reminder" or "deadline".
    // Untyped parameters: also called by name from C++ with QVariant arguments.
    function openFor(field) {
        sheetModel.field = field
        sheetModel.start()
        open()
    }

    // A screen reader meets the popup's own item, named here by the sheet's heading.
    Binding {
        target: sheet.contentItem ? sheet.contentItem.parent.Accessible : null
        property: "name"
        value: sheetModel.title
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Takes the keyboard while open, so Escape closes it as it does every sheet.
    focus: true
    width: parent ? Math.min(parent.width - 24, 540) : 540
    // As tall as what it holds, within the window.
    height: parent ? Math.min(parent.height - 24, implicitHeight) : implicitHeight
    padding: 16
    background: Rectangle {
        color: Theme.cream
        radius: 12
    }

    DatePickSheetModel {
        id: sheetModel
        editor: sheet.editor
        onFinished: sheet.close()
    }

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
                text: qsTr("Cancel")
                flat: true
                palette.windowText: Theme.navySoft
                onClicked: sheet.close()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheetModel.title
                font.weight: Font.DemiBold
                color: Theme.navy
            }
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
                objectName: "setButton"
                text: qsTr("Set")
                flat: true
                font.weight: Font.DemiBold
                palette.windowText: Theme.red
                onClicked: sheetModel.set()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: pickerView.implicitHeight + 24
            radius: 10
            color: Theme.paper
            DateTimePicker {
                id: pickerView
                anchors.fill: parent
                anchors.margins: 12
                model: sheetModel.picker
            }
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            visible: sheetModel.showsRemove
            Layout.fillWidth: true
            flat: true
            text: sheetModel.removeText
            icon.source: "qrc:/icons/xmark.circle.svg"
            icon.color: Theme.red
            icon.width: 16
            icon.height: 16
            palette.windowText: Theme.red
            onClicked: sheetModel.remove()
        }
    }
}
