#pragma once

#include "core/settings/AppSettings.h"
#include "stores/ReminderEngine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace velto {

/// The rules of the first-run reminder prompt. Whatever the person chooses, the prompt records that
/// it was asked ("asked_reminders"), so it is never offered again, and then reports `finished` so
/// the sheet closes. "Turn on reminders" asks for permission through the engine first and stays
/// on screen (`working`) until that is answered; "Not now" touches nothing else.
class ReminderPromptModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::AppSettings* settings READ settings WRITE setSettings NOTIFY servicesChanged)
    Q_PROPERTY(velto::ReminderEngine* engine READ engine WRITE setEngine NOTIFY servicesChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    /// The sheet may be put away without an answer (Escape) now: not while the permission request
    /// is answering, which ends the prompt itself.
    Q_PROPERTY(bool closable READ closable NOTIFY workingChanged)
public:
    explicit ReminderPromptModel(QObject* parent = nullptr);
    ~ReminderPromptModel() override;

    AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    ReminderEngine* engine() const { return m_engine; }
    void setEngine(ReminderEngine* engine);
    bool working() const { return m_working; }
    bool closable() const { return !m_working; }

    /// Asks for permission, marks the prompt as asked, then finishes. Nothing while working.
    Q_INVOKABLE void turnOn();
    /// Marks the prompt as asked and finishes at once.
    Q_INVOKABLE void notNow();
    /// turnOn() as a task, finished when the prompt is.
    QCoro::Task<> turnOnNow();

Q_SIGNALS:
    void servicesChanged();
    void workingChanged();
    /// The sheet may close.
    void finished();

private:
    void markAsked();

    QPointer<AppSettings> m_settings;
    QPointer<ReminderEngine> m_engine;
    bool m_working = false;
};

} // namespace velto
