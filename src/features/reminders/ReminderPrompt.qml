import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The first-run sheet that asks to send notifications. Its rules are in ReminderPromptModel; the
// sheet closes when the model reports that it finished.
ModalSheet {
    id: sheet
    property alias model: promptModel

    width: 420
    height: 380
    padding: 0

    ReminderPromptModel {
        id: promptModel
        settings: App.appSettings
        engine: App.reminderEngine
        onFinished: sheet.close()
    }

    // Escape waits while the permission request answers: that answer ends the prompt, and closing
    // earlier would let the next prompt open over the question still being asked.
    closePolicy: promptModel.closable ? Popup.CloseOnEscape : Popup.NoAutoClose
    // Closing by Escape counts as "Not now": the prompt is asked either way.
    onAboutToHide: if (!App.appSettings.askedForReminders) promptModel.notNow()
    // The heading below says it; the title names the prompt for a screen reader.
    title: qsTr("Reminders that reach you")
    titleShown: false

    contentItem: ColumnLayout {
        spacing: 18

        // The prompt opens by itself at the start: Quit and the menus still answer while it asks.
        MenuBarKeys { active: sheet.opened }

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 28
            symbol: "bell.badge.fill"
            color: Theme.gold
            size: 46
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Reminders that reach you")
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("One plan each morning, and a reminder before every deadline.")
            font.pixelSize: 14
            color: Theme.navySoft
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 8
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            objectName: "turnOnReminders"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            enabled: !promptModel.working
            onClicked: promptModel.turnOn()
            Accessible.name: qsTr("Turn on reminders")
            contentItem: Label {
                text: qsTr("Turn on reminders")
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                topPadding: 15
                bottomPadding: 15
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.redFill
                opacity: parent.enabled ? 1 : 0.6
            }
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            objectName: "notNow"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 18
            flat: true
            enabled: !promptModel.working
            onClicked: promptModel.notNow()
            Accessible.name: qsTr("Not now")
            contentItem: Label {
                text: qsTr("Not now")
                color: Theme.navySoft
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
