import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// One row of the sidebar, by its kind: a section header, a group label that folds its lists, or
// a row that selects a page (Today, Upcoming, Promises, a smart list, a list).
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

    signal contextMenuRequested(string kind, string key)

    readonly property bool isHeader: kind === "header"
    readonly property bool isGroup: kind === "groupLabel"
    readonly property bool isScope: kind === "smart" || kind === "list" || kind === "shared"
    readonly property color tint: Theme.dark ? hex(tintDark) : hex(tintLight)
    readonly property string menuKind: kind === "list" ? "list" : kind === "shared" ? "shared" : isGroup ? "group" : ""
    readonly property string menuKey: isGroup ? groupName : listID

    function hex(value) {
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
        color: row.selected ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.22)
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

        // A section header.
        Label {
            visible: row.isHeader
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            color: Theme.navySoft
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.6
        }

        RowLayout {
            visible: !row.isHeader
            anchors.fill: parent
            anchors.leftMargin: 16 + (row.indented ? 18 : 0)
            anchors.rightMargin: 18
            spacing: 8

            // The disclosure mark of a group. (Parts only some rows show are built only for them:
            // the sidebar makes a few dozen rows before the window's first frame.)
            Loader {
                active: row.isGroup
                visible: active
                sourceComponent: TintedSymbol {
                    symbol: "chevron.right"
                    color: Theme.navySoft
                    size: 10
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation { NumberAnimation { duration: 120 } }
                }
            }

            // Fixed rows and group labels: the symbol in the tint, in a frame 22 points wide.
            Item {
                visible: !row.isScope
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                // No symbol, no picture drawn, for the rows that hide this frame.
                TintedSymbol {
                    anchors.centerIn: parent
                    symbol: row.isScope ? "" : row.symbol
                    color: row.tint
                    size: 15
                }
            }

            // Scope rows: the scope's icon on a rounded square in its colour.
            Rectangle {
                visible: row.isScope
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                radius: 6
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.16)
                TintedSymbol {
                    visible: row.emoji.length === 0
                    anchors.centerIn: parent
                    symbol: row.isScope && row.emoji.length === 0 ? row.symbol : ""
                    color: row.tint
                    size: 12
                }
                Loader {
                    active: row.emoji.length > 0
                    anchors.centerIn: parent
                    sourceComponent: Label {
                        text: row.emoji
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                    }
                }
            }

            Label {
                Layout.fillWidth: !row.sharedMarker
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.navy
                font.weight: row.isGroup || row.selected ? Font.Medium : Font.Normal
            }

            Loader {
                active: row.sharedMarker
                visible: active
                sourceComponent: TintedSymbol {
                    symbol: "person.2.fill"
                    color: Theme.navySoft
                    size: 11
                    Accessible.name: qsTr("Shared")
                }
            }

            Item {
                visible: row.sharedMarker
                Layout.fillWidth: true
            }

            Label {
                visible: row.count > 0
                text: qsTr("%1").arg(row.count)
                color: Theme.navySoft
                font.pixelSize: 13
            }
        }
    }
}
