import QtQuick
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

    // Placed by hand rather than by layouts: a wrapping title's height follows the width it is
    // given, and a layout that reads its children's heights before it hands out the widths keeps
    // the one-line height, so a long title would spill over the next row.
    // The tallest of the three (compared one by one: the compiler has no code for Math.max).
    implicitHeight: (middle.height > circle.height ? (middle.height > star.height ? middle.height : star.height)
                                                   : (circle.height > star.height ? circle.height : star.height)) + 16
    radius: 14
    color: Theme.paper

    Loader {
        id: circle
        x: 10
        y: 8
        sourceComponent: root.completed ? doneCircle : checkCircle
    }

    Column {
        id: middle
        objectName: "rowText"
        x: circle.x + circle.width + 8
        y: 8
        width: Math.max(0, star.x - 8 - x)
        spacing: 6

        Item {
            id: titleBlock
            width: parent.width
            height: titleColumn.height + 7

            Column {
                id: titleColumn
                y: 7
                width: parent.width
                spacing: 4

                Text {
                    objectName: "rowTitle"
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    font.strikeout: root.completed
                    color: root.completed ? Theme.navySoft : Theme.navy
                }
                TaskMeta {
                    width: parent.width
                    pieces: root.meta
                }
                CategoryChips {
                    width: parent.width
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
        id: star
        x: root.width - 4 - width
        y: 8
        on: root.important
        onClicked: root.starClicked()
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
