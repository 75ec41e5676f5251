import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The signed-in window: the sidebar, the detail column with the chosen page, and the inspector
// that shows one to-do, side by side in a split view; the window's sheets over them. The rules
// are in MainWindowModel (navigation, sheets, refresh) and SidebarModel.
Item {
    id: main
    objectName: "mainWindow"

    // The pages of the detail column and the inspector's editor.
    readonly property url todayPage: "qrc:/Velto/features/today/TodayPage.qml"
    readonly property url upcomingPage: "qrc:/Velto/features/upcoming/UpcomingPage.qml"
    readonly property url promisesPage: "qrc:/Velto/features/email/PromisesPage.qml"
    readonly property url listPage: "qrc:/Velto/features/lists/ListPage.qml"
    readonly property url inspectorPage: "qrc:/Velto/features/detail/TaskEditor.qml"

    property alias windowModel: windowModel
    property alias sidebarModel: sidebarModel

    // Once the window has drawn its first frame with this screen, the search page is built, empty
    // and hidden, a little per frame, and the texts a search reads are folded while the window is
    // idle: the first keystroke then only fills the rows and compares. Not while the splash still
    // covers the screen: the last run's to-dos are still being read then, and the first rows wait
    // for nothing.
    property bool searchPrepared: false
    Connections {
        target: main.Window.window
        enabled: !main.searchPrepared && main.visible
        function onFrameSwapped() {
            main.searchPrepared = true
            searchPage.prepare()
            windowModel.prepareSearch()
        }
    }

    MainWindowModel {
        id: windowModel
        objectName: "mainWindowModel"
        todo: App.todoStore
        promises: App.promisesStore
        scan: App.scanStore
        settings: App.appSettings
        router: App.appRouter
        session: App.sessionStore
        inspectorPane: Shell.taskPane
        reminders: App.reminderEngine
    }

    SidebarModel {
        id: sidebarModel
        objectName: "sidebarModel"
        todo: App.todoStore
        promises: App.promisesStore
        settings: App.appSettings
        window: windowModel
    }

    Component.onCompleted: windowModel.shown()

    // Whether `item` is `region` or lies inside it.
    function holds(region: Item, item: Item): bool {
        for (let at = item; at; at = at.parent) {
            if (at === region)
                return true
        }
        return false
    }

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Theme.line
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
            color: Theme.cream
            clip: true

            // The page shown, for those that look it up by name: the search page while searching.
            Item {
                objectName: "detailPage"
                readonly property Item item: windowModel.page === "search" ? searchPage.item : page.item
            }

            // The search page: built at the first search, then kept, hidden, between searches, so
            // another search only changes its rows and reuses those of the last one.
            Loader {
                id: searchPage
                anchors.fill: parent
                visible: false
                onLoaded: {
                    item.openTask.connect((taskId) => Shell.taskPane.open(taskId))
                    item.calendarRequested.connect((taskId) => windowModel.addToCalendar(taskId))
                    if (!item.active)
                        item.warmUp()
                }
                // Built in the background, inactive and with no query, for the first search.
                function prepare() {
                    if (searchPage.status !== Loader.Null)
                        return
                    searchPage.asynchronous = true
                    searchPage.setSource("qrc:/Velto/window/SearchResults.qml", { query: "", active: false })
                }
                function show(query: string) {
                    // A search that comes while the page is still being built finishes it now.
                    searchPage.asynchronous = false
                    if (searchPage.item) {
                        searchPage.item.query = query
                        searchPage.item.active = true
                    } else {
                        searchPage.setSource("qrc:/Velto/window/SearchResults.qml", { query: query })
                    }
                    searchPage.visible = true
                }
                function hide() {
                    searchPage.visible = false
                    if (searchPage.item)
                        searchPage.item.active = false
                }
            }

            Loader {
                id: page
                objectName: "pageLoader"
                anchors.fill: parent
                onLoaded: {
                    // The requests a page cannot serve itself.
                    if (item.openTask)
                        item.openTask.connect((taskId) => Shell.taskPane.open(taskId))
                    if (item.editListRequested)
                        item.editListRequested.connect((listId, groupName) => sidebarModel.editList(listId))
                    if (item.shareListRequested)
                        item.shareListRequested.connect((listId) => sidebarModel.shareList(listId, true))
                    if (item.dismissRequested)
                        item.dismissRequested.connect(() => windowModel.paneKey = "today")
                    // Pull-to-refresh waits for the refresh it asked for.
                    if (item.refreshRequested)
                        item.refreshRequested.connect(() => windowModel.pullToRefresh())
                    if (item.hasOwnProperty("refreshing"))
                        item.refreshing = Qt.binding(() => windowModel.pullRefreshing)
                    // Every page's calendar line and "Add to calendar" go through one hand-over.
                    if (item.calendarRequested)
                        item.calendarRequested.connect((taskId) => windowModel.addToCalendar(taskId))
                    if (item.settingsRequested)
                        item.settingsRequested.connect(() => windowModel.showSettings = true)
                    if (item.suggestionRequested)
                        item.suggestionRequested.connect((taskId) => suggestionLoader.open(taskId))
                }
            }

            function show(url: string, scopeKey: string) {
                page.setSource(url, { scopeKey: scopeKey, store: App.todoStore, settings: App.appSettings })
            }

            // The page is built anew for every page and scope, so each starts with fresh view state;
            // the search page starts each search afresh itself.
            function reload() {
                if (windowModel.page === "search") {
                    page.source = ""
                    searchPage.show(windowModel.query)
                    return
                }
                searchPage.hide()
                switch (windowModel.page) {
                case "scope":
                    show(main.listPage, windowModel.pageScopeKey)
                    break
                case "upcoming":
                    show(main.upcomingPage, "upcoming")
                    break
                case "promises":
                    page.setSource(main.promisesPage, { promises: App.promisesStore })
                    break
                default:
                    page.setSource(main.todayPage, { scopeKey: "today", store: App.todoStore, settings: App.appSettings, promises: App.promisesStore })
                }
            }

            // Why the last hand-over to the calendar did not happen; built only while there is
            // something to say.
            Loader {
                active: windowModel.calendarProblem.length > 0
                z: 5
                anchors {
                    horizontalCenter: parent.horizontalCenter
                    bottom: parent.bottom
                    bottomMargin: 90
                }
                sourceComponent: Rectangle {
                    objectName: "calendarProblem"
                    width: Math.min(detail.width - 32, problemRow.implicitWidth + 28)
                    height: problemRow.implicitHeight + 20
                    radius: 12
                    color: Theme.paper
                    border.color: Theme.line
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: windowModel.calendarProblem

                    Row {
                        id: problemRow
                        anchors.centerIn: parent
                        spacing: 12
                        Label {
                            width: Math.min(implicitWidth, detail.width - 110)
                            anchors.verticalCenter: parent.verticalCenter
                            text: windowModel.calendarProblem
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.navy
                        }
                        VeltoButton {
                            FocusRing { shown: parent.visualFocus; radius: 6 }
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("OK")
                            flat: true
                            onClicked: windowModel.dismissCalendarProblem()
                        }
                    }
                }
            }

            Connections {
                target: windowModel
                function onPageChanged() { detail.reload() }
                function onQueryChanged() {
                    if (windowModel.page === "search" && searchPage.item)
                        searchPage.item.query = windowModel.query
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
            color: Theme.paper

            Loader {
                id: inspectorLoader
                anchors.fill: parent
                // The editor in the inspector closes through the task pane.
                onLoaded: item.closeRequested.connect(() => Shell.taskPane.close())
            }
            // A fresh editor for every to-do inspected.
            function reload() {
                // A to-do opened from the keyboard on a page takes the keyboard along to its title;
                // closing the inspector gives it back to where it came from.
                const focused = main.Window.activeFocusItem
                if (windowModel.inspecting) {
                    const fromPage = main.holds(detail, focused)
                    inspectorLoader.setSource(main.inspectorPage,
                                              { store: App.todoStore, taskID: windowModel.inspectedID, inPane: true })
                    if (fromPage && inspectorLoader.item) {
                        inspector.keyboardCameFrom = focused
                        inspectorLoader.item.focusTitle()
                    }
                } else {
                    const hadKeyboard = main.holds(inspector, focused)
                    inspectorLoader.source = ""
                    if (hadKeyboard && inspector.keyboardCameFrom)
                        inspector.keyboardCameFrom.forceActiveFocus(Qt.OtherFocusReason)
                }
            }
            property Item keyboardCameFrom: null
            property string shownID: windowModel.inspectedID
            onShownIDChanged: reload()
            Component.onCompleted: reload()
        }
    }

    // ---- sheets ----

    // The quick-add sheet: a fresh model for every opening, on Today with the shown scope preset.
    LazySheet {
        id: quickAdd
        address: "qrc:/Velto/features/common/AddTaskSheet.qml"
        properties: ({ objectName: "quickAddSheet", model: Qt.binding(() => windowModel.quickAddSheet) })
        onLoaded: {
            item.cancelled.connect(() => windowModel.quickAdd = false)
            item.closed.connect(() => {
                if (windowModel.quickAdd)
                    windowModel.quickAdd = false
            })
        }
    }
    Connections {
        target: windowModel
        function onQuickAddChanged() { quickAdd.setOpen(windowModel.quickAdd) }
    }

    // The settings and import sheets: built afresh for every opening, so each starts from its
    // initial state. The import flow itself outlives its sheet.
    SheetByAddress {
        id: settingsLoader
        objectName: "settingsLoader"
        address: "qrc:/Velto/features/settings/SettingsSheet.qml"
        shown: windowModel.showSettings
        properties: ({ mailboxesSection: mailboxesSection })
        onLoaded: item.dismissed.connect(() => windowModel.showSettings = false)
    }
    Component {
        id: mailboxesSection
        // Read from its address, so the window's start reads none of its types.
        Loader {
            Component.onCompleted: setSource("qrc:/Velto/features/email/MailboxesSection.qml",
                                             { boxes: Qt.binding(() => windowModel.mailboxes), session: App.sessionStore })
        }
    }

    SheetByAddress {
        id: importLoader
        objectName: "importLoader"
        address: "qrc:/Velto/features/settings/ImportSheet.qml"
        shown: windowModel.showImport
        onLoaded: item.dismissed.connect(() => windowModel.showImport = false)
    }

    // The people sheet: built afresh for every request, so each opening starts from nothing.
    SheetByAddress {
        id: peopleLoader
        objectName: "peopleLoader"
        address: "qrc:/Velto/features/people/PeopleSheet.qml"
        // Not `shown`: every request opens the sheet afresh, even one after another.
        function followRequest() {
            if (windowModel.peopleShown)
                show({ store: App.todoStore, invite: Qt.binding(() => windowModel.peopleInvite) })
            else
                hide()
        }
        onLoaded: item.dismissed.connect(() => windowModel.closePeople())
        Connections {
            target: windowModel
            function onPeopleChanged() { peopleLoader.followRequest() }
        }
        Component.onCompleted: followRequest()
    }

    // The sheet of one suggestion from mail: built afresh for every suggestion opened.
    SheetByAddress {
        id: suggestionLoader
        objectName: "suggestionLoader"
        address: "qrc:/Velto/features/email/SuggestionSheet.qml"
        onLoaded: item.dismissed.connect(() => suggestionLoader.hide())
        // Untyped parameters: also called by name from C++ with QVariant arguments.
        function open(taskId) {
            show({ store: App.todoStore, taskId: taskId })
        }
    }

    LazySheet {
        id: reminderPrompt
        shown: windowModel.prompt === "reminders"
        address: "qrc:/Velto/features/reminders/ReminderPrompt.qml"
        properties: ({ objectName: "reminderPrompt", shown: Qt.binding(() => reminderPrompt.shown) })
        onLoaded: item.dismissed.connect(() => windowModel.promptClosed())
    }

    LazySheet {
        id: emailScanPrompt
        shown: windowModel.prompt === "emailScan"
        address: "qrc:/Velto/features/email/EmailScanPrompt.qml"
        properties: ({
            scan: App.scanStore,
            session: App.sessionStore,
            settings: App.appSettings,
            shown: Qt.binding(() => emailScanPrompt.shown)
        })
        onLoaded: item.dismissed.connect(() => windowModel.promptClosed())
    }

    SidebarSheets {
        sidebarModel: sidebarModel
    }

    // What a failed edit did not save, at the top, clear of the undo toast and the pages' bottom
    // bars.
    EditProblemBanner {
        store: App.todoStore
        maximumWidth: main.width - 48
        z: 10
        anchors {
            horizontalCenter: parent.horizontalCenter
            top: parent.top
            topMargin: 12
        }
    }
}
