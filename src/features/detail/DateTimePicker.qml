import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// A date and time picker: a month calendar and the hour and minute, bound to one moment of a
// DateTimePickerModel (the editor's date pick sheet and the quick-add sheet's deadline share it).
ColumnLayout {
    id: picker
    property DateTimePickerModel model: DateTimePickerModel {}

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: picker.model.monthTitle
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoToolButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            text: "\u2039"
            Accessible.name: qsTr("Previous month")
            onClicked: picker.model.showPreviousMonth()
        }
        VeltoToolButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            text: "\u203A"
            Accessible.name: qsTr("Next month")
            onClicked: picker.model.showNextMonth()
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 7
        rowSpacing: 2
        columnSpacing: 2
        Repeater {
            model: picker.model.weekdayNames
            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font.pixelSize: 11
                color: Theme.navySoft
            }
        }
        Repeater {
            id: dayCells
            model: picker.model.days
            delegate: VeltoAbstractButton {
                id: dayCell
                FocusRing { shown: dayCell.visualFocus; radius: 6 }
                // The arrows move through the days, a week up or down; Return or Space picks one.
                Keys.onPressed: (event) => {
                    const step = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1
                               : event.key === Qt.Key_Up ? -7 : event.key === Qt.Key_Down ? 7 : 0
                    const next = step !== 0 ? dayCells.itemAt(dayCell.index + step) : null
                    if (next) {
                        next.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    }
                }
                required property var modelData
                required property int index
                Layout.fillWidth: true
                implicitHeight: 34
                Accessible.name: modelData.date
                onClicked: picker.model.pickDay(index)
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: dayCell.modelData.selected ? Theme.redFill : "transparent"
                    border.width: dayCell.modelData.today && !dayCell.modelData.selected ? 1 : 0
                    border.color: Theme.red
                }
                contentItem: Label {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: dayCell.modelData.day
                    color: dayCell.modelData.selected ? "white"
                         : (dayCell.modelData.inMonth ? Theme.navy : Theme.navySoft)
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Label {
            text: qsTr("Time")
            color: Theme.navy
        }
        Item { Layout.fillWidth: true }
        SpinBox {
            objectName: "hourBox"
            from: 0
            to: 23
            editable: true
            value: picker.model.hour
            textFromValue: (value, locale) => String(value).padStart(2, "0")
            onValueModified: picker.model.hour = value
            Accessible.name: qsTr("Hour")
        }
        Label {
            text: ":"
            color: Theme.navy
        }
        SpinBox {
            objectName: "minuteBox"
            from: 0
            to: 59
            editable: true
            value: picker.model.minute
            textFromValue: (value, locale) => String(value).padStart(2, "0")
            onValueModified: picker.model.minute = value
            Accessible.name: qsTr("Minute")
        }
    }
    Label {
        Layout.alignment: Qt.AlignRight
        text: picker.model.dateText + " " + picker.model.timeText
        font.pixelSize: 11
        color: Theme.navySoft
    }
}
