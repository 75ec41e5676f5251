import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// What the window shows while nobody is signed in: the application, the way in through the
// service's sign-in page in the browser, the demo-account sheet, the last sign-in problem, and
// while a browser sign-in is under way a waiting card over everything.
Rectangle {
    id: auth
    objectName: "authView"
    color: "black"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.fillHeight: true }

        VeltoLogo {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 130
            Layout.preferredHeight: 130
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            text: qsTr("Velto To Do")
            color: "white"
            font.pixelSize: 30
            font.weight: Font.DemiBold
        }

        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("What your email asks of you,\nremembered for you.")
            color: Qt.rgba(1, 1, 1, 0.75)
            font.pixelSize: 15
        }

        Item { Layout.fillHeight: true }

        // The sign-in button block.
        VeltoButton {
            id: google
            FocusRing { shown: google.visualFocus; radius: 6 }
            objectName: "continueWithGoogle"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            enabled: !App.sessionStore.signingIn
            text: qsTr("Continue with Google")
            topPadding: 15
            bottomPadding: 15
            font.pixelSize: 16
            font.weight: Font.DemiBold
            contentItem: Label {
                text: google.text
                font: google.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.redFill
                opacity: google.enabled ? (google.down ? 0.85 : 1) : 0.5
            }
            onClicked: App.sessionStore.signInWith("google")
        }

        VeltoAbstractButton {
            id: demoLink
            FocusRing { shown: demoLink.visualFocus; radius: 6 }
            objectName: "demo-sign-in-link"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            enabled: !App.sessionStore.signingIn
            topPadding: 10
            bottomPadding: 10
            leftPadding: 16
            rightPadding: 16
            text: qsTr("Sign in with a demo account")
            contentItem: Label {
                text: demoLink.text
                color: Qt.rgba(1, 1, 1, demoLink.enabled ? 0.8 : 0.4)
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            onClicked: demoSheet.open()
        }

        Label {
            objectName: "signInProblem"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.maximumWidth: 520
            visible: App.sessionStore.problem.length > 0
            text: App.sessionStore.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.gold
            font.pixelSize: 13
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            Layout.bottomMargin: 26
            spacing: 4

            component FooterText: Label {
                color: Qt.rgba(1, 1, 1, 0.55)
                font.pixelSize: 13
            }
            component FooterLink: VeltoAbstractButton {
                id: link
                FocusRing { shown: link.visualFocus; radius: 4 }
                contentItem: Label {
                    text: link.text
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.pixelSize: 13
                    font.underline: link.hovered
                }
            }

            FooterText { text: qsTr("By continuing you agree to our") }
            FooterLink {
                text: qsTr("Terms")
                onClicked: App.sessionStore.openTerms()
            }
            FooterText { text: qsTr("and") }
            FooterLink {
                text: qsTr("Privacy Policy")
                onClicked: App.sessionStore.openPrivacy()
            }
        }
    }

    DemoSignInSheet {
        id: demoSheet
    }

    // The waiting card, over everything while the browser sign-in is awaited.
    Rectangle {
        objectName: "waitingCard"
        anchors.fill: parent
        visible: App.sessionStore.signingIn
        color: Qt.rgba(0, 0, 0, 0.25)

        // Clicks and the wheel stop here: the screen below is not usable while the card is up.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(360, parent.width - 48)
            height: card.implicitHeight + 48
            radius: 14
            color: Theme.paper

            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 24
                spacing: 14

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: App.sessionStore.signingIn
                    Accessible.name: qsTr("Signing in")
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Finish signing in in your browser.")
                    color: Theme.navy
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("A tab opened there. When you are done, the browser asks to open Velto To Do: allow it.")
                    color: Theme.navySoft
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                VeltoButton {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Open the sign-in page again")
                    onClicked: App.sessionStore.signInInBrowserTab()
                }
                VeltoButton {
                    FocusRing { shown: parent.visualFocus; radius: 6 }
                    objectName: "cancelSignIn"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: App.sessionStore.cancelSignIn()
                }
            }
        }

        Shortcut {
            sequence: StandardKey.Cancel
            enabled: App.sessionStore.signingIn
            onActivated: App.sessionStore.cancelSignIn()
        }
    }
}
