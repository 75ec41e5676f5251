import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// A plain settings sheet: who is signed in, and signing out. Stands in for the full settings
// until they are part of the build.
ModalSheet {
    id: sheet
    property MainWindowModel windowModel

    title: qsTr("Settings")
    width: 420

    contentItem: ColumnLayout {
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: sessionStore.user.email !== undefined
                  ? qsTr("Signed in as %1").arg(sessionStore.user.email) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.navy
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("More settings are not available in this version.")
            wrapMode: Text.Wrap
            color: Theme.navySoft
            font.pixelSize: 12
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "signOut"
                text: qsTr("Sign out")
                onClicked: {
                    sheet.close()
                    sheet.windowModel.signOut()
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                text: qsTr("Done")
                highlighted: true
                onClicked: sheet.close()
            }
        }
    }
}
