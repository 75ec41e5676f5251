import QtQuick
import QtQuick.Controls

// The lower bound for the start-up bench: the main window's first screen with 10k to-dos (menu bar,
// sidebar with its search field, scopes, lists and counts; Today with its header, the re-date card,
// three suggestions and the first rows; the quick-add bar) drawn with the plainest items there are,
// from fixed texts. No store, no cache, no models, no controls beyond the window and its menu bar:
// what any window showing this screen has to pay over a bare one.
ApplicationWindow {
    width: 1120
    height: 760
    visible: true
    color: "#fbf7ef"

    menuBar: MenuBar {
        Menu { title: "&File" }
        Menu { title: "&Edit" }
        Menu { title: "&View" }
    }

    component Box: Rectangle {
        radius: 8
        color: "white"
    }
    component Line: Text {
        font.pixelSize: 13
        color: "#1d2a44"
        elide: Text.ElideRight
    }
    component Small: Text {
        font.pixelSize: 11
        color: "#6b7386"
    }
    component Symbol: Rectangle {
        width: 16
        height: 16
        radius: 4
        color: "#d8412f"
    }

    Rectangle {
        id: sidebar
        width: 270
        height: parent.height
        color: "#f3ede2"

        Box {
            x: 12; y: 12; width: 246; height: 30
            Line { x: 30; anchors.verticalCenter: parent.verticalCenter; text: "Search to-dos and notes"; color: "#6b7386" }
        }
        Box {
            x: 12; y: 52; width: 246; height: 32
            Symbol { x: 12; y: 8; radius: 8 }
            Line { x: 36; anchors.verticalCenter: parent.verticalCenter; text: "New to-do" }
            Small { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: "Ctrl+N" }
        }
        ListView {
            x: 8; y: 92; width: 254; height: parent.height - 92 - 36
            interactive: false
            model: ["Today", "Upcoming", "Promises", "", "Important", "Planned", "Assigned to me", "All",
                "Completed", "From email", "Tasks", "", "LISTS", "the Buy", "report renew", "bike water",
                "book milk", "café send", "water passport", "flights flights"]
            delegate: Item {
                required property string modelData
                required property int index
                width: 254
                height: modelData === "" ? 12 : 32
                Symbol { x: 10; y: 8; visible: parent.modelData !== "" && parent.modelData !== "LISTS" }
                Line { x: 38; anchors.verticalCenter: parent.verticalCenter; text: parent.modelData }
                Small { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: parent.modelData === "" ? "" : String(150 + parent.index * 37) }
            }
        }
        Line { x: 16; y: parent.height - 28; text: "+  New list" }
    }

    Item {
        x: sidebar.width
        width: parent.width - sidebar.width
        height: parent.height

        Text { x: 20; y: 12; text: "Today"; font.pixelSize: 22; font.bold: true; color: "#1d2a44" }
        Symbol { anchors.right: parent.right; anchors.rightMargin: 56; y: 16; width: 20; height: 20; radius: 10 }
        Symbol { anchors.right: parent.right; anchors.rightMargin: 20; y: 16; width: 20; height: 20; radius: 10 }
        Small { x: 16; y: 56; text: "Thursday, December 17"; font.pixelSize: 13 }
        Box {
            x: 16; y: 80; width: parent.width - 32; height: 46; color: "#eee6d6"
            Symbol { x: 14; y: 14; width: 20; height: 20 }
            Line { x: 46; anchors.verticalCenter: parent.verticalCenter; text: "Needs a new date: 1349" }
        }
        Small { x: 16; y: 144; text: "SUGGESTED FROM YOUR EMAIL"; font.bold: true }
        ListView {
            x: 16; y: 166; width: parent.width - 32; height: parent.height - 166
            interactive: false
            spacing: 8
            model: ["milk slides passport trip about", "flights Meeting", "call report", "",
                "budget water café fix", "milk prepare plants about", "budget trip send slides Buy trip",
                "send the renew Buy trip trip", "plan the trip"]
            delegate: Box {
                required property string modelData
                required property int index
                readonly property bool suggestion: index < 3
                width: ListView.view.width
                height: modelData === "" ? 16 : suggestion ? 54 : 58
                color: modelData === "" ? "transparent" : "white"
                Rectangle {
                    x: 16; y: 14; width: 24; height: 24; radius: 12
                    visible: !parent.suggestion && parent.modelData !== ""
                    color: "transparent"; border.color: "#d8412f"; border.width: 1.5
                }
                Line { x: parent.suggestion ? 14 : 56; y: 10; text: parent.modelData; font.pixelSize: 14 }
                Row {
                    x: parent.suggestion ? 14 : 56; y: 32; spacing: 6
                    visible: parent.modelData !== ""
                    Symbol { width: 10; height: 10; radius: 5 }
                    Small { text: parent.parent.suggestion ? "" : "Nov 17 19:24"; color: "#d8412f" }
                    Symbol { width: 10; height: 10; color: "#6b7386" }
                }
                Symbol { anchors.right: parent.right; anchors.rightMargin: 60; y: 12; width: 30; height: 30; radius: 15; color: "#eee6d6"; visible: parent.suggestion }
                Symbol { anchors.right: parent.right; anchors.rightMargin: 14; y: 12; width: 30; height: 30; radius: 15; visible: parent.suggestion || parent.modelData !== "" }
            }
        }
        Box {
            x: 16; y: parent.height - 52; width: parent.width - 32; height: 44
            border.color: "#e6e0d4"
            Symbol { x: 14; y: 14; radius: 8 }
            Line { x: 42; anchors.verticalCenter: parent.verticalCenter; text: "New to-do"; color: "#6b7386" }
        }
    }
}
