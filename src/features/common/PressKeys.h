#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// What an item that acts as a button hears from the keyboard: Return, Enter and Space, while it
/// has the focus, are its press (`PressKeys.onPressed: …`). One place for the keys, so every such
/// item answers the same ones and takes them (they go no further up).
class PressKeysAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit PressKeysAttached(QObject* owner);

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class PressKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PressKeys is only attached to an item.")
    QML_ATTACHED(PressKeysAttached)

public:
    static PressKeysAttached* qmlAttachedProperties(QObject* owner);
};

} // namespace velto
