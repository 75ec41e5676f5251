import QtQuick
import QtQuick.Layouts
import Velto

// One section of the editor's form: a rounded card holding rows.
Rectangle {
    id: section
    default property alias content: column.data
    property alias spacing: column.spacing

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 16
    radius: 10
    color: Theme.paper
    border.color: Theme.line
    border.width: 1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 2
    }
}
