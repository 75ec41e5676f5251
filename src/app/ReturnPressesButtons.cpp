/*
 * Translates Return and Enter into Space events while a Quick Controls button has the focus. The
 * press sets m_pressed, which makes the matching release a Space release too.
 */
#include "app/ReturnPressesButtons.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace velto {

namespace {

bool isReturn(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

void ReturnPressesButtons::install(QQuickWindow* window)
{
    if (window)
        window->installEventFilter(new ReturnPressesButtons(window));
}

ReturnPressesButtons::ReturnPressesButtons(QQuickWindow* window)
    : QObject(window)
{
}

bool ReturnPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isReturn(*key))
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return false;
    // Decided by m_pressed, not by the focus, which may have moved since the press.
    if (event->type() == QEvent::KeyRelease) {
        // Without a translated press the release passes through; an auto-repeat release is
        // swallowed, so the button stays down until the key is really let go.
        if (!m_pressed || key->isAutoRepeat())
            return m_pressed;
        m_pressed = false;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
        QCoreApplication::sendEvent(window, &release);
        return true;
    }
    QQuickItem* focused = window->activeFocusItem();
    if (!focused || !focused->inherits("QQuickAbstractButton") || !focused->isEnabled())
        return false;
    if (!key->isAutoRepeat()) {
        m_pressed = true;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
        // The Space event passes this filter again and goes through, as it is not a Return.
        QCoreApplication::sendEvent(window, &press);
    }
    return true;
}

} // namespace velto
