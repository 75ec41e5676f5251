#include "app/PasteLimit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace velto {

void PasteLimit::install(QQuickWindow* window)
{
    if (window)
        window->installEventFilter(new PasteLimit(window));
}

PasteLimit::PasteLimit(QQuickWindow* window)
    : QObject(window)
{
}

QString PasteLimit::cut(const QString& text)
{
    if (text.size() <= maxPaste)
        return text;
    qsizetype length = maxPaste;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

bool PasteLimit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    QQuickItem* field = window ? window->activeFocusItem() : nullptr;
    // Single-line fields (TextInput) cut a paste themselves.
    if (!field || !field->inherits("QQuickTextEdit") || field->property("readOnly").toBool())
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    if (text.size() <= maxPaste)
        return false;
    // The cut text goes in as one change, as an input method's text does: it replaces the
    // selection at once, the cursor ends after it, and the field's undo takes it back in one step.
    // A removal followed by an insertion reaches the field's model as two changes: the removal an
    // edit of its own (emptied notes, saved when the focus moves), the insertion then refused.
    QInputMethodEvent commit;
    commit.setCommitString(cut(text));
    QCoreApplication::sendEvent(field, &commit);
    return true;
}

} // namespace velto
