import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The demo-account sheet: an e-mail address and a password given to the person, sent to the
// service, which opens the sample account. The rules are in DemoSignInModel.
Dialog {
    id: sheet
    objectName: "demoSignInSheet"
    title: qsTr("Demo account")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 440
    padding: 20

    // Each showing starts afresh.
    property DemoSignInModel model: null

    onAboutToShow: {
        model = demoModel.createObject(sheet)
        model.shown()
        email.forceActiveFocus()
    }
    onClosed: {
        if (model)
            model.destroy()
        model = null
    }

    // The model decides which field has the keyboard focus.
    Connections {
        target: sheet.model
        function onFocusChanged() {
            if (sheet.model.focus === DemoSignInModel.Email)
                email.forceActiveFocus()
            else if (sheet.model.focus === DemoSignInModel.Password)
                password.forceActiveFocus()
        }
    }

    Component {
        id: demoModel
        DemoSignInModel {
            session: App.sessionStore
            onDone: sheet.close()
        }
    }

    header: Item {
        implicitHeight: 48
        Label {
            anchors.centerIn: parent
            text: sheet.title
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Cancel")
            flat: true
            palette.buttonText: Theme.navySoft
            onClicked: sheet.close()
        }
    }

    background: Rectangle {
        color: Theme.cream
        radius: 12
    }

    contentItem: ColumnLayout {
        spacing: 12

        TextField {
            id: email
            objectName: "demo-email"
            Layout.fillWidth: true
            placeholderText: qsTr("Demo email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: sheet.model ? sheet.model.email : ""
            onTextEdited: if (sheet.model) sheet.model.email = text
            onAccepted: if (sheet.model) sheet.model.emailSubmitted()
            Accessible.name: email.placeholderText
        }
        TextField {
            id: password
            objectName: "demo-password"
            Layout.fillWidth: true
            placeholderText: qsTr("Demo password")
            echoMode: TextInput.Password
            text: sheet.model ? sheet.model.password : ""
            onTextEdited: if (sheet.model) sheet.model.password = text
            onAccepted: if (sheet.model) sheet.model.submit()
            Accessible.name: password.placeholderText
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("For people who were given demo details. They open a sample account so you can try every feature. To use your own mail, go back and continue with Google.")
            wrapMode: Text.Wrap
            color: Theme.navySoft
            font.pixelSize: 12
        }
        RowLayout {
            objectName: "demo-problem"
            Layout.fillWidth: true
            visible: sheet.model !== null && sheet.model.problem.length > 0
            spacing: 6
            TintedSymbol {
                symbol: "exclamationmark.circle"
                color: Theme.red
                size: 14
            }
            Label {
                Layout.fillWidth: true
                text: sheet.model ? sheet.model.problem : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.red
            }
        }
        VeltoButton {
            id: submit
            objectName: "demo-submit"
            Layout.fillWidth: true
            enabled: sheet.model !== null && sheet.model.canSubmit
            text: qsTr("Sign in")
            font.weight: Font.DemiBold
            contentItem: Item {
                implicitHeight: 22
                BusyIndicator {
                    anchors.centerIn: parent
                    height: 22
                    width: 22
                    visible: sheet.model !== null && sheet.model.working
                    Accessible.name: qsTr("Signing in")
                    running: visible
                }
                Label {
                    anchors.centerIn: parent
                    visible: !(sheet.model !== null && sheet.model.working)
                    text: submit.text
                    font: submit.font
                    color: submit.enabled ? Theme.red : Theme.navySoft
                }
            }
            onClicked: if (sheet.model) sheet.model.submit()
        }
    }
}
