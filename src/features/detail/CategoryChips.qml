import QtQuick
import QtQuick.Controls

// A to-do's categories as coloured capsules: the first three, then "+N" for the others.
Row {
    id: chipsRow
    required property QtObject theme
    // {chips: [{id, name, color}], more}
    property var chips: ({ chips: [], more: "" })

    spacing: 5
    visible: (chips.chips || []).length > 0

    Repeater {
        model: chipsRow.chips.chips || []
        delegate: Rectangle {
            id: chip
            required property var modelData
            readonly property color tint: chip.modelData.color ? chip.modelData.color : chipsRow.theme.gold
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: chipLabel.implicitWidth + 14
            height: chipLabel.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)
            Label {
                id: chipLabel
                anchors.centerIn: parent
                text: chip.modelData.name
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: chip.tint
            }
        }
    }
    Label {
        anchors.verticalCenter: parent.verticalCenter
        visible: (chipsRow.chips.more || "").length > 0
        text: chipsRow.chips.more || ""
        font.pixelSize: 11
        color: chipsRow.theme.navySoft
    }
}
