#include "features/common/ControlPress.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

namespace velto {

ControlPress::ControlPress(QObject* parent)
    : QObject(parent)
{
}

bool ControlPress::pressControl(QQuickItem* control)
{
    // A person cannot press what is disabled or not shown; neither can their screen reader.
    if (!control || !control->isEnabled() || !control->isVisible())
        return false;
    QPointer<QQuickItem> target(control);
    // Sent to the control itself: it needs no keyboard focus, and no other item hears the key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    press.setAccepted(true);
    QCoreApplication::sendEvent(target, &press);
    if (!press.isAccepted() || !target)
        return false;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    release.setAccepted(true);
    QCoreApplication::sendEvent(target, &release);
    return true;
}

QString ControlPress::withoutMnemonic(const QString& title)
{
    QString out;
    out.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        // An "&" stands for the letter after it; a last one has none and stays.
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        out.append(title.at(i));
    }
    return out;
}

QString ControlPress::mnemonicLetter(const QString& title)
{
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title.at(i) != QLatin1Char('&'))
            continue;
        if (title.at(i + 1) != QLatin1Char('&'))
            return QString(title.at(i + 1));
        ++i;
    }
    return {};
}

} // namespace velto
