import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto

// The mailbox switch: a menu button that shows either one mailbox's items or those of all
// mailboxes. Nothing shows with fewer than two mailboxes. The rules are in MailboxSwitchModel.
// Most people have one mailbox, and the sidebar is built before the window's first frame: the
// button's insides are built only while it shows, its menu only when first opened.
VeltoAbstractButton {
    id: control
    FocusRing { shown: control.visualFocus; radius: 6 }

    // The mailbox list (Mailboxes) and the palette.
    property alias boxes: switchModel.boxes

    readonly property alias model: switchModel
    // The menu, once first opened.
    property Menu menu: null

    visible: switchModel.shown
    implicitHeight: visible ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    padding: 4
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Email shown")
    Accessible.description: switchModel.accessibleValue

    MailboxSwitchModel {
        id: switchModel
    }

    onClicked: {
        if (!menu)
            menu = menuComponent.createObject(control)
        menu.open()
    }

    contentItem: Loader {
        active: switchModel.shown
        sourceComponent: row
    }

    Component {
        id: row
        RowLayout {
            spacing: 7
            Image {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                sourceSize.width: 32
                sourceSize.height: 32
                source: "image://icon/" + switchModel.symbol + "?color=" + Theme.goldDark.toString().substring(1)
            }
            Label {
                objectName: "mailboxSwitchLabel"
                Layout.fillWidth: true
                text: switchModel.label
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.navy
            }
            Image {
                Layout.preferredWidth: 10
                Layout.preferredHeight: 10
                sourceSize.width: 20
                sourceSize.height: 20
                source: "image://icon/chevron.up.chevron.down?color=" + Theme.navySoft.toString().substring(1)
            }
        }
    }

    background: Rectangle {
        radius: 6
        color: control.hovered ? Theme.line : "transparent"
    }

    Component {
        id: menuComponent
        Menu {
            id: menu
            objectName: "mailboxSwitchMenu"
            parent: control
            y: control.height
            width: Math.max(control.width, implicitWidth)
            Repeater {
                model: switchModel.entries
                VeltoMenuItem {
                    required property var modelData
                    required property int index
                    text: modelData.title
                    checkable: true
                    checked: modelData.checked
                    // The entries are rebuilt by the choice: the menu closes first.
                    onTriggered: {
                        const chosen = index
                        menu.close()
                        Qt.callLater(() => switchModel.choose(chosen))
                    }
                }
            }
        }
    }
}
