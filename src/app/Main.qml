import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The one window of the application. Its content is the root view: the splash while the session
// is checked, the sign-in screen while nobody is signed in, the main window for a signed-in person.
ApplicationWindow {
    id: window
    objectName: "main"
    title: qsTr("Velto To Do")
    width: 1120
    height: 760
    minimumWidth: 820
    minimumHeight: 520
    visible: true
    color: Shell.rootModel.screen === "main" ? Theme.cream : "black"

    palette.window: Theme.cream
    palette.windowText: Theme.navy
    palette.base: Theme.paper
    palette.alternateBase: Theme.cream
    palette.text: Theme.navy
    palette.button: Theme.paper
    palette.buttonText: Theme.navy
    palette.highlight: Theme.redFill
    palette.highlightedText: "white"
    palette.placeholderText: Theme.navySoft
    palette.light: Theme.paper
    palette.midlight: Theme.line
    palette.mid: Theme.line
    palette.dark: Theme.navySoft
    palette.shadow: Theme.line
    palette.toolTipBase: Theme.paper
    palette.toolTipText: Theme.navy
    palette.link: Theme.red

    menuBar: AppMenuBar { overBlack: Shell.rootModel.screen !== "main" }

    // Closing the window where that ends the program is a Quit: it waits for the edits still on
    // their way to the service, and the window stays meanwhile.
    onClosing: (close) => close.accepted = !Shell.quitGuard || Shell.quitGuard.mayClose()

    // Each screen is read from its address when it is shown: a signed-in start reads none of the
    // sign-in screen's types, and the splash shows before the main window's are read.
    Loader {
        id: screen
        objectName: "rootScreen"
        anchors.fill: parent
        // The main window is built while the last run's to-dos are still read from the cache, and
        // shown with them.
        visible: !Shell.rootModel.splash
        source: Shell.rootModel.screen === "main" ? "qrc:/Velto/window/MainWindow.qml"
              : Shell.rootModel.screen === "signIn" ? "qrc:/Velto/features/auth/AuthView.qml"
              : ""
    }
    Loader {
        anchors.fill: parent
        active: Shell.rootModel.splash
        source: "qrc:/Velto/app/Splash.qml"
    }
    // While a quit waits for the edits under way: how many, and a way to quit anyway or to stay.
    // The program quits by itself once they are answered.
    Loader {
        active: Shell.quitGuard !== null && Shell.quitGuard.waiting
        sourceComponent: ConfirmDialog {
            objectName: "quitNotice"
            title: Shell.quitGuard.message
            message: qsTr("Velto To Do quits as soon as saving is done.")
            destructiveText: qsTr("Quit Anyway")
            Component.onCompleted: open()
            onConfirmed: Shell.quitGuard.quitAnyway()
            onCancelled: Shell.quitGuard.stay()
        }
    }
}
