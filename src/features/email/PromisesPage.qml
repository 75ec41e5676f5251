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

        delegate: Item {
            id: row
            required property string rowKey
            required property string rowKind
            required property var rowValues

            width: ListView.view.width
            implicitHeight: loader.implicitHeight + 8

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
                    onContextMenuRequested: (promiseId) => {
                        cardMenu.promiseId = promiseId
                        cardMenu.popup()
                    }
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
