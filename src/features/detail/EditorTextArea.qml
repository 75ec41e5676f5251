import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Velto

// A plain multi-line field that grows with its text from `minLines` to `maxLines` lines and
// scrolls beyond.
ScrollView {
    id: field
    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property alias textFont: area.font
    property alias textColor: area.color
    property alias area: area
    // A text too long to edit here is shown, bounded, and cannot be changed.
    property alias readOnly: area.readOnly
    property int minLines: 1
    property int maxLines: 5
    // A field of one paragraph (a title) takes no line break: Return ends the edit (`submitted`).
    property bool oneParagraph: false
    signal textEdited()
    signal submitted()
    // A read-only text shows from its start, once laid out (setting it moved the view to its end).
    function showStart() {
        area.cursorPosition = 0
        field.contentItem.contentY = 0
    }
    signal focusMoved()

    readonly property real lineHeight: fontInfo.height
    implicitHeight: Math.min(Math.max(area.implicitHeight, minLines * lineHeight + area.topPadding + area.bottomPadding),
                             maxLines * lineHeight + area.topPadding + area.bottomPadding)
    clip: true
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    FontMetrics {
        id: fontInfo
        font: area.font
    }

    TextArea {
        id: area
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        leftPadding: 0
        rightPadding: 0
        background: null
        selectByMouse: true
        onTextChanged: {
            if (readOnly)
                Qt.callLater(field.showStart)
            field.textEdited()
        }
        onReadOnlyChanged: if (readOnly) Qt.callLater(field.showStart)
        onActiveFocusChanged: field.focusMoved()
        // The field itself is what a screen reader lands on; it says what its prompt says.
        Accessible.name: area.placeholderText
        // In a field of one paragraph Return, with any modifier, adds no line break but ends the
        // edit, as in the quick add's title.
        Keys.onPressed: (event) => {
            if (!field.oneParagraph || (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter))
                return
            event.accepted = true
            field.submitted()
        }
        // Tab leaves the field, as it leaves every other control, rather than typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    }
    FocusRing { shown: area.activeFocus; radius: 6; outset: 1 }
}
