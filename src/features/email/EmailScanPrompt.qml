import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The first-run e-mail prompt: the connect form while the account has no mailbox to read, else the
// offer to turn the reading of mail on with the notice about the AI service. Shown while `shown`
// is true; reports `dismissed` when it closes. The rules are in EmailScanPromptModel.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    objectName: "emailScanPrompt"

    property bool shown: false
    // The mail-reading store, the session and the settings of the application.
    property alias scan: promptModel.scan
    property alias session: promptModel.session
    property alias settings: promptModel.settings
    readonly property alias model: promptModel
    signal dismissed()

    readonly property bool connecting: promptModel.form === "connect"

    modal: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: 440
    height: connecting ? 480 : 540

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    // Escape answers like "Not now" (which reports the dismissal); a button's answer has already
    // closed the prompt.
    onClosed: if (shown) promptModel.notNow()

    EmailScanPromptModel {
        id: promptModel
        onFinished: if (sheet.shown) sheet.dismissed()
    }

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.color: Theme.line
    }

    contentItem: ColumnLayout {
        spacing: 18

        // The prompt opens by itself at the start: Quit and the menus still answer while it asks.
        MenuBarKeys { active: sheet.opened }

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 28
            Layout.preferredWidth: 46
            Layout.preferredHeight: 46
            sourceSize.width: 92
            sourceSize.height: 92
            source: "image://icon/envelope.badge.fill?color=" + Theme.gold.toString().substring(1)
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("To-dos from your email")
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Label {
            objectName: "promptExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: Theme.navySoft
            text: sheet.connecting
                  ? qsTr("Connect your Google mailbox and new mail addressed to you can be read for what it asks of you and by when. Everything else in the app works without it.")
                  : qsTr("New mail addressed to you is read for what it asks of you and by when. Clear requests are added to your list, the rest are suggested.")
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.navySoft
            text: sheet.connecting
                  ? qsTr("Nothing is read until you turn it on after connecting.")
                  : qsTr("The reading is done by an AI service, Claude by Anthropic, working for us. Your mail is sent to it only to make your to-dos and is not used to train AI models. You can turn this off at any time in Settings.")
        }
        Label {
            objectName: "connectProblem"
            visible: sheet.connecting && promptModel.connectProblem.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.red
            text: promptModel.connectProblem
        }
        Label {
            objectName: "privacyLink"
            visible: !sheet.connecting
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Privacy Policy")
            font.pixelSize: 12
            font.weight: Font.Medium
            font.underline: privacyArea.containsMouse
            color: Theme.goldDark
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: promptModel.openPolicy()
            activeFocusOnTab: true
            PressKeys.onPressed: promptModel.openPolicy()
            FocusRing { shown: parent.activeFocus; radius: 8 }
            MouseArea {
                id: privacyArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: promptModel.openPolicy()
            }
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 8
        }
        VeltoAbstractButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            objectName: sheet.connecting ? "connectButton" : "turnOnButton"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            topPadding: 15
            bottomPadding: 15
            onClicked: sheet.connecting ? promptModel.connectMailbox() : promptModel.turnOn()
            Accessible.name: sheet.connecting ? qsTr("Connect Google mailbox") : qsTr("Turn on")
            contentItem: Label {
                text: sheet.connecting ? qsTr("Connect Google mailbox") : qsTr("Turn on")
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "white"
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.redFill
                opacity: parent.down ? 0.8 : 1
            }
        }
        VeltoButton {
            FocusRing { shown: parent.visualFocus; radius: 6 }
            objectName: "notNowButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 18
            flat: true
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
