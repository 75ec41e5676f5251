#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace velto {

/// The press a screen reader sends to a button, switch, menu entry, row or combo box of Qt Quick
/// Controls. Qt 6.4's controls offer no press action of their own (a switch only flips `checked`,
/// a combo box only takes the focus), so the window's own controls (`VeltoButton`,
/// `VeltoMenuItem`, `SwipeRow`, …) answer `Accessible.onPressAction` with press(): the control
/// is pressed and released with Space, the key it answers on the keyboard. That is the control's
/// own click: a checkable one toggles, one with an action triggers it, a menu entry closes its menu,
/// a menu bar entry or a combo box opens its menu, and the handlers run as for a click.
class ControlPress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ControlPress(QObject* parent = nullptr);

    /// Presses `control` as Space on the keyboard does; false (and nothing happens) when it is
    /// missing, disabled or hidden, or did not take the key.
    static bool pressControl(QQuickItem* control);

    Q_INVOKABLE bool press(QQuickItem* control) const { return pressControl(control); }

    /// A menu title as a screen reader says it: without the "&" that marks its Alt letter
    /// ("&File" is "File"), "&&" being one "&". Qt's menu entries and menu bar entries take their
    /// accessible name from the title as written.
    Q_INVOKABLE static QString withoutMnemonic(const QString& title);
    /// The letter a menu title marks with "&" for Alt ("&File" is "F"), empty when it marks none
    /// ("&&" is a written "&", not a mark).
    Q_INVOKABLE static QString mnemonicLetter(const QString& title);
};

} // namespace velto
