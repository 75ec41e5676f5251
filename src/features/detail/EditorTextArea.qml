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
    property int minLines: 1
    property int maxLines: 5
    signal textEdited()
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
        onTextChanged: field.textEdited()
        onActiveFocusChanged: field.focusMoved()
        // Tab leaves the field, as it leaves every other control, rather than typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    }
    FocusRing { shown: area.activeFocus; radius: 6; outset: 1 }
}
