import QtQuick
import QtQuick.Controls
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
    color: rootModel.screen === "main" ? Theme.cream : "black"

    palette.window: Theme.cream
    palette.windowText: Theme.navy
    palette.base: Theme.paper
    palette.alternateBase: Theme.cream
    palette.text: Theme.navy
    palette.button: Theme.paper
    palette.buttonText: Theme.navy
    palette.highlight: Theme.red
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

    menuBar: AppMenuBar {}

    Component {
        id: splash
        Splash {}
    }
    Component {
        id: signIn
        AuthView {}
    }
    Component {
        id: mainWindow
        MainWindow {}
    }

    Loader {
        id: screen
        objectName: "rootScreen"
        anchors.fill: parent
        sourceComponent: rootModel.screen === "main" ? mainWindow
                       : rootModel.screen === "signIn" ? signIn : splash
    }
}
