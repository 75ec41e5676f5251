import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The settings' "Email accounts" section: the connected mailboxes, connecting one again, adding
// another through the service's consent page, and removing one after a confirmation. It is
// self-contained: the host gives it the mailbox list and the session; the
// rules are in MailboxesSectionModel.
ColumnLayout {
    id: section
    objectName: "mailboxesSection"

    // The Mailboxes list and the SessionStore.
    property Mailboxes boxes
    property SessionStore session

    readonly property alias model: sectionModel

    spacing: 6

    MailboxesSectionModel {
        id: sectionModel
        objectName: "mailboxesSectionModel"
        boxes: section.boxes
        session: section.session
        onConfirmingChanged: {
            if (sectionModel.confirming)
                confirm.open()
            else if (confirm.visible)
                confirm.close()
        }
    }

    Text {
        Layout.leftMargin: 4
        text: qsTr("Email accounts")
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.navySoft
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 16
        radius: 10
        color: Theme.paper
        border.color: Theme.line

        ColumnLayout {
            id: rows
            anchors {
                left: parent.left
                right: parent.right
                top: parent.top
                margins: 8
                leftMargin: 12
                rightMargin: 8
            }
            spacing: 6

            Repeater {
                model: sectionModel.rows
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    objectName: "mailboxRow-" + modelData.id
                    Layout.fillWidth: true
                    spacing: 10

                    SymbolImage {
                        Layout.preferredWidth: 24
                        symbol: "envelope"
                        color: Theme.navySoft
                        size: 16
                        fillMode: Image.Pad
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: row.modelData.email
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            font.pixelSize: 13
                            color: Theme.navy
                        }
                        Text {
                            visible: row.modelData.status !== ""
                            text: row.modelData.status
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: row.modelData.statusColor !== "" ? Theme[row.modelData.statusColor] : "transparent"
                        }
                    }
                    Item { Layout.minimumWidth: 8 }
                    VeltoAbstractButton {
                        id: connectButton
                        FocusRing { shown: connectButton.visualFocus; radius: 6 }
                        objectName: "connectMailbox"
                        visible: row.modelData.showsConnect
                        text: qsTr("Connect")
                        implicitWidth: connectLabel.implicitWidth + 12
                        implicitHeight: 28
                        onClicked: sectionModel.connectMailbox()
                        contentItem: Text {
                            id: connectLabel
                            text: connectButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: Theme.red
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: null
                    }
                    VeltoAbstractButton {
                        id: optionsButton
                        FocusRing { shown: optionsButton.visualFocus; radius: 6 }
                        objectName: "mailboxOptions"
                        visible: row.modelData.showsMenu
                        implicitWidth: 32
                        implicitHeight: 32
                        Accessible.name: row.modelData.menuName
                        onClicked: optionsMenu.popup(optionsButton, 0, optionsButton.height)
                        contentItem: Item {
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "ellipsis.circle"
                                color: Theme.navySoft
                                size: 16
                            }
                        }
                        background: null
                        Menu {
                            id: optionsMenu
                            VeltoMenuItem {
                                id: removeItem
                                objectName: "removeMailbox"
                                text: qsTr("Remove this email")
                                onTriggered: sectionModel.askToRemove(row.modelData.id)
                                contentItem: Row {
                                    spacing: 8
                                    SymbolImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: "minus.circle"
                                        color: Theme.red
                                        size: 14
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: removeItem.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        color: Theme.red
                                    }
                                }
                            }
                        }
                    }
                }
            }

            VeltoAbstractButton {
                id: addButton
                FocusRing { shown: addButton.visualFocus; radius: 6 }
                objectName: "addMailbox"
                Layout.fillWidth: true
                implicitHeight: 30
                text: qsTr("Add another email")
                onClicked: sectionModel.connectMailbox()
                contentItem: RowLayout {
                    spacing: 10
                    SymbolImage {
                        Layout.preferredWidth: 24
                        symbol: "plus.circle"
                        color: Theme.red
                        size: 16
                        fillMode: Image.Pad
                    }
                    Text {
                        Layout.fillWidth: true
                        text: addButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Theme.navy
                    }
                }
                background: null
            }
        }
    }

    Text {
        objectName: "mailboxesFooter"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: sectionModel.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: sectionModel.failed ? Theme.red : Theme.navySoft
    }

    ConfirmDialog {
        id: confirm
        objectName: "removeMailboxConfirmation"
        parent: Overlay.overlay
        title: qsTr("Remove this email?")
        message: sectionModel.confirmMessage
        destructiveText: qsTr("Remove this email")
        onConfirmed: sectionModel.confirmRemove()
        // Closing it any other way forgets the mailbox; after a confirmation there is none left.
        onClosed: Qt.callLater(() => sectionModel.cancelRemove())
    }
}
