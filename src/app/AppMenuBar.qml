import QtQuick
import QtQuick.Controls

// The menu bar: the application's four commands (each only posts its notification; the main
// window acts on it), the import (a router request) and Quit.
MenuBar {
    id: bar

    component CommandAction: Action {
        property string command
        text: menuCommands.title(command)
        shortcut: menuCommands.shortcut(command)
        onTriggered: menuCommands.trigger(command)
    }

    Menu {
        title: qsTr("&File")
        CommandAction { command: "newTodo" }
        MenuSeparator {}
        CommandAction { command: "settings" }
        Action {
            text: menuCommands.importTitle
            enabled: menuCommands.importAvailable
            onTriggered: menuCommands.importTodos()
        }
        MenuSeparator {}
        Action {
            text: qsTr("&Quit")
            shortcut: StandardKey.Quit
            onTriggered: Qt.quit()
        }
    }
    Menu {
        title: qsTr("&Edit")
        CommandAction { command: "find" }
    }
    Menu {
        title: qsTr("&View")
        CommandAction { command: "refresh" }
    }
}
