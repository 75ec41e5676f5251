import QtQuick
import Velto

// One row of the sidebar, by its kind: a section header, a group label that folds its lists, or
// a row that selects a page (Today, Upcoming, Promises, a smart list, a list).
//
// The sidebar builds a few dozen of these before the window's first frame, so a row is plain
// items placed by hand: no layout engine, texts without the controls' font and palette machinery,
// and the parts only some rows show (disclosure mark, emoji, shared mark) built only for them.
Item {
    id: row

    required property int index
    required property string kind
    required property string title
    required property string symbol
    required property string emoji
    required property int tintLight
    required property int tintDark
    required property int count
    required property string paneKey
    required property bool selected
    required property bool sharedMarker
    required property string listID
    required property string groupName
    required property bool expanded
    required property bool indented
    required property bool sectionStart

    property SidebarModel sidebarModel
    // The row is the sidebar's current one while the sidebar has the keyboard's focus.
    property bool focusShown: false

    signal contextMenuRequested(string kind, string key)

    readonly property bool isHeader: kind === "header"
    readonly property bool isGroup: kind === "groupLabel"
    readonly property bool isScope: kind === "smart" || kind === "list" || kind === "shared"
    readonly property color tint: Theme.dark ? hex(tintDark) : hex(tintLight)
    readonly property string menuKind: kind === "list" ? "list" : kind === "shared" ? "shared" : isGroup ? "group" : ""
    readonly property string menuKey: isGroup ? groupName : listID

    function hex(value: int): color {
        // 0xRRGGBB as a colour; reads Theme.dark through the binding above.
        return Qt.rgba(((value >> 16) & 255) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255, 1)
    }

    implicitHeight: (isHeader ? 26 : 32) + (sectionStart ? 12 : 0)

    // The selection highlight, inset 8 points on both sides.
    Rectangle {
        anchors.fill: body
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 7
        color: row.selected ? Theme.selection
             : (hover.hovered && !row.isHeader ? Qt.rgba(Theme.navySoft.r, Theme.navySoft.g, Theme.navySoft.b, 0.08) : "transparent")
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: row.isHeader ? 26 : 32

        HoverHandler {
            id: hover
        }
        Loader {
            active: row.focusShown
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            sourceComponent: FocusRing { shown: true; outset: 0; radius: 7 }
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: {
                if (row.isGroup)
                    row.sidebarModel.setGroupExpanded(row.groupName, !row.expanded)
                else if (row.paneKey.length > 0)
                    row.sidebarModel.select(row.paneKey)
            }
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: row.menuKind.length > 0
            onTapped: row.contextMenuRequested(row.menuKind, row.menuKey)
        }
        TapHandler {
            acceptedDevices: PointerDevice.TouchScreen
            enabled: row.menuKind.length > 0
            onLongPressed: row.contextMenuRequested(row.menuKind, row.menuKey)
        }

        Accessible.role: row.isHeader ? Accessible.StaticText : Accessible.Button
        Accessible.name: row.title
        Accessible.selected: row.selected
        Accessible.selectable: row.isScope || (!row.isHeader && !row.isGroup && row.paneKey.length > 0)
        Accessible.description: row.isGroup ? (row.expanded ? qsTr("Expanded") : qsTr("Collapsed"))
                                            : (row.count > 0 ? row.count.toString() : "")
        Accessible.onPressAction: {
            if (row.isGroup)
                row.sidebarModel.setGroupExpanded(row.groupName, !row.expanded)
            else if (row.paneKey.length > 0)
                row.sidebarModel.select(row.paneKey)
        }

        // The pieces of a page row, left to right, 8 points apart: the disclosure mark of a group,
        // the symbol's 22-point frame, the title, the shared mark; the count at the right edge.
        readonly property real start: 16 + (row.indented ? 18 : 0) + (row.isGroup ? 10 + 8 : 0)
        readonly property real end: width - 18 - (row.count > 0 ? countText.width + 8 : 0)

        Loader {
            active: row.isGroup
            x: 16 + (row.indented ? 18 : 0)
            y: 11
            sourceComponent: TintedSymbol {
                symbol: "chevron.right"
                color: Theme.navySoft
                size: 10
                rotation: row.expanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 120 } }
            }
        }

        // Scope rows: the scope's icon (or emoji) on a rounded square in its colour; fixed rows
        // and group labels: the symbol in the tint, a little larger, on nothing.
        Rectangle {
            visible: !row.isHeader
            x: body.start
            y: 5
            width: 22
            height: 22
            radius: 6
            color: row.isScope ? Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.16) : "transparent"

            TintedSymbol {
                anchors.centerIn: parent
                symbol: row.isHeader || row.emoji.length > 0 ? "" : row.symbol
                color: row.tint
                size: row.isScope ? 12 : 15
            }
            Loader {
                active: row.emoji.length > 0
                anchors.centerIn: parent
                sourceComponent: Text {
                    text: row.emoji
                    textFormat: Text.PlainText
                    // The window's text colour, which a single-colour emoji glyph takes.
                    color: Theme.navy
                    font.pixelSize: 13
                }
            }
        }

        // A section header.
        Text {
            visible: row.isHeader
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            text: row.isHeader ? row.title : ""
            color: Theme.navySoft
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.6
        }

        // The title of a page row: it takes the room up to the count, or only what it needs next
        // to the shared mark.
        Text {
            id: titleText
            visible: !row.isHeader
            x: body.start + 22 + 8
            y: Math.round((32 - height) / 2)
            // The title's own width is measured apart: an eliding text's implicit width follows
            // the width it is given, which would loop through this binding.
            width: row.sharedMarker ? Math.min(Math.ceil(titleWidth.advanceWidth), body.end - x - 27) : body.end - x
            text: row.isHeader ? "" : row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.navy
            font.weight: row.isGroup || row.selected ? Font.Medium : Font.Normal
        }

        TextMetrics {
            id: titleWidth
            font: titleText.font
            text: row.sharedMarker ? titleText.text : ""
        }

        Loader {
            active: row.sharedMarker
            x: titleText.x + titleText.width + 8
            y: 11
            sourceComponent: TintedSymbol {
                symbol: "person.2.fill"
                color: Theme.navySoft
                size: 11
                Accessible.name: qsTr("Shared")
            }
        }

        Text {
            id: countText
            visible: row.count > 0 && !row.isHeader
            x: body.width - 18 - width
            y: Math.round((32 - height) / 2)
            width: Math.ceil(implicitWidth)
            text: visible ? qsTr("%1").arg(row.count) : ""
            color: Theme.navySoft
            font.pixelSize: 13
        }
    }
}
