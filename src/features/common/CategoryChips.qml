import QtQuick
import Velto

// The first three categories of a to-do as capsules in their colours, then "+N" for the others
// (TaskRows::categoriesVariant). A category whose colour does not read is drawn in gold.
Flow {
    id: root

    property var categories: []

    spacing: 4
    visible: root.categories.length > 0

    Repeater {
        model: root.categories
        delegate: Rectangle {
            id: chip
            required property var modelData
            readonly property color tint: chip.modelData.more ? Theme.navySoft
                                          : (chip.modelData.color !== "" ? chip.modelData.color : Theme.gold)
            width: label.implicitWidth + (chip.modelData.more ? 0 : 14)
            height: label.implicitHeight + 4
            radius: height / 2
            color: chip.modelData.more ? "transparent" : Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, 0.16)

            Text {
                id: label
                anchors.centerIn: parent
                text: chip.modelData.name
                textFormat: Text.PlainText
                font.pixelSize: chip.modelData.more ? 10 : 11
                font.weight: Font.Medium
                // The category's colour, made light or dark enough to read on its wash.
                color: Theme.readable(chip.tint, Theme.over(chip.tint, chip.modelData.more ? 0 : 0.16, Theme.paper))
            }
        }
    }
}
