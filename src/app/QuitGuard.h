#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace velto {

class TodoStore;

/// Quit while edits are still on their way to the service. An edit is shown and cached as done
/// at once, so a program that ended before the service took it would lose it without a word (the
/// next start's load shows the service's older value). Quit, and closing the window where that
/// ends the program, therefore wait while the store has edits under way: the window says how many
/// ("1 change is still being saved"), and the program quits by itself once the last of them is
/// answered. The person may quit anyway, giving them up, or stay.
class QuitGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one guard.")
    /// A quit was asked for and waits for the edits under way.
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    /// How many edits are under way or waiting for their turn.
    Q_PROPERTY(int unsaved READ unsaved NOTIFY changed)
    /// What the window says while the quit waits.
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    struct Services {
        /// Ends the program; QCoreApplication::quit() when empty.
        std::function<void()> quit;
        /// Whether closing the window ends the program; always when empty.
        std::function<bool()> closeEnds;
    };

    explicit QuitGuard(TodoStore* store, Services services = {}, QObject* parent = nullptr);

    bool waiting() const { return m_waiting; }
    int unsaved() const;
    /// "1 change is still being saved", "2 changes are still being saved".
    QString message() const;
    /// The person quit with edits still under way: nothing more is waited for.
    bool gaveUp() const { return m_gaveUp; }

    /// Quits at once when no edit is under way, else once the last one is answered.
    Q_INVOKABLE void requestQuit();
    /// The window is about to close: whether it may. It may unless closing ends the program while
    /// edits are under way; then it stays, and the quit waits as requestQuit() does.
    Q_INVOKABLE bool mayClose();
    /// Quits now; the edits still under way are given up.
    Q_INVOKABLE void quitAnyway();
    /// Takes the quit back: the program goes on, and so do the edits.
    Q_INVOKABLE void stay();

Q_SIGNALS:
    void changed();

private:
    void wait();
    void pendingChanged();
    void quitNow();

    QPointer<TodoStore> m_store;
    Services m_services;
    bool m_waiting = false;
    bool m_gaveUp = false;
};

} // namespace velto
