#pragma once

#include "core/calendar/CalendarFile.h"

#include <QObject>

#include <functional>
#include <optional>

namespace velto {

/// The calendar hand-over of one view (the editor, the window, a page, a sheet): the place where
/// the view stores a CalendarDraft when the person chooses "Add to calendar".
///
/// It reacts only to a change of the held draft's id, never to the draft it was made with: when
/// a new draft arrives, it empties itself first (so a draft is handed over at most once and
/// storing the same draft again later hands it over again), then writes and opens its calendar
/// file. `saved` follows only when the event reached the calendar; a failed hand-over leaves the
/// item as it was. Everything happens inside setEvent(), on the calling thread.
class CalendarHandOver : public QObject {
    Q_OBJECT
public:
    /// Writes and opens a draft's calendar file (CalendarFile::hand when empty).
    using Opener = std::function<CalendarFile::Outcome(const CalendarDraft&)>;

    /// A hand-over holding `initial`, which it will not hand over until a draft with another id
    /// replaces it.
    explicit CalendarHandOver(std::optional<CalendarDraft> initial = std::nullopt, Opener opener = {},
                              QObject* parent = nullptr);

    /// The draft waiting to be handed over; none once it was.
    const std::optional<CalendarDraft>& event() const { return m_event; }
    /// Stores `draft` as the view's state. A change of the held id (none counts as an id of its
    /// own) with a draft hands that draft over; the same id, or none, changes nothing else.
    void setEvent(std::optional<CalendarDraft> draft);

    void setOpener(Opener opener) { m_opener = std::move(opener); }

Q_SIGNALS:
    /// The draft's event reached the calendar: the view marks its item as added.
    void saved(const velto::CalendarDraft& draft);
    /// Every hand-over, with how it ended (for views that explain a failure).
    void finished(const velto::CalendarDraft& draft, velto::CalendarFile::Outcome outcome);

private:
    std::optional<CalendarDraft> m_event;
    Opener m_opener;
};

} // namespace velto
