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
    color: rootModel.screen === "main" ? theme.cream : "black"

    palette.window: theme.cream
    palette.windowText: theme.navy
    palette.base: theme.paper
    palette.alternateBase: theme.cream
    palette.text: theme.navy
    palette.button: theme.paper
    palette.buttonText: theme.navy
    palette.highlight: theme.red
    palette.highlightedText: "white"
    palette.placeholderText: theme.navySoft
    palette.light: theme.paper
    palette.midlight: theme.line
    palette.mid: theme.line
    palette.dark: theme.navySoft
    palette.shadow: theme.line
    palette.toolTipBase: theme.paper
    palette.toolTipText: theme.navy
    palette.link: theme.red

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
