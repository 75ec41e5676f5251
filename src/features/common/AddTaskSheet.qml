import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// "New to-do": the quick-add sheet over an AddTaskSheetModel, which holds every rule. Add hands
// the to-do to the store through the model; the opener closes the sheet when the model reports
// it finished, or on Cancel (`cancelled`).
Dialog {
    id: sheet

    // The AddTaskSheetModel of this opening; a new one for every opening.
    property AddTaskSheetModel model: null
    signal cancelled()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 480
    height: Math.min(560, Overlay.overlay ? Overlay.overlay.height - 40 : 560)
    closePolicy: Popup.CloseOnEscape
    padding: 0
    onRejected: sheet.cancelled()
    onOpened: if (content.item) content.item.focusTitle()
    // Each opening starts from a fresh form over its own model.
    onModelChanged: {
        content.active = false
        content.active = sheet.model !== null
    }
    // A sheet built when it is first opened has its model from the start.
    Component.onCompleted: content.active = sheet.model !== null
    // Not shown (the header is the sheet's own); the name a screen reader gives the sheet.
    title: qsTr("New to-do")

    background: Rectangle {
        color: Theme.cream
        radius: 12
        border.width: 1
        border.color: Theme.line
    }

    header: Item {
        implicitHeight: 48

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Cancel")
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.navySoft
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: sheet.reject()
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.reject()
            }
        }
        Text {
            anchors.centerIn: parent
            text: qsTr("New to-do")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        Text {
            id: addButton
            readonly property bool usable: sheet.model !== null && sheet.model.canAdd
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Add")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.red
            opacity: addButton.usable ? 1 : 0.4
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (addButton.usable) sheet.model.save()
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                enabled: addButton.usable
                cursorShape: Qt.PointingHandCursor
                onClicked: sheet.model.save()
            }
        }
    }

    contentItem: Loader {
        id: content
        active: false
        sourceComponent: form
        // An opener may hand over the model after opening the sheet: the title takes the focus
        // whenever the form is built on an open sheet, so no keystroke goes astray.
        onLoaded: if (sheet.visible) content.item.focusTitle()
    }

    // A capsule chip: selected, the card's paper on navy (light on dark, and dark on light in the
    // dark appearance); otherwise navy on paper with a line.
    component Chip: Rectangle {
        id: chip
        property string text
        property string symbol
        property bool selected: false
        signal clicked()

        implicitWidth: chipRow.implicitWidth + 24
        implicitHeight: chipRow.implicitHeight + 16
        radius: height / 2
        color: chip.selected ? Theme.navy : Theme.paper
        border.width: chip.selected ? 0 : 1
        border.color: Theme.line
        Accessible.role: Accessible.Button
        Accessible.name: chip.text
        Accessible.onPressAction: chip.clicked()
        Accessible.checkable: true
        Accessible.checked: chip.selected
        activeFocusOnTab: true
        PressKeys.onPressed: chip.clicked()
        FocusRing { shown: chip.activeFocus; radius: chip.radius + 2 }

        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.symbol !== ""
                symbol: chip.symbol
                color: chip.selected ? Theme.paper : Theme.navy
                size: 13
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: chip.selected ? Theme.paper : Theme.navy
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.clicked()
        }
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.navySoft
    }

    Component {
        id: form

        Flickable {
            id: flick
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 40

            function focusTitle() {
                titleField.forceActiveFocus()
            }

            ColumnLayout {
                id: column
                x: 20
                y: 20
                width: flick.width - 40
                spacing: 18

                FontMetrics {
                    id: titleMetrics
                    font: titleField.font
                }
                // The title grows from one to four lines, then scrolls inside its own frame.
                ScrollView {
                    id: titleScroll
                    objectName: "titleScroll"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(titleField.implicitHeight,
                                                     titleMetrics.lineSpacing * 4 + titleField.topPadding
                                                     + titleField.bottomPadding)
                    contentWidth: availableWidth
                    clip: true
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    TextArea {
                        id: titleField
                        objectName: "titleField"
                        placeholderText: qsTr("What needs doing?")
                        placeholderTextColor: Theme.navySoft
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: 17
                        color: Theme.navy
                        background: null
                        Component.onCompleted: titleField.text = sheet.model.title
                        Accessible.name: qsTr("To-do")
                        // A title is one paragraph: Return adds no line break but the to-do (Add
                        // is the sheet's default button), and so does Ctrl+Return, as a desktop's
                        // multi-line fields do.
                        Keys.onPressed: (event) => {
                            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                                return
                            event.accepted = true
                            if (sheet.model.canAdd)
                                sheet.model.save()
                        }
                        // Tab leaves the title for the sheet's other controls rather than typing a tab.
                        Keys.onTabPressed: titleField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: titleField.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        // A title the model does not take (too long) goes back to the one it kept.
                        onTextChanged: {
                            if (!sheet.model || sheet.model.title === titleField.text)
                                return
                            sheet.model.title = titleField.text
                            if (sheet.model.title !== titleField.text)
                                titleField.text = sheet.model.title
                        }
                    }
                }

                Row {
                    visible: sheet.model.problem !== ""
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "exclamationmark.circle"
                        color: Theme.red
                        size: 13
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.model.problem
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.red
                    }
                }

                ColumnLayout {
                    objectName: "whenSection"
                    spacing: 8
                    Caption { text: qsTr("When") }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: sheet.model.whenLabels
                            delegate: Chip {
                                required property int index
                                required property string modelData
                                text: modelData
                                selected: sheet.model.when === index
                                onClicked: sheet.model.chooseWhen(index)
                            }
                        }
                    }
                }

                ColumnLayout {
                    spacing: 8
                    Caption { text: qsTr("Deadline") }

                    // A date recognised in the title, with its remove button.
                    Row {
                        visible: sheet.model.deadlineSection === 0
                        spacing: 8
                        Chip {
                            text: sheet.model.detectedText
                            selected: true
                        }
                        Item {
                            width: 24
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTr("Remove deadline")
                            Accessible.onPressAction: sheet.model.dismissDetected()
                            activeFocusOnTab: true
                            PressKeys.onPressed: {
                                sheet.model.dismissDetected()
                                if (addDeadline.visible)
                                    addDeadline.forceActiveFocus(Qt.TabFocusReason)
                            }
                            FocusRing { shown: parent.activeFocus; radius: 12 }
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "xmark.circle.fill"
                                color: Theme.navySoft
                                size: 17
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: sheet.model.dismissDetected()
                            }
                        }
                    }

                    // An explicit deadline: its day and time, with the remove button. The spin
                    // boxes are narrowed so the row, remove button included, fits the sheet.
                    Row {
                        id: deadlineRow
                        visible: sheet.model.deadlineSection === 1
                        spacing: 8

                        function shiftDays(days: int) {
                            const d = new Date(sheet.model.deadline)
                            d.setDate(d.getDate() + days)
                            sheet.model.deadline = d
                        }
                        function setTime(hours: int, minutes: int) {
                            const d = new Date(sheet.model.deadline)
                            d.setHours(hours, minutes, 0, 0)
                            sheet.model.deadline = d
                        }

                        Chip {
                            id: dayEarlier
                            objectName: "deadlineEarlier"
                            text: "‹"
                            onClicked: parent.shiftDays(-1)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: sheet.model.deadlineDayText
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: Theme.red
                        }
                        Chip {
                            objectName: "deadlineLater"
                            text: "›"
                            onClicked: parent.shiftDays(1)
                        }
                        SpinBox {
                            id: hours
                            objectName: "deadlineHours"
                            implicitWidth: 112
                            from: 0
                            to: 23
                            value: new Date(sheet.model.deadline).getHours()
                            editable: true
                            onValueModified: parent.setTime(hours.value, minutes.value)
                            Accessible.name: qsTr("Hour")
                        }
                        SpinBox {
                            id: minutes
                            objectName: "deadlineMinutes"
                            implicitWidth: 112
                            from: 0
                            to: 59
                            stepSize: 5
                            value: new Date(sheet.model.deadline).getMinutes()
                            editable: true
                            onValueModified: parent.setTime(hours.value, minutes.value)
                            Accessible.name: qsTr("Minutes")
                        }
                        Item {
                            width: 24
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            id: removeDeadline
                            objectName: "removeDeadline"
                            Accessible.name: qsTr("Remove deadline")
                            Accessible.onPressAction: sheet.model.removeDeadline()
                            activeFocusOnTab: true
                            // The keyboard goes on to "Add deadline", which takes the row's place.
                            PressKeys.onPressed: {
                                sheet.model.removeDeadline()
                                if (addDeadline.visible)
                                    addDeadline.forceActiveFocus(Qt.TabFocusReason)
                            }
                            FocusRing { shown: parent.activeFocus; radius: 12 }
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "xmark.circle.fill"
                                color: Theme.navySoft
                                size: 17
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: sheet.model.removeDeadline()
                            }
                        }
                    }

                    Chip {
                        id: addDeadline
                        objectName: "addDeadline"
                        visible: sheet.model.deadlineSection === 2
                        text: qsTr("Add deadline")
                        // Pressed from the keyboard, the chip goes and the keyboard goes on to the
                        // deadline's first stepper in its place.
                        onClicked: {
                            const fromKeyboard = addDeadline.activeFocus
                            sheet.model.addDeadline()
                            if (fromKeyboard && deadlineRow.visible)
                                dayEarlier.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    Chip {
                        id: listChip
                        objectName: "listChip"
                        text: sheet.model.listChipText
                        symbol: "list.bullet"
                        selected: sheet.model.listChipOn
                        onClicked: {
                            listMenu.entries = sheet.model.listItems.map(i => ({ id: "list", arg: i.id, text: i.text, checked: i.checked }))
                            listMenu.popup(listChip, 0, listChip.height)
                        }
                    }
                    Chip {
                        id: repeatChip
                        objectName: "repeatChip"
                        text: sheet.model.repeatChipText
                        symbol: "repeat"
                        selected: sheet.model.repeatChipOn
                        onClicked: {
                            repeatMenu.entries = sheet.model.repeatItems.map(i => ({ id: "repeat", arg: String(i.index), text: i.text,
                                                                                    checked: i.checked, destructive: i.destructive,
                                                                                    icon: i.destructive ? "xmark" : "" }))
                            repeatMenu.popup(repeatChip, 0, repeatChip.height)
                        }
                    }
                    Chip {
                        id: mailboxChip
                        objectName: "mailboxChip"
                        visible: sheet.model.showsMailboxMenu
                        text: sheet.model.mailboxChipText
                        symbol: "tray"
                        selected: sheet.model.mailboxChipOn
                        onClicked: {
                            mailboxMenu.entries = sheet.model.mailboxItems.map(i => ({ id: "mailbox", arg: i.id, text: i.text, checked: i.checked }))
                            mailboxMenu.popup(mailboxChip, 0, mailboxChip.height)
                        }
                    }
                }

                // Important: the star and its label, with the switch at the end of the row.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    SymbolImage {
                        symbol: "star.fill"
                        color: urgentSwitch.checked ? Theme.goldDark : Theme.navy
                        size: 14
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Important")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: urgentSwitch.checked ? Theme.goldDark : Theme.navy
                    }
                    VeltoSwitch {
                        id: urgentSwitch
                        checked: sheet.model.urgent
                        onToggled: sheet.model.urgent = urgentSwitch.checked
                        palette.highlight: Theme.gold
                        palette.light: Theme.paper
                        palette.dark: Theme.navySoft
                        palette.mid: Theme.line
                        Accessible.name: qsTr("Important")
                        FocusRing { shown: urgentSwitch.visualFocus }
                    }
                }
            }

            EntryMenu {
                id: listMenu
                onChosen: (entryId, arg) => sheet.model.chooseList(arg)
            }
            EntryMenu {
                id: repeatMenu
                onChosen: (entryId, arg) => sheet.model.chooseRepeat(Number(arg))
            }
            EntryMenu {
                id: mailboxMenu
                onChosen: (entryId, arg) => sheet.model.chooseMailbox(arg)
            }
        }
    }
}
