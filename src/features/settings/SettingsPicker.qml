import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// A picker row: the label, and a menu of choices at the trailing edge. Choosing reports
// `chosen`; the owner stores it and the shown choice follows the stored one.
RowLayout {
    id: row
    property string label
    property var choices: []
    property int currentIndex: 0
    signal chosen(int index)

    Layout.fillWidth: true
    Layout.minimumHeight: 40
    spacing: 10

    Text {
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14
        color: Theme.navy
    }
    ComboBox {
        id: box
        objectName: row.objectName.length > 0 ? row.objectName + "Box" : ""
        Layout.preferredWidth: 210
        model: row.choices
        currentIndex: row.currentIndex
        Accessible.name: row.label
        onActivated: index => {
            box.currentIndex = Qt.binding(() => row.currentIndex)
            row.chosen(index)
        }
    }
}
