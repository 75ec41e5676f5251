/*
 * Turns a change of the stored draft's id into one synchronous hand-over, then reports its outcome
 * by signals.
 */
#include "core/calendar/CalendarHandOver.h"

#include <QPointer>

namespace velto {

CalendarHandOver::CalendarHandOver(std::optional<CalendarDraft> initial, Opener opener, QObject* parent)
    : QObject(parent)
    , m_event(std::move(initial))
    , m_opener(std::move(opener))
{
}

void CalendarHandOver::setEvent(std::optional<CalendarDraft> draft)
{
    const std::optional<QUuid> before = m_event ? std::optional<QUuid>(m_event->id) : std::nullopt;
    const std::optional<QUuid> after = draft ? std::optional<QUuid>(draft->id) : std::nullopt;
    m_event = std::move(draft);
    if (before == after || !m_event)
        return;

    const CalendarDraft handed = std::move(*m_event);
    // Emptied before the opener and the slots run, so a draft stored from there is not wiped.
    m_event.reset();
    const CalendarFile::Outcome outcome = m_opener ? m_opener(handed) : CalendarFile::hand(handed);
    // A slot of finished() may delete this object; `handed` is local and outlives it.
    QPointer<CalendarHandOver> self(this);
    Q_EMIT finished(handed, outcome);
    if (self && outcome == CalendarFile::Outcome::handedOver)
        Q_EMIT saved(handed);
}

} // namespace velto
