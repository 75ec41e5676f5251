import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// The promises page: one card per open promise of the mailbox on display, in due order, or the
// empty hint once the promises are loaded. Pull to refresh asks the window for its refresh. The
// rules are in PromisesPageModel; the page lays out and binds.
Page {
    id: page
    objectName: "promisesPage"

    // The PromisesStore.
    property PromisesStore promises
    // The refresh this page asked for is still running: its indicator stays until it ends.
    property bool refreshing: false
    signal refreshRequested()

    readonly property alias model: pageModel

    // The menu of the card of `promiseId`: under the start of the current row when the keyboard
    // asked for it, else at the pointer.
    function openCardMenu(promiseId: string) {
        cardMenu.promiseId = promiseId
        if (list.activeFocus && list.currentItem)
            cardMenu.popup(list.currentItem, 40, list.currentItem.height - 8)
        else
            cardMenu.popup()
    }

    title: qsTr("Promises")

    PromisesPageModel {
        id: pageModel
        objectName: "promisesPageModel"
        promises: page.promises
    }

    background: Rectangle {
        color: Theme.cream
    }

    header: Item {
        implicitHeight: 52
        Text {
            anchors {
                left: parent.left
                leftMargin: 20
                right: parent.right
                rightMargin: 20
                verticalCenter: parent.verticalCenter
            }
            text: page.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.navy
        }
    }

    ListView {
        id: list
        objectName: "promisesList"
        anchors.fill: parent
        clip: true
        model: pageModel.rows
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Keys.onPressed: (event) => rowKeys.press(event)
        onActiveFocusChanged: if (activeFocus) rowKeys.enter()
        RowKeys {
            id: rowKeys
            view: list
        }

        delegate: Item {
            id: row
            required property string rowKey
            required property string rowKind
            required property var rowValues

            width: ListView.view.width
            implicitHeight: loader.implicitHeight + 8
            // A promise: Space marks it kept as its circle does, Return and the Menu key or
            // Shift+F10 open its menu (which holds its swipe's "Dismiss"), Delete dismisses it.
            readonly property bool keyStop: row.rowKind !== "empty"
            function takeKey(key: int, modifiers: int): bool {
                if (key === Qt.Key_Space)
                    page.model.cards.check(row.rowValues.promiseId)
                else if (key === Qt.Key_Delete)
                    page.model.cards.dismiss(row.rowValues.promiseId)
                else if (key === Qt.Key_Menu || (key === Qt.Key_F10 && (modifiers & Qt.ShiftModifier))
                         || key === Qt.Key_Return || key === Qt.Key_Enter)
                    page.openCardMenu(row.rowValues.promiseId)
                else
                    return false
                return true
            }
            FocusRing {
                anchors.fill: loader
                radius: 16
                shown: row.ListView.isCurrentItem && row.ListView.view !== null && row.ListView.view.activeFocus
            }

            Loader {
                id: loader
                x: 16
                y: 4
                width: row.width - 32
                sourceComponent: row.rowKind === "empty" ? emptyHint : promiseCard
            }
            Component {
                id: emptyHint
                EmptyHint {
                    objectName: "promisesEmpty"
                    systemImage: row.rowValues.symbol
                    title: row.rowValues.title
                    subtitle: row.rowValues.subtitle
                }
            }
            Component {
                id: promiseCard
                PromiseCard {
                    promiseId: row.rowValues.promiseId
                    values: row.rowValues
                    cards: page.model.cards
                    swipeModel: page.model
                    onContextMenuRequested: (promiseId) => page.openCardMenu(promiseId)
                }
            }
        }
        footer: Item { height: 24 }

        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: 180 }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 200; easing.type: Easing.OutCubic }
        }
    }

    PullRefresh {
        anchors.horizontalCenter: list.horizontalCenter
        y: list.y + 8
        z: 2
        flickable: list
        refreshing: page.refreshing
        onPulled: page.refreshRequested()
    }

    EntryMenu {
        id: cardMenu
        property string promiseId
        entries: pageModel.cards.menuEntries()
        onChosen: (entryId, arg) => pageModel.cards.menuChosen(entryId, cardMenu.promiseId)
    }

    // Why the last hand-over to the calendar did not happen.
    CalendarProblemBanner {
        objectName: "promisesCalendarProblem"
        z: 5
        anchors {
            horizontalCenter: parent.horizontalCenter
            bottom: parent.bottom
            bottomMargin: 24
        }
        maxWidth: parent.width - 32
        cards: pageModel.cards
    }
}
