#pragma once

#include "core/model/TodoTask.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace velto {

class TodoStore;

/// The check circles that were clicked and whose to-dos are about to be ticked off.
///
/// A click fills the circle at once and completes the to-do `delay` later, so the person sees the
/// tick before the row goes away. The pending state lives here, not in a row: rows are recycled
/// while the list scrolls, and a second click on a filled circle must not complete the to-do
/// twice. The completion runs even when this object, its page or the row are gone by then; it is
/// skipped only when the to-do is no longer open (completed or deleted meanwhile).
class PendingChecks : public QObject {
    Q_OBJECT
public:
    /// From the click to the completion.
    static constexpr Clock::Duration delay{350};

    /// `store` and `clock` must outlive the pending completions' wait (the clock) and are checked
    /// before use (the store).
    PendingChecks(TodoStore& store, Clock& clock, QObject* parent = nullptr);
    ~PendingChecks() override;

    /// Fills the circle of `task` and completes it after the delay. False, and nothing happens,
    /// when its circle is filled already.
    bool check(const TodoTask& task);
    /// Whether the circle of the to-do with `id` is filled and its completion pending.
    bool isPending(const QString& id) const { return m_pending.contains(id); }

Q_SIGNALS:
    /// The circle of the to-do with `id` filled, or its completion ran.
    void pendingChanged(const QString& id);

private:
    QPointer<TodoStore> m_store;
    Clock& m_clock;
    QSet<QString> m_pending;
};

} // namespace velto
