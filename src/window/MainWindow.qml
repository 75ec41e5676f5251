import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto

// The signed-in window: the sidebar, the detail column with the chosen page, and the inspector
// that shows one to-do, side by side in a split view; the window's sheets over them. The rules
// are in MainWindowModel (navigation, sheets, refresh) and SidebarModel.
Item {
    id: main
    objectName: "mainWindow"

    // The page of a list or smart list. Swap in the list page here when it is part of the build.
    readonly property url scopePage: "qrc:/Velto/window/ScopePlaceholder.qml"
    readonly property url todayPage: "qrc:/Velto/window/ScopePlaceholder.qml"
    readonly property url upcomingPage: "qrc:/Velto/window/ScopePlaceholder.qml"
    readonly property url promisesPage: "qrc:/Velto/window/ScopePlaceholder.qml"
    readonly property url inspectorPage: "qrc:/Velto/window/InspectorPlaceholder.qml"

    property alias windowModel: windowModel
    property alias sidebarModel: sidebarModel

    MainWindowModel {
        id: windowModel
        objectName: "mainWindowModel"
        todo: todoStore
        promises: promisesStore
        scan: scanStore
        settings: appSettings
        router: appRouter
        session: sessionStore
        inspectorPane: taskPane
    }

    SidebarModel {
        id: sidebarModel
        objectName: "sidebarModel"
        todo: todoStore
        promises: promisesStore
        settings: appSettings
        window: windowModel
    }

    Component.onCompleted: windowModel.shown()

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: theme.line
        }

        Sidebar {
            SplitView.minimumWidth: 230
            SplitView.preferredWidth: 270
            SplitView.maximumWidth: 360
            windowModel: windowModel
            sidebarModel: sidebarModel
        }

        // The detail column.
        Rectangle {
            id: detail
            objectName: "detailColumn"
            SplitView.fillWidth: true
            SplitView.minimumWidth: 300
            color: theme.cream
            clip: true

            Loader {
                id: page
                objectName: "detailPage"
                anchors.fill: parent
                onLoaded: {
                    if (item.hasOwnProperty("store"))
                        item.store = todoStore
                    if (item.hasOwnProperty("windowModel"))
                        item.windowModel = windowModel
                }
            }

            // The page is built anew for every page and scope, so each starts with fresh view state.
            function reload() {
                switch (windowModel.page) {
                case "search":
                    page.setSource("qrc:/Velto/window/SearchResults.qml", { query: windowModel.query })
                    break
                case "scope":
                    if (main.scopePage.toString().endsWith("ScopePlaceholder.qml"))
                        page.setSource(main.scopePage, { paneKey: windowModel.paneKey })
                    else
                        page.setSource(main.scopePage, { scopeKey: windowModel.pageScopeKey })
                    break
                case "upcoming":
                    page.setSource(main.upcomingPage, { paneKey: "upcoming" })
                    break
                case "promises":
                    page.setSource(main.promisesPage, { paneKey: "promises" })
                    break
                default:
                    page.setSource(main.todayPage, { paneKey: "today" })
                }
            }

            Connections {
                target: windowModel
                function onPageChanged() { detail.reload() }
                function onQueryChanged() {
                    if (windowModel.page === "search" && page.item && page.item.hasOwnProperty("query"))
                        page.item.query = windowModel.query
                }
            }
            Component.onCompleted: reload()
        }

        // The inspector: one to-do, while one is inspected.
        Rectangle {
            id: inspector
            objectName: "inspector"
            visible: windowModel.inspecting
            SplitView.minimumWidth: 340
            SplitView.preferredWidth: 420
            SplitView.maximumWidth: 560
            color: theme.paper

            Loader {
                id: inspectorLoader
                anchors.fill: parent
                onLoaded: {
                    if (item.hasOwnProperty("windowModel"))
                        item.windowModel = windowModel
                }
            }
            // A fresh editor for every to-do inspected.
            function reload() {
                if (windowModel.inspecting)
                    inspectorLoader.setSource(main.inspectorPage, { taskID: windowModel.inspectedID })
                else
                    inspectorLoader.source = ""
            }
            property string shownID: windowModel.inspectedID
            onShownIDChanged: reload()
            Component.onCompleted: reload()
        }
    }

    // ---- sheets ----

    QuickAddPlaceholder {
        objectName: "quickAddSheet"
        windowModel: windowModel
        shown: windowModel.quickAdd
        onDismissed: windowModel.quickAdd = false
    }

    SettingsPlaceholder {
        objectName: "settingsSheet"
        windowModel: windowModel
        shown: windowModel.showSettings
        onDismissed: windowModel.showSettings = false
    }

    SheetPlaceholder {
        objectName: "importSheet"
        title: qsTr("Import to-dos")
        message: qsTr("Importing from another account is not available in this version.")
        shown: windowModel.showImport
        onDismissed: windowModel.showImport = false
    }

    SheetPlaceholder {
        objectName: "peopleSheet"
        title: qsTr("People")
        message: windowModel.peopleInvite.length > 0
                 ? qsTr("You were invited to join a team. People and sharing are not available in this version.")
                 : qsTr("People and sharing are not available in this version.")
        shown: windowModel.peopleShown
        onDismissed: windowModel.closePeople()
    }

    PromptPlaceholder {
        objectName: "promptSheet"
        prompt: windowModel.prompt
        shown: windowModel.prompt.length > 0
        onDismissed: windowModel.promptClosed()
    }

    SidebarSheets {
        sidebarModel: sidebarModel
    }
}
