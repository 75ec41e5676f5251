import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// One promise, on the promises page and among Today's "Promised" rows: the round "kept" circle, to
// whom it was made, what was promised, when it is due and whether they replied, and the calendar
// line of an event. A right click asks for its menu. The values and every rule come from
// PromiseCards (`cards`); on a page that offers the swipe (`swipeModel`, the promises page's
// model), a full swipe to the left dismisses it.
SwipeRow {
    id: root

    required property string promiseId
    required property var values
    // The PromiseCards of the page.
    property PromiseCards cards
    // The page's swipe rules (swipeActions(), swipeReleased()); none: the card does not swipe.
    // Untyped: the rules are the promises page's model, which this common card may not name.
    property QtObject swipeModel: null

    signal contextMenuRequested(string promiseId)

    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    implicitHeight: card.implicitHeight
    background: Item {}
    swipe.enabled: root.swipeModel !== null
    swipe.right: root.swipeModel ? trailing : null
    Accessible.name: root.values.text
    Accessible.description: root.values.description

    // How far the pointer went since the press; the model decides whether that was a full swipe.
    property real dragX: 0
    PointHandler {
        enabled: root.swipeModel !== null
        acceptedButtons: Qt.LeftButton
        onPointChanged: {
            if (active)
                root.dragX = point.position.x - point.pressPosition.x
        }
        onActiveChanged: {
            if (active) {
                root.dragX = 0
                return
            }
            if (root.swipeModel.swipeReleased(root.promiseId, root.dragX, root.width) !== "")
                Qt.callLater(() => root.swipe.close())
        }
    }

    Component {
        id: trailing
        Row {
            anchors.right: parent.right
            height: parent.height
            Repeater {
                model: root.swipeModel.swipeActions()
                delegate: Rectangle {
                    id: button
                    required property var modelData
                    width: 76
                    height: parent ? parent.height : 0
                    radius: 14
                    // Darkened where white would not read on it.
                    color: Theme.readable(Theme[button.modelData.tint], "white")
                    Accessible.role: Accessible.Button
                    Accessible.name: button.modelData.text
                    Accessible.onPressAction: {
                        root.swipe.close()
                        root.cards.dismiss(root.promiseId)
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 3
                        SymbolImage {
                            anchors.horizontalCenter: parent.horizontalCenter
                            symbol: button.modelData.icon
                            color: "white"
                            size: 16
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: button.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: "white"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            root.swipe.close()
                            root.cards.dismiss(root.promiseId)
                        }
                    }
                }
            }
        }
    }

    contentItem: Rectangle {
        id: card
        implicitHeight: layout.implicitHeight + 16
        radius: 14
        color: Theme.paper

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: root.contextMenuRequested(root.promiseId)
        }

        RowLayout {
            id: layout
            anchors {
                left: parent.left
                right: parent.right
                top: parent.top
                leftMargin: 10
                rightMargin: 10
                topMargin: 8
            }
            spacing: 8

            CheckCircle {
                objectName: "keptCircle"
                Layout.alignment: Qt.AlignTop
                filled: !!root.values.filled
                Accessible.name: qsTr("Mark as kept")
                onClicked: root.cards.check(root.promiseId)
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 7
                spacing: 4

                Text {
                    objectName: "promiseRecipient"
                    Layout.fillWidth: true
                    visible: root.values.who !== ""
                    text: root.values.who
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.goldDark
                }
                Text {
                    objectName: "promiseText"
                    Layout.fillWidth: true
                    text: root.values.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Theme.navy
                }
                Row {
                    spacing: 10
                    visible: dueLabel.visible || replied.visible

                    Row {
                        id: dueLabel
                        objectName: "promiseDue"
                        visible: root.values.due.text !== undefined
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: dueLabel.visible ? root.values.due.symbol : ""
                            color: dueLabel.visible ? Theme[root.values.due.color] : "transparent"
                            size: 11
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: dueLabel.visible ? root.values.due.text : ""
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: dueLabel.visible ? Theme[root.values.due.color] : "transparent"
                        }
                    }
                    Row {
                        id: replied
                        objectName: "promiseReplied"
                        visible: !!root.values.replied
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrowshape.turn.up.left.fill"
                            color: Theme.green
                            size: 11
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("They replied")
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: Theme.green
                        }
                    }
                }
                CalendarLine {
                    objectName: "promiseCalendarLine"
                    Layout.topMargin: 3
                    Layout.bottomMargin: 2
                    visible: !!root.values.showsCalendarLine
                    added: !!root.values.calendarAdded
                    onClicked: root.cards.addToCalendar(root.promiseId)
                }
            }
        }
    }
}
