import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The import sheet: one view per phase of the shared import flow. It starts, cancels or resets
// the flow and does no network work itself; the texts and what closing does are
// ImportSheetModel's. Each opening builds a fresh sheet, so "Also bring finished to-dos" starts off.
Dialog {
    id: sheet
    focus: true
    SheetFocus { sheet: sheet }
    objectName: "importSheet"
    signal dismissed()

    readonly property alias model: importModel

    // Names the sheet for a screen reader; the header shows it.
    title: qsTr("Import to-dos")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(500, Overlay.overlay ? Overlay.overlay.width - 40 : 500)
    height: Math.max(Math.min(600, Overlay.overlay ? Overlay.overlay.height - 40 : 600), 360)
    padding: 0
    // Escape only closes the sheet; what closing does to the flow is the toolbar button's alone.
    closePolicy: Popup.CloseOnEscape
    onClosed: sheet.dismissed()
    Component.onCompleted: open()

    ImportSheetModel {
        id: importModel
        objectName: "importSheetModel"
        onDismissRequested: sheet.close()
    }

    component Fact: RowLayout {
        property string text
        property string symbol
        property color tint
        Layout.fillWidth: true
        spacing: 10
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            symbol: parent.symbol
            color: parent.tint
            size: 16
        }
        Text {
            Layout.fillWidth: true
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.navy
        }
    }

    component Headline: Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.navy
    }

    component Explanation: Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.navySoft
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
            id: closeButton
            FocusRing { shown: closeButton.visualFocus; radius: 6 }
            objectName: "importClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: importModel.closeTitle
            implicitWidth: closeLabel.implicitWidth + 16
            implicitHeight: 32
            onClicked: importModel.close()
            contentItem: Text {
                id: closeLabel
                text: closeButton.text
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
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Item {
            width: scroller.availableWidth
            implicitHeight: content.implicitHeight + 48

            ColumnLayout {
                id: content
                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: Math.min(440, parent.width - 48)
                spacing: 18

                // ---- idle: the intro ----
                ColumnLayout {
                    objectName: "importIntro"
                    visible: importModel.phase === "idle"
                    Layout.fillWidth: true
                    spacing: 16

                    SymbolImage {
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "square.and.arrow.down.on.square"
                        color: Theme.gold
                        size: 42
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Bring your to-dos over")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: Theme.navy
                    }
                    Explanation {
                        text: qsTr("Copy the lists and to-dos you keep in a Microsoft account into Velto To Do. You sign in at Microsoft and allow reading your tasks. Nothing is changed or removed there.")
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: facts.implicitHeight + 28
                        radius: 14
                        color: Theme.paper
                        ColumnLayout {
                            id: facts
                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 10
                            Fact {
                                text: qsTr("Comes over: lists, to-dos, steps, notes, due dates, reminders, repeats, importance and categories.")
                                symbol: "checkmark.circle"
                                tint: Theme.green
                            }
                            Fact {
                                text: qsTr("Does not come over: files, groups of lists and the order you dragged things into. A shared list arrives as your own copy.")
                                symbol: "minus.circle"
                                tint: Theme.navySoft
                            }
                            Fact {
                                text: qsTr("You can run it again later. Only what is new is added.")
                                symbol: "arrow.triangle.2.circlepath"
                                tint: Theme.navySoft
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: includeRow.implicitHeight + 20
                        radius: 14
                        color: Theme.paper
                        RowLayout {
                            id: includeRow
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            anchors.topMargin: 10
                            anchors.bottomMargin: 10
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Also bring finished to-dos")
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 14
                                color: Theme.navy
                            }
                            ToggleSwitch {
                                objectName: "includeDone"
                                checked: importModel.includeDone
                                tint: Theme.gold
                                Accessible.name: qsTr("Also bring finished to-dos")
                                onToggled: importModel.includeDone = checked
                            }
                        }
                    }
                    VeltoAbstractButton {
                        id: continueButton
                        FocusRing { shown: continueButton.visualFocus; radius: 6 }
                        objectName: "continueWithMicrosoft"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        text: qsTr("Continue with Microsoft")
                        onClicked: importModel.start()
                        contentItem: Text {
                            text: continueButton.text
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: continueButton.down ? Qt.darker(Theme.redFill, 1.1) : Theme.redFill
                        }
                    }
                }

                // ---- consent: waiting for the browser ----
                ColumnLayout {
                    objectName: "importWaiting"
                    visible: importModel.phase === "consent"
                    Layout.fillWidth: true
                    Layout.topMargin: 40
                    spacing: 16

                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        running: parent.visible
                        Accessible.name: qsTr("Waiting")
                    }
                    Headline { text: qsTr("Finish at Microsoft in your browser.") }
                    Explanation {
                        text: qsTr("Sign in there and allow reading your tasks. When it asks to open Velto To Do, allow that too.")
                    }
                    VeltoButton {
                        objectName: "openPageAgain"
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Open the page again")
                        onClicked: importModel.start()
                    }
                    VeltoButton {
                        objectName: "importCancel"
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Cancel")
                        onClicked: importModel.cancel()
                    }
                }

                // ---- running: copying ----
                ColumnLayout {
                    objectName: "importRunning"
                    visible: importModel.phase === "running"
                    Layout.fillWidth: true
                    Layout.topMargin: 40
                    spacing: 16

                    // Spins only while the flow follows the import; after its last poll the
                    // sheet says that nothing checks any more and offers to check again.
                    BusyIndicator {
                        objectName: "importSpinner"
                        Layout.alignment: Qt.AlignHCenter
                        visible: !importModel.stoppedFollowing
                        running: parent.visible && visible
                        Accessible.name: qsTr("Importing")
                    }
                    SymbolImage {
                        objectName: "importPaused"
                        visible: importModel.stoppedFollowing
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "clock"
                        color: Theme.goldDark
                        size: 42
                    }
                    Headline { text: qsTr("Copying your to-dos") }
                    Explanation {
                        objectName: "importProgress"
                        visible: text.length > 0
                        text: importModel.progressText
                    }
                    Explanation {
                        visible: !importModel.stoppedFollowing
                        font.pixelSize: 12
                        text: qsTr("You can close this. The copying carries on, and your lists fill in as it goes.")
                    }
                    Explanation {
                        objectName: "importStoppedNote"
                        visible: importModel.stoppedFollowing
                        text: qsTr("This is taking long, so Velto To Do stopped checking on it. The copying may still carry on, and your lists fill in as it goes.")
                    }
                    VeltoButton {
                        objectName: "importCheckAgain"
                        visible: importModel.stoppedFollowing
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Check again")
                        onClicked: importModel.checkAgain()
                    }
                }

                // ---- done: the result ----
                ColumnLayout {
                    objectName: "importDone"
                    visible: importModel.phase === "done"
                    Layout.fillWidth: true
                    Layout.topMargin: 30
                    spacing: 14

                    SymbolImage {
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "checkmark.circle.fill"
                        color: Theme.green
                        size: 44
                    }
                    Text {
                        objectName: "importResult"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: importModel.resultText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: Theme.navy
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: importModel.resultFacts
                            delegate: Fact {
                                required property var modelData
                                text: modelData.text
                                symbol: modelData.symbol
                                tint: modelData.tint === "goldDark" ? Theme.goldDark : Theme.navySoft
                            }
                        }
                    }
                }

                // ---- failed ----
                ColumnLayout {
                    objectName: "importFailed"
                    visible: importModel.phase === "failed"
                    Layout.fillWidth: true
                    Layout.topMargin: 40
                    spacing: 16

                    SymbolImage {
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "exclamationmark.circle"
                        color: Theme.goldDark
                        size: 42
                    }
                    Text {
                        objectName: "importFailure"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: importModel.failureText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: Theme.navy
                    }
                    VeltoButton {
                        objectName: "startAgain"
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Start again")
                        onClicked: importModel.startAgain()
                    }
                }
            }
        }
    }
}
