#include "app/PasteLimit.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace velto {

namespace {

/// The editable multi-line field `object` is, or null.
QQuickItem* editableField(QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->inherits("QQuickTextEdit") || item->property("readOnly").toBool())
        return nullptr;
    return item;
}

/// The clipboard's text in `mode`; empty when there is none or the platform has no such mode.
QString clipboardText(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return {};
    return clipboard->text(mode);
}

/// Puts `text` into `field` as one change, as an input method's text goes in: it replaces the
/// selection at once, the cursor ends after it, and the field's undo takes it back in one step.
/// A removal followed by an insertion reaches the field's model as two changes: the removal an
/// edit of its own (emptied notes, saved when the focus moves), the insertion then refused.
void putIn(QQuickItem* field, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

void PasteLimit::install(QObject* owner)
{
    if (owner && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(new PasteLimit(owner));
}

PasteLimit::PasteLimit(QObject* owner)
    : QObject(owner)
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
    // Every event of the application passes here: the type decides first.
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return false;
        QQuickItem* field = editableField(watched);
        if (!field)
            return false;
        const QString text = clipboardText(QClipboard::Clipboard);
        if (text.size() <= maxPaste)
            return false;
        putIn(field, cut(text));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A middle click pastes the primary selection where it was clicked.
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::MiddleButton)
            return false;
        QQuickItem* field = editableField(watched);
        if (!field)
            return false;
        const QString text = clipboardText(QClipboard::Selection);
        if (text.size() <= maxPaste)
            return false;
        int at = -1;
        QMetaObject::invokeMethod(field, "positionAt", Q_RETURN_ARG(int, at),
                                  Q_ARG(qreal, click->position().x()), Q_ARG(qreal, click->position().y()));
        if (at >= 0)
            field->setProperty("cursorPosition", at);
        putIn(field, cut(text));
        return true;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (input->commitString().size() <= maxPaste || !editableField(watched))
            return false;
        input->setCommitString(cut(input->commitString()), input->replacementStart(), input->replacementLength());
        return false;
    }
    default:
        return false;
    }
}

} // namespace velto
