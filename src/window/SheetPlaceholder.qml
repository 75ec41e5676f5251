import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// A sheet whose full form is not part of this build: its title, a line about it, and "Done".
ModalSheet {
    id: sheet
    property string message

    width: 440

    contentItem: ColumnLayout {
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: sheet.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.navySoft
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: qsTr("Done")
            highlighted: true
            onClicked: sheet.close()
        }
    }
}
