import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// A plan row: a symbol in a 24-point column, the text, and a clear button when the row holds a
// value that can be removed. Red when late, gold and navy when it holds a value, soft otherwise.
Item {
    id: valueRow
    // {shown, icon, on, text, clearable, late}
    property var row: ({})
    property bool interactive: true
    signal clicked()
    signal cleared()

    readonly property color iconColor: row.late ? Theme.red : (row.on ? Theme.goldDark : Theme.navySoft)
    readonly property color textColor: row.late ? Theme.red : (row.on ? Theme.navy : Theme.navySoft)

    visible: row.shown !== false
    Layout.fillWidth: true
    implicitHeight: visible ? Math.max(36, line.implicitHeight + 12) : 0
    Accessible.role: valueRow.interactive ? Accessible.Button : Accessible.StaticText
    Accessible.name: valueRow.row.text || ""
    // Lateness is drawn in red alone: it is said as well.
    Accessible.description: valueRow.row.late ? qsTr("Overdue") : ""
    Accessible.onPressAction: if (valueRow.interactive) valueRow.clicked()

    MouseArea {
        anchors.fill: parent
        enabled: valueRow.interactive
        cursorShape: valueRow.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: valueRow.clicked()
    }
    activeFocusOnTab: valueRow.interactive
    PressKeys.onPressed: valueRow.clicked()
    FocusRing { shown: valueRow.activeFocus; radius: 6 }

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 18
            EditorIcon {
                anchors.centerIn: parent
                symbol: valueRow.row.icon || ""
                tint: valueRow.iconColor
                size: 16
            }
        }
        Label {
            Layout.fillWidth: true
            text: valueRow.row.text || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: valueRow.textColor
        }
        VeltoToolButton {
            id: clearButton
            visible: valueRow.row.clearable === true
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            padding: 4
            opacity: 0.7
            Accessible.name: qsTr("Remove")
            contentItem: EditorIcon {
                symbol: "xmark.circle.fill"
                tint: Theme.navySoft
                size: 16
            }
            background: null
            onClicked: valueRow.cleared()
            FocusRing { shown: clearButton.visualFocus; radius: 6 }
        }
    }
}
