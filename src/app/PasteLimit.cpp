#include "app/PasteLimit.h"

#include <QClipboard>
#include <QGuiApplication>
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
    // The field's own paste, with the text cut: what was selected is replaced, the cursor ends
    // after the pasted part, and the field's undo takes both back.
    const int start = field->property("selectionStart").toInt();
    const int end = field->property("selectionEnd").toInt();
    if (start != end)
        QMetaObject::invokeMethod(field, "remove", Q_ARG(int, start), Q_ARG(int, end));
    QMetaObject::invokeMethod(field, "insert", Q_ARG(int, start), Q_ARG(QString, cut(text)));
    return true;
}

} // namespace velto
