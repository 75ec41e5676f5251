import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The custom repeat sheet: every N days, weeks, months or years and, for weeks, the weekdays.
Popup {
    id: sheet
    SheetFocus { sheet: sheet }
    property TaskEditorModel editor

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Takes the keyboard while open, so Escape closes it as it does every sheet.
    focus: true
    width: parent ? Math.min(parent.width - 24, 460) : 460
    height: parent ? Math.min(parent.height - 24, 460) : 460
    padding: 16
    background: Rectangle {
        color: Theme.cream
        radius: 12
    }
    onAboutToShow: sheetModel.start()

    RepeatCustomSheetModel {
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
                text: qsTr("Repeat")
                font.weight: Font.DemiBold
                color: Theme.navy
            }
            VeltoButton {
                FocusRing { shown: parent.visualFocus; radius: 6 }
                text: qsTr("Set")
                flat: true
                font.weight: Font.DemiBold
                palette.windowText: Theme.red
                onClicked: sheetModel.set()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: countColumn.implicitHeight + 24
            radius: 10
            color: Theme.paper
            ColumnLayout {
                id: countColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: sheetModel.everyLabel
                        color: Theme.navy
                    }
                    SpinBox {
                        from: 1
                        to: 99
                        value: sheetModel.every
                        onValueModified: sheetModel.every = value
                        Accessible.name: sheetModel.everyLabel
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Accessible.name: qsTr("Unit")
                    Repeater {
                        model: sheetModel.unitLabels
                        delegate: VeltoButton {
                            required property string modelData
                            required property int index
                            Layout.fillWidth: true
                            text: modelData
                            checkable: true
                            checked: sheetModel.unit === index
                            onClicked: sheetModel.unit = index
                        }
                    }
                }
            }
        }
        Label {
            visible: sheetModel.showsDays
            text: qsTr("On")
            font.pixelSize: 11
            color: Theme.navySoft
        }
        Rectangle {
            visible: sheetModel.showsDays
            Layout.fillWidth: true
            implicitHeight: 62
            radius: 10
            color: Theme.paper
            Row {
                id: dayRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                Repeater {
                    model: sheetModel.days
                    delegate: VeltoAbstractButton {
                        id: dayButton
                        FocusRing { shown: dayButton.visualFocus; radius: 6 }
                        required property var modelData
                        objectName: "dayButton"
                        // Equal cells whatever the day's letters: the row's width shared evenly.
                        width: (dayRow.width - 6 * dayRow.spacing) / 7
                        height: 38
                        Accessible.name: modelData.fullName
                        onClicked: sheetModel.toggleDay(modelData.weekday)
                        background: Rectangle {
                            anchors.centerIn: parent
                            width: Math.min(parent.width, 38)
                            height: 38
                            radius: 19
                            color: dayButton.modelData.selected ? Theme.redFill : Theme.cream
                        }
                        contentItem: Label {
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: dayButton.modelData.shortName
                            font.weight: Font.DemiBold
                            color: dayButton.modelData.selected ? "white" : Theme.navy
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
