#include "features/common/PressKeys.h"

#include <QKeyEvent>

namespace velto {

PressKeysAttached::PressKeysAttached(QObject* owner)
    : QObject(owner)
{
    // Ahead of the item's own key handling (its `Keys`), so the press is taken once.
    owner->installEventFilter(this);
}

bool PressKeysAttached::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != parent())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // With Ctrl, Alt or Meta the keys are someone else's (a shortcut); a keypad's Enter counts.
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        key->accept();
        Q_EMIT pressed();
        return true;
    default:
        return false;
    }
}

PressKeysAttached* PressKeys::qmlAttachedProperties(QObject* owner)
{
    return new PressKeysAttached(owner);
}

} // namespace velto
