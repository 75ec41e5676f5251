import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// When and where the to-do is planned: Today, reminder, due date, calendar, repeat, assignment,
// list, mailbox (or the owner line) and categories.
EditorSection {
    id: section
    required property TaskEditorModel editor
    signal pickDate(string field)
    signal pickCategories()

    EditorValueRow {
        objectName: "todayRow"
        row: section.editor.todayRow
        onClicked: section.editor.toggleToday()
        onCleared: section.editor.clearToday()
    }

    EditorMenuRow {
        objectName: "reminderRow"
        row: section.editor.reminderRow
        onOpening: entries = section.editor.reminderMenu()
        onChosen: key => key === "pick" ? section.pickDate("reminder") : section.editor.chooseReminder(key)
        onCleared: section.editor.clearReminder()
    }

    EditorMenuRow {
        objectName: "dueRow"
        row: section.editor.dueRow
        entries: section.editor.dueItems
        onChosen: key => key === "pick" ? section.pickDate("deadline") : section.editor.chooseDue(key)
        onCleared: section.editor.clearDue()
    }

    // The calendar row: hands the to-do to the calendar application, again after it was added.
    Item {
        id: calendarRow
        objectName: "calendarRow"
        readonly property var row: section.editor.calendarRow
        visible: row.shown === true
        Layout.fillWidth: true
        implicitHeight: visible ? calendarLine.implicitHeight + 12 : 0
        Accessible.role: Accessible.Button
        Accessible.name: calendarRow.row.title || ""
        Accessible.description: calendarRow.row.hint || ""
        Accessible.onPressAction: section.editor.addToCalendar()
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: section.editor.addToCalendar()
        }
        activeFocusOnTab: true
        PressKeys.onPressed: section.editor.addToCalendar()
        FocusRing { shown: calendarRow.activeFocus; radius: 6 }
        RowLayout {
            id: calendarLine
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 18
                EditorIcon {
                    anchors.centerIn: parent
                    symbol: calendarRow.row.icon || ""
                    tint: Theme[calendarRow.row.iconColor || "navySoft"]
                    size: 16
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "calendarRowTitle"
                    Layout.fillWidth: true
                    text: calendarRow.row.title || ""
                    textFormat: Text.PlainText
                    color: Theme[calendarRow.row.textColor || "navySoft"]
                }
                Label {
                    Layout.fillWidth: true
                    visible: (calendarRow.row.hint || "").length > 0
                    text: calendarRow.row.hint || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Theme.navySoft
                }
            }
        }
    }
    Label {
        objectName: "calendarProblem"
        visible: section.editor.calendarProblem.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 36
        text: section.editor.calendarProblem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: Theme.red
    }

    EditorMenuRow {
        objectName: "repeatRow"
        row: section.editor.repeatRow
        entries: section.editor.repeatItems
        onChosen: key => section.editor.chooseRepeat(key)
        onCleared: section.editor.clearRepeat()
    }

    EditorMenuRow {
        objectName: "assignRow"
        row: section.editor.assignRow
        entries: section.editor.assignItems
        onChosen: key => section.editor.chooseAssignee(key)
        onCleared: section.editor.clearAssignee()
    }

    EditorMenuRow {
        objectName: "listRow"
        row: section.editor.listRow
        entries: section.editor.listItems
        onChosen: key => section.editor.chooseList(key)
    }

    EditorMenuRow {
        objectName: "mailboxRow"
        row: section.editor.mailboxRow
        entries: section.editor.mailboxItems
        onChosen: key => section.editor.chooseMailbox(key)
    }

    EditorValueRow {
        objectName: "ownerRow"
        row: section.editor.ownerRow
        interactive: false
    }

    // The categories row: the chips, or "Categories"; opens the category picker.
    Item {
        id: categoriesRow
        objectName: "categoriesRow"
        visible: section.editor.showsCategoriesRow
        Layout.fillWidth: true
        implicitHeight: visible ? Math.max(36, categoriesLine.implicitHeight + 12) : 0
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: section.pickCategories()
        }
        activeFocusOnTab: true
        PressKeys.onPressed: section.pickCategories()
        FocusRing { shown: categoriesRow.activeFocus; radius: 6 }
        RowLayout {
            id: categoriesLine
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 18
                EditorIcon {
                    anchors.centerIn: parent
                    symbol: "tag"
                    tint: section.editor.hasCategories ? Theme.goldDark : Theme.navySoft
                    size: 16
                }
            }
            CategoryChips {
                Layout.fillWidth: true
                visible: section.editor.hasCategories
                categories: section.editor.categoryChips
            }
            Label {
                visible: !section.editor.hasCategories
                text: qsTr("Categories")
                color: Theme.navySoft
            }
            Item { Layout.fillWidth: true }
        }
    }
}
