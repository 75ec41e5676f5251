import QtQuick
import QtQuick.Layouts
import Velto

// The row of one to-do, used by every page that lists to-dos: the circle, the title with its
// meta line and category chips, the calendar line of an event, and the star, on a card. It holds
// no state: the page gives the values (TaskRows) and acts on the signals.
Rectangle {
    id: root

    property string taskId
    property string title
    property bool completed: false
    property bool important: false
    property var meta: []
    property var categories: []
    property bool calendarCandidate: false
    property bool calendarAdded: false
    // The check circle was clicked and the to-do is about to be ticked off.
    property bool checking: false
    // Whether a click on the title block opens the to-do here. A row that can be swiped leaves the
    // click to its swipe control, which tells a click from a drag.
    property bool opensOnClick: true

    signal checkClicked()
    signal reopenClicked()
    signal starClicked()
    signal openClicked()
    signal calendarClicked()

    implicitHeight: layout.implicitHeight + 16
    radius: 14
    color: Theme.paper

    RowLayout {
        id: layout
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: 10
            rightMargin: 4
            topMargin: 8
        }
        spacing: 8

        Loader {
            Layout.alignment: Qt.AlignTop
            sourceComponent: root.completed ? doneCircle : checkCircle
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Item {
                id: titleBlock
                Layout.fillWidth: true
                implicitHeight: titleColumn.implicitHeight + 7

                ColumnLayout {
                    id: titleColumn
                    anchors {
                        left: parent.left
                        right: parent.right
                        top: parent.top
                        topMargin: 7
                    }
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        text: root.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        font.strikeout: root.completed
                        color: root.completed ? Theme.navySoft : Theme.navy
                    }
                    TaskMeta {
                        Layout.fillWidth: true
                        pieces: root.meta
                    }
                    CategoryChips {
                        Layout.fillWidth: true
                        categories: root.categories
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    acceptedButtons: root.opensOnClick ? Qt.LeftButton : Qt.NoButton
                    onClicked: root.openClicked()
                }
            }

            // Built only for the rows that show it: most rows have no calendar line.
            Loader {
                active: !root.completed && root.calendarCandidate
                visible: active
                sourceComponent: CalendarLine {
                    added: root.calendarAdded
                    onClicked: root.calendarClicked()
                }
            }
        }

        StarButton {
            Layout.alignment: Qt.AlignTop
            on: root.important
            onClicked: root.starClicked()
        }
    }

    Component {
        id: checkCircle
        CheckCircle {
            urgent: root.important
            filled: root.checking
            onClicked: root.checkClicked()
        }
    }
    Component {
        id: doneCircle
        DoneCircle {
            onClicked: root.reopenClicked()
        }
    }
}
