import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The menu bar: the application's four commands (each only posts its notification; the main
// window acts on it), the import (a router request) and Quit.
//
// The actions belong to the bar, so their shortcuts work from the start; each menu takes its
// entries the first time it opens. Building every entry with the window cost as much as a page
// of rows, for menus most starts never open.
MenuBar {
    id: bar
    delegate: VeltoMenuBarItem {}

    // Over the sign-in screen's black the bar and its menus are dark too, whatever the appearance;
    // over the main window they take the window's palette (the same values as the window's).
    property bool overBlack: false
    palette.button: bar.overBlack ? "#000000" : Theme.paper
    palette.buttonText: bar.overBlack ? "#ffffff" : Theme.navy
    palette.window: bar.overBlack ? "#1c1c1e" : Theme.cream
    palette.windowText: bar.overBlack ? "#ffffff" : Theme.navy
    palette.light: bar.overBlack ? "#2c2c2e" : Theme.paper
    palette.midlight: bar.overBlack ? "#3a3a3c" : Theme.line
    palette.mid: bar.overBlack ? "#3a3a3c" : Theme.line
    palette.dark: bar.overBlack ? "#48484a" : Theme.navySoft

    component CommandAction: Action {
        property string command
        text: Shell.menuCommands.title(command)
        shortcut: Shell.menuCommands.shortcut(command)
        onTriggered: Shell.menuCommands.trigger(command)
    }

    readonly property Action newTodoAction: CommandAction { command: "newTodo" }
    readonly property Action settingsAction: CommandAction { command: "settings" }
    readonly property Action importAction: Action {
        text: Shell.menuCommands.importTitle
        enabled: Shell.menuCommands.importAvailable
        onTriggered: Shell.menuCommands.importTodos()
    }
    readonly property Action quitAction: Action {
        text: qsTr("&Quit")
        shortcut: StandardKey.Quit
        // Waits, in the window, for the edits still on their way to the service.
        onTriggered: Shell.quitGuard ? Shell.quitGuard.requestQuit() : Qt.quit()
    }
    readonly property Action findAction: CommandAction { command: "find" }
    readonly property Action refreshAction: CommandAction { command: "refresh" }

    Component {
        id: separator
        MenuSeparator {}
    }

    // Gives `menu` its entries (null: a separator) unless it has them already.
    function fill(menu, entries) {
        if (menu.count > 0)
            return
        for (const entry of entries) {
            if (entry)
                menu.addAction(entry)
            else
                menu.addItem(separator.createObject(bar))
        }
    }

    Menu {
        id: fileMenu
        objectName: "fileMenu"
        delegate: ShortcutMenuItem {}
        title: qsTr("&File")
        onAboutToShow: bar.fill(fileMenu, [bar.newTodoAction, null, bar.settingsAction, bar.importAction,
                                           null, bar.quitAction])
    }
    Menu {
        id: editMenu
        objectName: "editMenu"
        delegate: ShortcutMenuItem {}
        title: qsTr("&Edit")
        onAboutToShow: bar.fill(editMenu, [bar.findAction])
    }
    Menu {
        id: viewMenu
        objectName: "viewMenu"
        delegate: ShortcutMenuItem {}
        title: qsTr("&View")
        onAboutToShow: bar.fill(viewMenu, [bar.refreshAction])
    }
}
