#pragma once

#include <QObject>

class QQuickWindow;

namespace velto {

/// Return and Enter press the button, switch or menu entry that has the keyboard's focus, as Space
/// does: Qt Quick's buttons take only Space, where a desktop's take both, so a person who tabbed to
/// "Delete" or "Done", or moved through a menu with the arrows, could not use Return on it. Text
/// fields, lists and everything else keep Return for themselves. Owned by its window.
class ReturnPressesButtons : public QObject {
public:
    /// Watches the key events of `window`, which owns it.
    static void install(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ReturnPressesButtons(QQuickWindow* window);
    /// A Return was turned into a press of Space; its release is turned too.
    bool m_pressed = false;
};

} // namespace velto
