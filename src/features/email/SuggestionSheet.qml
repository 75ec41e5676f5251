import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The sheet of one suggestion from mail: its title and due date, its steps, what the e-mail
// said, and the three decisions ("Add to my list", the calendar row of an event, "Not for me").
// Each opening builds a fresh sheet; the rules are in SuggestionSheetModel.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    objectName: "suggestionSheet"

    // The TodoStore and the suggested to-do's id.
    property TodoStore store
    property string taskId
    signal dismissed()

    readonly property alias model: suggestion

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(540, Overlay.overlay ? Overlay.overlay.width - 40 : 540)
    height: Math.max(Math.min(680, Overlay.overlay ? Overlay.overlay.height - 40 : 680), 360)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: sheet.dismissed()
    Component.onCompleted: open()
    onOpened: suggestion.appear()

    SuggestionSheetModel {
        id: suggestion
        objectName: "suggestionSheetModel"
        store: sheet.store
        taskId: sheet.taskId
        onCloseRequested: sheet.close()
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
            text: qsTr("Suggestion")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.navy
        }
        VeltoAbstractButton {
            id: doneButton
            FocusRing { shown: doneButton.visualFocus; radius: 6 }
            objectName: "suggestionDone"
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

    // One section of the form: an optional header, a card of rows, an optional footer.
    component Section: ColumnLayout {
        id: section
        property string headerText
        property string footerText
        property color footerColor: Theme.navySoft
        default property alias rows: card.data
        Layout.fillWidth: true
        spacing: 6
        Text {
            visible: section.headerText !== ""
            Layout.leftMargin: 14
            text: section.headerText
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.navySoft
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 20
            radius: 10
            color: Theme.paper
            border.color: Theme.line
            ColumnLayout {
                id: card
                anchors {
                    left: parent.left
                    right: parent.right
                    top: parent.top
                    margins: 10
                    leftMargin: 14
                    rightMargin: 14
                }
                spacing: 10
            }
        }
        Text {
            visible: section.footerText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            text: section.footerText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: section.footerColor
        }
    }

    // A borderless button of the actions section: a symbol and a text.
    component ActionRow: VeltoAbstractButton {
        id: action
        property string symbol
        property color tint
        Layout.fillWidth: true
        implicitHeight: 28
        Accessible.name: action.text
        contentItem: RowLayout {
            spacing: 8
            SymbolImage {
                symbol: action.symbol
                color: action.tint
                size: 16
            }
            Text {
                Layout.fillWidth: true
                text: action.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: action.tint
            }
        }
        background: null
    }

    contentItem: ScrollView {
        id: scroller
        clip: true
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 18

            Item { implicitHeight: 2 }

            Section {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                footerText: suggestion.footer
                Text {
                    objectName: "suggestionTitle"
                    Layout.fillWidth: true
                    text: suggestion.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Theme.navy
                }
                RowLayout {
                    objectName: "suggestionDue"
                    visible: suggestion.dueRow.text !== undefined
                    spacing: 6
                    SymbolImage {
                        symbol: suggestion.dueRow.symbol || ""
                        color: Theme.goldDark
                        size: 14
                    }
                    Text {
                        Layout.fillWidth: true
                        text: suggestion.dueRow.text || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: Theme.goldDark
                    }
                }
            }

            Section {
                objectName: "suggestionSteps"
                visible: suggestion.steps.length > 0
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                headerText: qsTr("Steps")
                Repeater {
                    model: suggestion.steps
                    delegate: RowLayout {
                        required property string modelData
                        spacing: 8
                        SymbolImage {
                            symbol: "circle"
                            color: Theme.gold
                            size: 14
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: Theme.navy
                        }
                    }
                }
            }

            Section {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                EmailFacts {
                    objectName: "suggestionFacts"
                    Layout.fillWidth: true
                    blocks: suggestion.emailFacts
                }
            }

            Section {
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                footerText: suggestion.problem
                footerColor: Theme.red
                ActionRow {
                    objectName: "addToMyList"
                    text: qsTr("Add to my list")
                    symbol: "plus.circle.fill"
                    tint: Theme.red
                    enabled: !suggestion.busy
                    onClicked: suggestion.accept()
                }
                ActionRow {
                    objectName: "suggestionCalendar"
                    visible: suggestion.calendarRow.text !== undefined
                    text: suggestion.calendarRow.text || ""
                    symbol: suggestion.calendarRow.symbol || ""
                    tint: suggestion.calendarRow.color ? Theme[suggestion.calendarRow.color] : Theme.navy
                    onClicked: suggestion.addToCalendar()
                }
                ActionRow {
                    objectName: "notForMe"
                    text: qsTr("Not for me")
                    symbol: "xmark.circle"
                    tint: Theme.red
                    enabled: !suggestion.busy
                    onClicked: suggestion.decline()
                }
            }

            Item { implicitHeight: 8 }
        }
    }
}
