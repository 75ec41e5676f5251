import QtQuick
import QtQuick.Layouts
import Velto

// One to-do the service suggested from the person's e-mail: its title, whom the e-mail asked and
// its meta line (a click shows what the e-mail said), then "Dismiss" and "Add to my list". A card
// with a dashed gold border.
Rectangle {
    id: root

    property string title
    property var audience: ({})
    property var meta: []

    signal openClicked()
    signal acceptClicked()
    signal dismissClicked()

    implicitHeight: Math.max(layout.implicitHeight, 34) + 20
    radius: 14
    color: Theme.paper

    // The dashed border, 1 point, 5 on and 4 off, inside the card's edge.
    Canvas {
        id: border
        anchors.fill: parent
        readonly property color stroke: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.45)
        onStrokeChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = border.stroke
            ctx.lineWidth = 1
            ctx.lineCap = "butt"
            ctx.lineJoin = "miter"
            ctx.miterLimit = 10
            ctx.setLineDash([5, 4])
            ctx.lineDashOffset = 0
            const r = 14
            const x = 0.5, y = 0.5, w = width - 1, h = height - 1
            ctx.beginPath()
            ctx.moveTo(x + r, y)
            ctx.arcTo(x + w, y, x + w, y + h, r)
            ctx.arcTo(x + w, y + h, x, y + h, r)
            ctx.arcTo(x, y + h, x, y, r)
            ctx.arcTo(x, y, x + w, y, r)
            ctx.closePath()
            ctx.stroke()
        }
    }

    RowLayout {
        id: layout
        anchors {
            left: parent.left
            right: parent.right
            verticalCenter: parent.verticalCenter
            leftMargin: 14
            rightMargin: 14
        }
        spacing: 10

        Item {
            Layout.fillWidth: true
            implicitHeight: column.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: root.title
            Accessible.description: qsTr("Shows what the email says")
            Accessible.onPressAction: root.openClicked()

            ColumnLayout {
                id: column
                anchors {
                    left: parent.left
                    right: parent.right
                }
                spacing: 4

                Text {
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 14
                    color: Theme.navy
                }
                AudienceLabel {
                    audience: root.audience
                }
                TaskMeta {
                    Layout.fillWidth: true
                    pieces: root.meta
                }
            }
            // The whole rectangle, not only the drawn text, opens.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openClicked()
            }
        }

        RoundSymbolButton {
            symbol: "xmark"
            symbolColor: Theme.navySoft
            fill: Theme.cream
            spokenName: qsTr("Dismiss")
            onClicked: root.dismissClicked()
        }
        RoundSymbolButton {
            symbol: "plus"
            symbolColor: "white"
            fill: Theme.red
            spokenName: qsTr("Add to my list")
            onClicked: root.acceptClicked()
        }
    }
}
