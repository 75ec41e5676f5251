import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The inspector's content: the inspected to-do at a glance, with a button that closes the
// inspector. Stands in for the to-do editor until it is part of the build.
Item {
    id: inspector
    objectName: "inspectorPlaceholder"

    /// The inspected to-do's id (the inspector is rebuilt for another to-do).
    property string taskID
    property MainWindowModel windowModel
    readonly property var task: windowModel ? windowModel.inspectedTask : ({})

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("To-do")
                color: theme.navySoft
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
            }
            AbstractButton {
                objectName: "closeInspector"
                Accessible.name: qsTr("Close")
                onClicked: taskPane.close()
                contentItem: TintedSymbol {
                    symbol: "xmark.circle.fill"
                    color: theme.navySoft
                    size: 18
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: inspector.task.title !== undefined ? inspector.task.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: theme.navy
            font.pixelSize: 20
            font.weight: Font.DemiBold
            font.strikeout: inspector.task.done === true
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 8
            visible: (inspector.task.listName || "").length > 0 || (inspector.task.due || "").length > 0

            TintedSymbol {
                visible: (inspector.task.listName || "").length > 0
                symbol: "list.bullet"
                color: theme.navySoft
                size: 14
            }
            Label {
                visible: (inspector.task.listName || "").length > 0
                Layout.fillWidth: true
                text: inspector.task.listName || ""
                textFormat: Text.PlainText
                color: theme.navySoft
            }
            TintedSymbol {
                visible: (inspector.task.due || "").length > 0
                symbol: "calendar"
                color: theme.goldDark
                size: 14
            }
            Label {
                visible: (inspector.task.due || "").length > 0
                Layout.fillWidth: true
                text: inspector.task.due || ""
                color: theme.goldDark
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: theme.line
            visible: notes.text.length > 0
        }

        Label {
            id: notes
            Layout.fillWidth: true
            text: inspector.task.notes || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: theme.navy
        }

        Item { Layout.fillHeight: true }
    }
}
