#pragma once

#include <QObject>

namespace velto {

/// The application's notifications in one place: a signal per notification name. Parts that
/// post one emit the signal on `shared()`; parts that listen connect to it.
class AppEvents : public QObject {
    Q_OBJECT
public:
    explicit AppEvents(QObject* parent = nullptr);

    /// The process-wide instance.
    static AppEvents& shared();

Q_SIGNALS:
    /// The person's to-dos, lists or related data changed; views showing them should reload.
    void veltoDataChanged();

    // Menu commands.
    void newTodoRequested();
    void settingsRequested();
    void refreshRequested();
    void findRequested();
};

} // namespace velto
