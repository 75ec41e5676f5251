import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The settings sheet: one form whose controls write the shared objects at once, so "Done" only
// closes it. Which sections show, and what the reminder, e-mail, people and account rows do, is
// SettingsModel's; the sheet lays them out. Each opening builds a fresh sheet.
Dialog {
    id: sheet
    objectName: "settingsSheet"

    // The mailboxes section, made by whoever composes the window; shown in its place while the
    // model shows the section.
    property Component mailboxesSection: null
    signal dismissed()

    readonly property alias model: settingsModel

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 560
    height: Math.max(Math.min(760, Overlay.overlay ? Overlay.overlay.height - 40 : 760), 360)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: sheet.dismissed()
    Component.onCompleted: open()
    // Not shown (the header is the sheet's own); the name a screen reader gives the sheet.
    title: qsTr("Settings")
    // Done is the sheet's default button: it has the keyboard when the sheet opens.
    onOpened: doneButton.forceActiveFocus(Qt.TabFocusReason)

    SettingsModel {
        id: settingsModel
        objectName: "settingsModel"
        session: App.sessionStore
        settings: App.appSettings
        todo: App.todoStore
        promises: App.promisesStore
        scan: App.scanStore
        reminders: App.reminderEngine
        router: App.appRouter
        Component.onCompleted: opened()
        onDismissRequested: sheet.close()
    }

    function shows(name: string): bool { return settingsModel.sections.indexOf(name) >= 0 }

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.color: Theme.line
    }

    header: Item {
        implicitHeight: 52
        // Tab through the form scrolls each control it reaches into view.
        FocusInView { flickable: scroller.contentItem as Flickable }
        Text {
            anchors.centerIn: parent
            text: qsTr("Settings")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoAbstractButton {
            id: doneButton
            FocusRing { shown: doneButton.visualFocus; radius: 8 }
            objectName: "settingsDone"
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
        objectName: "settingsScroller"
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            id: form
            width: scroller.availableWidth
            spacing: 18

            Item { implicitHeight: 2 }

            // ---- Reminders ----
            SettingsSection {
                objectName: "remindersSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Reminders")

                RowLayout {
                    visible: settingsModel.remindersAllowed
                    Layout.fillWidth: true
                    Layout.minimumHeight: 36
                    spacing: 10
                    SymbolImage { symbol: "bell.badge.fill"; color: Theme.green; size: 16 }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Reminders are on")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.green
                    }
                }
                SettingsValueRow {
                    visible: settingsModel.remindersAllowed && settingsModel.nextReminderText.length > 0
                    label: qsTr("Next reminder")
                    value: settingsModel.nextReminderText
                }
                VeltoAbstractButton {
                    id: turnOn
                    FocusRing { shown: turnOn.visualFocus; radius: 8 }
                    objectName: "turnOnReminders"
                    visible: !settingsModel.remindersAllowed
                    Layout.topMargin: 6
                    Layout.bottomMargin: 2
                    implicitWidth: turnOnRow.implicitWidth + 24
                    implicitHeight: 32
                    text: qsTr("Turn on reminders")
                    onClicked: settingsModel.turnOnReminders()
                    contentItem: Item {
                        Row {
                            id: turnOnRow
                            anchors.centerIn: parent
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "bell.badge"
                                color: "white"
                                size: 14
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: turnOn.text
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                color: "white"
                            }
                        }
                    }
                    background: Rectangle {
                        radius: 7
                        color: turnOn.down ? Qt.darker(Theme.redFill, 1.1) : Theme.redFill
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        cursorShape: Qt.PointingHandCursor
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 40
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Morning plan")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.navy
                    }
                    SpinBox {
                        id: planHour
                        objectName: "planHour"
                        from: 0
                        to: 23
                        value: settingsModel.planHour
                        editable: true
                        palette.highlight: Theme.redFill
                        Accessible.name: qsTr("Morning plan hour")
                        textFromValue: (v, locale) => (v < 10 ? "0" : "") + v
                        onValueModified: settingsModel.setPlanTime(planHour.value, planMinute.value)
                    }
                    Text { text: ":"; color: Theme.navy; font.pixelSize: 14 }
                    SpinBox {
                        id: planMinute
                        objectName: "planMinute"
                        from: 0
                        to: 59
                        value: settingsModel.planMinute
                        editable: true
                        palette.highlight: Theme.redFill
                        Accessible.name: qsTr("Morning plan minute")
                        textFromValue: (v, locale) => (v < 10 ? "0" : "") + v
                        onValueModified: settingsModel.setPlanTime(planHour.value, planMinute.value)
                    }
                }
            }

            // ---- Email ----
            SettingsSection {
                objectName: "emailSection"
                shown: sheet.shows("email")
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Email")
                footer: settingsModel.emailFooter

                VeltoAbstractButton {
                    id: connectButton
                    FocusRing { shown: connectButton.visualFocus; radius: 8 }
                    objectName: "connectMailbox"
                    visible: settingsModel.emailRow === "connect"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    text: qsTr("Connect Google mailbox")
                    onClicked: settingsModel.connectMailbox()
                    contentItem: RowLayout {
                        spacing: 10
                        SymbolImage { symbol: "envelope.badge"; color: Theme.navy; size: 16 }
                        Text {
                            Layout.fillWidth: true
                            text: connectButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Theme.navy
                        }
                    }
                    background: null
                }
                SettingsSwitch {
                    objectName: "emailReading"
                    visible: settingsModel.emailRow === "toggle"
                    text: qsTr("To-dos from my email")
                    symbol: "envelope.badge"
                    symbolTint: Theme.red
                    tint: Theme.red
                    checked: settingsModel.emailEnabled
                    enabled: settingsModel.emailSwitchable
                    onToggled: on => settingsModel.setEmailReading(on)
                }
            }

            // ---- Mailboxes: the composer's section, in its place ----
            Loader {
                objectName: "mailboxesSlot"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                active: sheet.mailboxesSection !== null && sheet.shows("mailboxes")
                visible: active
                sourceComponent: sheet.mailboxesSection
            }

            // ---- General ----
            SettingsSection {
                objectName: "generalSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("General")

                SettingsSwitch {
                    objectName: "addOnTop"
                    text: qsTr("Add new to-dos on top")
                    checked: App.appSettings.addOnTop
                    onToggled: on => App.appSettings.addOnTop = on
                }
                SettingsSwitch {
                    objectName: "importantOnTop"
                    text: qsTr("Important to-dos on top")
                    checked: App.appSettings.importantOnTop
                    onToggled: on => App.appSettings.importantOnTop = on
                }
                SettingsSwitch {
                    objectName: "completionSound"
                    text: qsTr("Sound when a to-do is done")
                    checked: App.appSettings.completionSound
                    onToggled: on => App.appSettings.completionSound = on
                }
                SettingsSwitch {
                    objectName: "confirmDelete"
                    text: qsTr("Ask before deleting")
                    checked: App.appSettings.confirmDelete
                    onToggled: on => App.appSettings.confirmDelete = on
                }
            }

            // ---- Adding a to-do ----
            SettingsSection {
                objectName: "addingSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Adding a to-do")
                footer: qsTr("Typing a date or a time in a new to-do, in any language the system understands, sets its due date.")

                SettingsSwitch {
                    objectName: "recognizeDates"
                    text: qsTr("Read dates and times in the title")
                    checked: App.appSettings.recognizeDates
                    onToggled: on => App.appSettings.recognizeDates = on
                }
                SettingsSwitch {
                    objectName: "stripRecognizedDate"
                    visible: App.appSettings.recognizeDates
                    text: qsTr("Take the date words out of the title")
                    checked: App.appSettings.stripRecognizedDate
                    onToggled: on => App.appSettings.stripRecognizedDate = on
                }
            }

            // ---- Today ----
            SettingsSection {
                objectName: "todaySection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Today")
                footer: qsTr("When off, Today holds only what you add to it yourself.")

                SettingsSwitch {
                    objectName: "showDueInToday"
                    text: qsTr("Show what is planned or due today")
                    checked: App.appSettings.showDueInToday
                    onToggled: on => settingsModel.setShowDueInToday(on)
                }
            }

            // ---- Shown on the Lists screen ----
            SettingsSection {
                objectName: "listsSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Shown on the Lists screen")

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Repeater {
                        model: settingsModel.smartLists
                        delegate: SettingsSwitch {
                            required property var modelData
                            objectName: "smartList-" + modelData.key
                            text: modelData.title
                            symbol: modelData.symbol
                            checked: modelData.shown
                            onToggled: on => settingsModel.setSmartListShown(modelData.key, on)
                        }
                    }
                }
                SettingsSwitch {
                    objectName: "autoHideEmpty"
                    text: qsTr("Hide the empty ones")
                    checked: App.appSettings.autoHideEmptySmartLists
                    onToggled: on => App.appSettings.autoHideEmptySmartLists = on
                }
            }

            // ---- Display ----
            SettingsSection {
                objectName: "displaySection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Display")

                SettingsPicker {
                    objectName: "badgeMode"
                    label: qsTr("Number on the app icon")
                    choices: settingsModel.badgeChoices
                    currentIndex: settingsModel.badgeIndex
                    onChosen: index => settingsModel.setBadgeIndex(index)
                }
                SettingsPicker {
                    objectName: "weekStart"
                    label: qsTr("Week starts on")
                    choices: settingsModel.weekChoices
                    currentIndex: settingsModel.weekIndex
                    onChosen: index => settingsModel.setWeekIndex(index)
                }
                SettingsPicker {
                    objectName: "appearance"
                    label: qsTr("Appearance")
                    choices: settingsModel.appearanceChoices
                    currentIndex: settingsModel.appearanceIndex
                    onChosen: index => settingsModel.setAppearanceIndex(index)
                }
            }

            // ---- People ----
            SettingsSection {
                objectName: "peopleSection"
                shown: sheet.shows("people")
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                footer: qsTr("Invite someone, then share a list with them or assign to-dos to each other.")

                VeltoAbstractButton {
                    id: peopleButton
                    FocusRing { shown: peopleButton.visualFocus; radius: 8 }
                    objectName: "peopleRow"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    text: qsTr("People")
                    onClicked: settingsModel.openPeople()
                    contentItem: RowLayout {
                        spacing: 10
                        SymbolImage { symbol: "person.2"; color: Theme.navy; size: 16 }
                        Text {
                            Layout.fillWidth: true
                            text: peopleButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Theme.navy
                        }
                        Text {
                            visible: settingsModel.peopleCount > 0
                            text: settingsModel.peopleCount.toLocaleString(Qt.locale(), "f", 0)
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Theme.navySoft
                        }
                    }
                    background: null
                }
            }

            // ---- Account ----
            SettingsSection {
                objectName: "accountSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                header: qsTr("Account")

                SettingsValueRow {
                    visible: settingsModel.signedInAs.length > 0
                    label: qsTr("Signed in as")
                    value: settingsModel.signedInAs
                }
                VeltoAbstractButton {
                    id: signOutButton
                    FocusRing { shown: signOutButton.visualFocus; radius: 8 }
                    objectName: "signOut"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    text: qsTr("Sign out")
                    onClicked: settingsModel.signOut()
                    contentItem: Text {
                        text: signOutButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Theme.red
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: null
                }
            }

            // ---- Deletion ----
            SettingsSection {
                objectName: "deletionSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                footer: qsTr("Deletes your Velto account for good, with your to-dos, lists and promises, and everything you have in Velto Post, which uses the same account. The mail at your mail provider is not touched.")

                VeltoAbstractButton {
                    id: deleteButton
                    FocusRing { shown: deleteButton.visualFocus; radius: 8 }
                    objectName: "deleteAccount"
                    Layout.fillWidth: true
                    implicitHeight: 36
                    enabled: !settingsModel.deleting
                    text: qsTr("Delete account")
                    onClicked: confirmDeletion.open()
                    contentItem: Item {
                        BusyIndicator {
                            visible: settingsModel.deleting
                            Accessible.name: qsTr("Deleting account")
                            running: visible
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            height: 24
                        }
                        RowLayout {
                            visible: !settingsModel.deleting
                            anchors.fill: parent
                            spacing: 10
                            SymbolImage { symbol: "person.crop.circle.badge.xmark"; color: Theme.red; size: 16 }
                            Text {
                                Layout.fillWidth: true
                                text: deleteButton.text
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Theme.red
                            }
                        }
                    }
                    background: null
                }
                Text {
                    objectName: "deleteNote"
                    visible: settingsModel.deleteNote.length > 0
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    text: settingsModel.deleteNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.navySoft
                }
            }

            // ---- Version ----
            SettingsSection {
                objectName: "versionSection"
                Layout.leftMargin: 20
                Layout.rightMargin: 20

                SettingsValueRow {
                    label: qsTr("Version")
                    value: settingsModel.version
                }
            }

            Item { implicitHeight: 8 }
        }
    }

    ConfirmDialog {
        id: confirmDeletion
        objectName: "confirmDeletion"
        title: qsTr("Delete your account?")
        message: qsTr("Your to-dos, lists, promises and settings are deleted at once, together with your Velto Post data. This cannot be undone.")
        destructiveText: qsTr("Delete my account")
        onConfirmed: settingsModel.deleteAccount()
    }
}
