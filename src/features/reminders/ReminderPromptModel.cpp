/*
 * Carries out the two answers to the reminder prompt, which both end with markAsked() and then
 * finished. turnOn() starts turnOnNow() in the background, and m_working spans the permission
 * request so that a second press does nothing.
 */
#include "features/reminders/ReminderPromptModel.h"

#include "core/async/Launch.h"

namespace velto {

ReminderPromptModel::ReminderPromptModel(QObject* parent)
    : QObject(parent)
{
}

ReminderPromptModel::~ReminderPromptModel() = default;

void ReminderPromptModel::setSettings(AppSettings* settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT servicesChanged();
}

void ReminderPromptModel::setEngine(ReminderEngine* engine)
{
    if (engine == m_engine)
        return;
    m_engine = engine;
    Q_EMIT servicesChanged();
}

void ReminderPromptModel::markAsked()
{
    // Without settings nothing is recorded, yet the prompt still finishes.
    if (m_settings)
        m_settings->setAskedForReminders(true);
}

void ReminderPromptModel::turnOn()
{
    if (m_working)
        return;
    launch([self = QPointer<ReminderPromptModel>(this)]() -> QCoro::Task<> {
        if (self)
            co_await self->turnOnNow();
    });
}

QCoro::Task<> ReminderPromptModel::turnOnNow()
{
    QPointer<ReminderPromptModel> self(this);
    m_working = true;
    Q_EMIT workingChanged();
    // With no engine the request is skipped and the prompt ends at once.
    if (QPointer<ReminderEngine> engine = m_engine)
        co_await engine->requestPermission();
    // The model may be destroyed during the wait; its members must not be touched then.
    if (!self)
        co_return;
    markAsked();
    m_working = false;
    Q_EMIT workingChanged();
    Q_EMIT finished();
}

void ReminderPromptModel::notNow()
{
    markAsked();
    Q_EMIT finished();
}

} // namespace velto
