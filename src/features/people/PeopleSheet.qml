import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The people sheet: an opened invitation, the connected people, invitation links and the
// invitations nobody answered yet, and a field for a pasted link. Its rules live in
// PeopleSheetModel; each opening builds a fresh sheet, so nothing carries over.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    objectName: "peopleSheet"

    // The TodoStore, and the invitation code the sheet opens with (empty for none).
    property TodoStore store
    property string invite
    signal dismissed()

    readonly property alias model: people

    // Names the sheet for a screen reader; the header shows it.
    title: qsTr("People")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 520
    height: Math.max(Math.min(640, Overlay.overlay ? Overlay.overlay.height - 40 : 640), 360)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: sheet.dismissed()
    Component.onCompleted: open()

    PeopleSheetModel {
        id: people
        objectName: "peopleSheetModel"
        store: sheet.store
        invite: sheet.invite
        Component.onCompleted: start()
    }

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.color: Theme.line
    }

    header: Item {
        implicitHeight: 52
        Text {
            anchors.centerIn: parent
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoAbstractButton {
            id: doneButton
            FocusRing { shown: doneButton.visualFocus; radius: 6 }
            objectName: "peopleDone"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Done")
            implicitWidth: doneLabel.implicitWidth + 16
            implicitHeight: 32
            onClicked: sheet.close()
            contentItem: Text {
                id: doneLabel
                text: doneButton.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.red
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: null
        }
    }

    contentItem: ScrollView {
        id: scroller
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 18

            Item { Layout.preferredHeight: 2 }

            // ---- an opened invitation ----
            PeopleSection {
                objectName: "incomingSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: people.incoming !== "none"
                header: people.incomingHeader
                footer: people.incomingFooter

                RowLayout {
                    visible: people.incoming === "loading"
                    Layout.fillWidth: true
                    spacing: 10
                    BusyIndicator {
                        running: people.incoming === "loading"
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        Accessible.name: qsTr("Loading")
                    }
                    Text {
                        Layout.fillWidth: true
                        text: people.incomingText
                        textFormat: Text.PlainText
                        color: Theme.navySoft
                    }
                }
                RowLabel {
                    objectName: "incomingNotice"
                    visible: ["own", "already", "accepted", "failed"].indexOf(people.incoming) >= 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32
                    text: people.incomingText
                    color: Theme.navy
                    icon: people.incoming === "own" ? "paperplane"
                          : people.incoming === "already" ? "checkmark.circle"
                          : people.incoming === "accepted" ? "checkmark.circle.fill" : "exclamationmark.circle"
                    iconColor: people.incoming === "own" ? Theme.navySoft
                               : people.incoming === "failed" ? Theme.red : Theme.green
                }
                ColumnLayout {
                    visible: people.incoming === "offer"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    Layout.bottomMargin: 2
                    spacing: 4
                    Text {
                        objectName: "inviterLine"
                        Layout.fillWidth: true
                        text: people.incomingText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.navy
                    }
                    Text {
                        visible: people.incomingEmail.length > 0
                        Layout.fillWidth: true
                        text: people.incomingEmail
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Theme.navySoft
                    }
                }
                RowButton {
                    objectName: "acceptInvitation"
                    visible: people.incoming === "offer"
                    Layout.fillWidth: true
                    text: qsTr("Accept")
                    symbol: "checkmark.circle.fill"
                    tint: Theme.green
                    onClicked: people.accept()
                }
                RowButton {
                    objectName: "notNow"
                    visible: people.incoming === "offer"
                    Layout.fillWidth: true
                    text: qsTr("Not now")
                    symbol: "xmark.circle"
                    tint: Theme.navySoft
                    onClicked: people.notNow()
                }
            }

            // ---- the connected people ----
            PeopleSection {
                objectName: "peopleSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Connected")
                footer: qsTr("You can share a list with these people, and assign to-dos to each other. Being connected shows them nothing of yours by itself.")

                Text {
                    objectName: "membersNote"
                    visible: people.membersNote.length > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    verticalAlignment: Text.AlignVCenter
                    text: people.membersNote
                    textFormat: Text.PlainText
                    color: Theme.navySoft
                }
                // A row is a form row: room above and below its badge, so two badges never meet.
                Repeater {
                    model: people.members
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "memberRow"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 48
                        spacing: 12
                        PersonBadge {
                            objectName: "memberBadge"
                            initials: modelData.initials
                            size: 32
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                color: Theme.navy
                            }
                            Text {
                                visible: modelData.email.length > 0
                                Layout.fillWidth: true
                                text: modelData.email
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: Theme.navySoft
                            }
                        }
                        VeltoAbstractButton {
                            id: optionsButton
                            FocusRing { shown: optionsButton.visualFocus; radius: 6 }
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 28
                            Accessible.name: modelData.menuLabel
                            contentItem: Item {
                                TintedSymbol {
                                    anchors.centerIn: parent
                                    symbol: "ellipsis"
                                    color: Theme.navySoft
                                    size: 16
                                }
                            }
                            background: null
                            onClicked: optionsMenu.popup(optionsButton, 0, optionsButton.height)
                            Menu {
                                id: optionsMenu
                                VeltoMenuItem {
                                    text: qsTr("Remove")
                                    onTriggered: people.askRemove(modelData.id)
                                    contentItem: RowLabel {
                                        text: qsTr("Remove")
                                        icon: "person.badge.minus"
                                        color: Theme.red
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // ---- invitation links ----
            PeopleSection {
                objectName: "inviteSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                footer: people.inviteFooter

                RowButton {
                    id: inviteButton
                    objectName: "inviteSomeone"
                    visible: people.link.length === 0
                    enabled: !people.making
                    Layout.fillWidth: true
                    text: qsTr("Invite someone")
                    symbol: "person.badge.plus"
                    tint: Theme.red
                    onClicked: people.makeInvite()
                }
                // The button's place goes to the link: the keyboard that pressed it goes on to the
                // link, which it can select and copy, rather than stay on a button that is gone.
                TextEdit {
                    id: linkBox
                    objectName: "inviteLink"
                    visible: people.link.length > 0
                    activeFocusOnTab: true
                    // Drawn inside: the box clips what lies outside it.
                    FocusRing { shown: linkBox.activeFocus; radius: 4; outset: 0 }
                    padding: 3
                    Connections {
                        target: people
                        function onLinkChanged() {
                            if (people.link.length > 0 && inviteButton.activeFocus)
                                linkBox.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                    Layout.fillWidth: true
                    Layout.maximumHeight: font.pixelSize * 3 + topPadding + bottomPadding
                    clip: true
                    readOnly: true
                    selectByMouse: true
                    text: people.link
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: Theme.navySoft
                }
                RowButton {
                    id: sendButton
                    objectName: "sendLink"
                    visible: people.link.length > 0
                    Layout.fillWidth: true
                    text: qsTr("Send the link")
                    symbol: "square.and.arrow.up"
                    tint: Theme.red
                    onClicked: shareMenu.popup(sendButton, 0, sendButton.height)
                    // The desktop's way to pass a link on: copy it, or start an e-mail with it.
                    Menu {
                        id: shareMenu
                        VeltoMenuItem {
                            text: qsTr("Copy")
                            onTriggered: people.copyLink()
                        }
                        VeltoMenuItem {
                            text: qsTr("Send by e-mail")
                            onTriggered: people.mailLink()
                        }
                    }
                }
                RowButton {
                    objectName: "copyLink"
                    visible: people.link.length > 0
                    Layout.fillWidth: true
                    text: people.copied ? qsTr("Copied") : qsTr("Copy the link")
                    symbol: people.copied ? "checkmark" : "doc.on.doc"
                    tint: people.copied ? Theme.green : Theme.navy
                    onClicked: people.copyLink()
                }
                Text {
                    objectName: "inviteProblem"
                    visible: people.problem.length > 0
                    Layout.fillWidth: true
                    text: people.problem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.red
                }
            }

            // ---- unanswered invitations ----
            PeopleSection {
                objectName: "waitingSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: people.invites.length > 0
                header: qsTr("Not answered yet")
                footer: qsTr("A withdrawn link stops working.")

                Repeater {
                    model: people.invites
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "invitationRow"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 44
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Invitation link")
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Theme.navy
                            }
                            Text {
                                visible: modelData.validUntil.length > 0
                                text: modelData.validUntil
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Theme.navySoft
                            }
                        }
                        VeltoButton {
                            id: withdrawButton
                            FocusRing { shown: withdrawButton.visualFocus; radius: 6 }
                            objectName: "withdrawInvitation"
                            flat: true
                            text: qsTr("Withdraw")
                            onClicked: people.withdraw(modelData.id)
                            // A flat button of the style draws its text in the window's text
                            // colour: the red is set on the text itself.
                            contentItem: Text {
                                text: withdrawButton.text
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Theme.red
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }

            // ---- a pasted link ----
            PeopleSection {
                objectName: "pasteSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Got a link from someone?")
                footer: qsTr("Paste it here if it did not open in the app by itself.")

                TextField {
                    objectName: "pasteField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Paste an invitation link")
                    Accessible.name: qsTr("Paste an invitation link")
                    inputMethodHints: Qt.ImhNoPredictiveText
                    // A paste the model does not take (too long) goes back to the text it kept; a
                    // huge one is cut by the field before it is laid out, and refused.
                    text: people.pasted
                    maximumLength: people.pasteFieldLength
                    onTextEdited: people.pasted = text
                    onAccepted: people.openPasted()
                }
                Text {
                    objectName: "pasteProblem"
                    visible: people.pasteProblem.length > 0
                    Layout.fillWidth: true
                    text: people.pasteProblem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.red
                }
                RowButton {
                    objectName: "openInvitation"
                    Layout.fillWidth: true
                    enabled: people.canOpenPasted
                    text: qsTr("Open the invitation")
                    symbol: "envelope.open"
                    tint: people.canOpenPasted ? Theme.navy : Theme.navySoft
                    onClicked: people.openPasted()
                }
            }

            Item { Layout.preferredHeight: 12 }
        }
    }

    // The confirmation before a person is removed.
    ModalSheet {
        objectName: "removeConfirmation"
        width: 400
        title: people.removeTitle
        shown: people.removingShown
        onDismissed: people.removingShown = false

        contentItem: ColumnLayout {
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: qsTr("Lists you share with each other stop being shared, and to-dos assigned between you are no longer assigned.")
                wrapMode: Text.Wrap
                color: Theme.navySoft
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                VeltoButton {
                    FocusRing { shown: parent.visualFocus; radius: 6 }
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: people.removingShown = false
                }
                VeltoButton {
                    id: removeButton
                    FocusRing { shown: removeButton.visualFocus; radius: 6 }
                    objectName: "confirmRemove"
                    text: qsTr("Remove")
                    onClicked: people.confirmRemove()
                    contentItem: Label {
                        text: removeButton.text
                        color: "white"
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 90
                        implicitHeight: 32
                        radius: 6
                        color: removeButton.down ? Qt.darker(Theme.redFill, 1.1) : Theme.redFill
                    }
                }
            }
        }
    }
}
