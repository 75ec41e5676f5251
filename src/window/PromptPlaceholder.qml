import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The first-run prompt sheet in a plain form: it says what it is about and, once seen, marks the
// person as asked, so it is not offered again.
ModalSheet {
    id: sheet
    /// "reminders" or "emailScan".
    property string prompt

    title: prompt === "reminders" ? qsTr("Get reminders") : qsTr("To-dos from your email")
    width: 420

    // Before the sheet reports its dismissal, so the next prompt is chosen with this one asked.
    onAboutToHide: {
        if (prompt === "reminders")
            appSettings.askedForReminders = true
        else if (prompt === "emailScan")
            appSettings.askedForEmailScan = true
    }

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: theme.navySoft
            text: sheet.prompt === "reminders"
                  ? qsTr("Velto To Do can remind you of your to-dos when they are due.")
                  : qsTr("Velto To Do can read your email and suggest the to-dos it asks of you.")
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: qsTr("Not now")
            onClicked: sheet.close()
        }
    }
}
