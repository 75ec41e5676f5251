import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The sharing sheet of one list: switches per connected person for the list's owner, else who is
// in the list and a way to leave it. Its rules live in ShareListSheetModel.
//
// The presenter sets `listId` and calls open(); `left` follows a confirmed leave, after the sheet
// closed.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    objectName: "shareListSheet"

    property TodoStore store
    property AppRouter router
    property string listId
    signal dismissed()
    signal left()

    readonly property alias model: sharing

    title: sharing.title
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 480
    height: Math.max(Math.min(520, Overlay.overlay ? Overlay.overlay.height - 40 : 520), 320)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: sharing.open(sheet.listId)
    onClosed: sheet.dismissed()

    ShareListSheetModel {
        id: sharing
        objectName: "shareListSheetModel"
        store: sheet.store
        router: sheet.router
        onCloseRequested: sheet.close()
        onLeft: sheet.left()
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
            width: parent.width - 160
            horizontalAlignment: Text.AlignHCenter
            text: sharing.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoAbstractButton {
            id: doneButton
            FocusRing { shown: doneButton.visualFocus; radius: 6 }
            objectName: "shareDone"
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

    // One person: the badge, the name, and a note at the trailing edge.
    component PersonRow: RowLayout {
        id: row
        property var person
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        spacing: 12
        PersonBadge {
            initials: row.person.initials
            size: 28
        }
        Text {
            Layout.fillWidth: true
            text: row.person.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            color: Theme.navy
        }
        Text {
            visible: row.person.note.length > 0
            text: row.person.note
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.navySoft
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

            // ---- the owner's view ----
            PeopleSection {
                objectName: "shareWithSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: sharing.own && sharing.switches.length > 0
                header: qsTr("Share this list with")
                footer: qsTr("They can add to-dos here, change them, tick them off and assign them. Only you can rename, delete or share the list. Today, the star and reminders stay each person's own, and what your email said about a to-do stays with you.")

                Repeater {
                    model: sharing.switches
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12
                        PersonBadge {
                            initials: modelData.initials
                            size: 28
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: Theme.navy
                        }
                        VeltoSwitch {
                            objectName: "shareSwitch"
                            Accessible.name: modelData.name
                            checked: modelData.on
                            palette.highlight: Theme.green
                            onToggled: sharing.setShared(modelData.id, checked)
                            FocusRing { shown: parent.visualFocus; radius: 12 }
                        }
                    }
                }
            }
            PeopleSection {
                objectName: "nobodySection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: sharing.own && sharing.switches.length === 0
                header: qsTr("Share this list")
                footer: qsTr("Invite someone first. Once they accept, you can share this list with them.")

                Text {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("You are not connected to anyone yet.")
                    textFormat: Text.PlainText
                    color: Theme.navySoft
                }
                RowButton {
                    objectName: "shareInviteSomeone"
                    Layout.fillWidth: true
                    text: qsTr("Invite someone")
                    symbol: "person.badge.plus"
                    tint: Theme.red
                    onClicked: sharing.inviteSomeone()
                }
            }

            // ---- the member's view ----
            PeopleSection {
                objectName: "inThisListSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: !sharing.own
                header: qsTr("In this list")
                footer: qsTr("Everyone here can add to-dos, change them, tick them off and assign them. Only the owner can rename, delete or share the list.")

                Repeater {
                    model: sharing.people
                    delegate: PersonRow {
                        required property var modelData
                        person: modelData
                    }
                }
            }
            PeopleSection {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                shown: !sharing.own

                RowButton {
                    objectName: "leaveList"
                    Layout.fillWidth: true
                    text: qsTr("Leave this list")
                    symbol: "rectangle.portrait.and.arrow.right"
                    tint: Theme.red
                    onClicked: sharing.confirmLeave = true
                }
            }

            Item { Layout.preferredHeight: 12 }
        }
    }

    // The confirmation before leaving.
    ModalSheet {
        objectName: "leaveConfirmation"
        width: 400
        title: qsTr("Leave this list?")
        shown: sharing.confirmLeave
        onDismissed: sharing.confirmLeave = false

        contentItem: ColumnLayout {
            spacing: 16
            Label {
                Layout.fillWidth: true
                text: qsTr("You no longer see its to-dos. Its owner can share it with you again.")
                wrapMode: Text.Wrap
                color: Theme.navySoft
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                VeltoButton {
                    FocusRing { shown: parent.visualFocus; radius: 6 }
                    text: qsTr("Cancel")
                    flat: true
                    onClicked: sharing.confirmLeave = false
                }
                VeltoButton {
                    id: leaveButton
                    FocusRing { shown: leaveButton.visualFocus; radius: 6 }
                    objectName: "confirmLeave"
                    text: qsTr("Leave the list")
                    onClicked: sharing.leave()
                    contentItem: Label {
                        text: leaveButton.text
                        color: "white"
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 110
                        implicitHeight: 32
                        radius: 6
                        color: leaveButton.down ? Qt.darker(Theme.redFill, 1.1) : Theme.redFill
                    }
                }
            }
        }
    }
}
