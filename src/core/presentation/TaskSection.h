#pragma once

#include "core/model/TodoTask.h"
#include "core/presentation/StoreDirectory.h"
#include "core/scopes/TaskRefs.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace velto {

/// One section of a list page: its identity, its header (none = no header) and its to-dos in
/// display order, by address into the to-dos the sections were cut from. A section without
/// to-dos draws nothing, header included.
struct TaskSection {
    QString id;
    std::optional<QString> title;
    TaskRefs tasks;

    friend bool operator==(const TaskSection&, const TaskSection&) = default;
};

/// How the open to-dos of a page are cut into sections.
namespace TaskSections {

/// The date a to-do is planned by in the dated sections: its `due_at` when that reads as a date,
/// else its `reminder_at`; nothing when neither reads. The due date comes first here, unlike the
/// Upcoming order, which takes the reminder first.
std::optional<QDateTime> plannedDate(const TodoTask& task);

/// `tasks` in the date order of the dated sections: ascending by plannedDate(), compared as
/// instants; a to-do without a date counts as later than every date. Stable: equal dates, and
/// all undated to-dos, keep their input order.
std::vector<TodoTask> sortedByPlannedDate(std::span<const TodoTask> tasks);
/// sortedByPlannedDate by address.
TaskRefs sortedRefsByPlannedDate(TaskRefSpan tasks);

/// The five dated sections of the Planned page, always in the order "Earlier", "Today",
/// "Tomorrow", "This week", "Later" (translated; each title is also the id). The to-dos, in the
/// date order, go to the first section whose bound their date lies before: the start of today,
/// of tomorrow, of the day after, of the next week of `calendar` (its first weekday decides);
/// the rest to "Later". "This week" stays empty when the week ends today or tomorrow. Undated
/// to-dos are in no section.
std::vector<TaskSection> byDate(TaskRefSpan tasks, const QDateTime& now, const Calendar& calendar);

/// The sections by list: first "inbox" titled "Tasks" with the to-dos whose list the directory
/// does not know; then one section per list of `shownLists` and then of the directory's shared
/// lists, id and title the list's id and name, with the to-dos of that list. Every list gets its
/// section, empty or not; a to-do of a known list in neither group is in no section. Each keeps
/// the input order.
std::vector<TaskSection> grouped(TaskRefSpan tasks, std::span<const TaskList> shownLists,
                                 const StoreDirectory& directory);

/// The sections of grouped() and which of them a to-do goes into: grouped() deals the to-dos out
/// with it, and a page that keeps its sections places one changed to-do with it. Answers are
/// remembered by the address of the list id's text, so one is made for one reading of the to-dos
/// and not kept across a change of them.
class ListSections {
public:
    ListSections(std::span<const TaskList> shownLists, const StoreDirectory& directory);
    /// grouped()'s sections, without to-dos.
    const std::vector<TaskSection>& empty() const { return m_sections; }
    /// The indices of the sections `task` goes into, in order; none for a to-do of a known list
    /// in neither group.
    std::span<const std::size_t> of(const TodoTask& task) const;

private:
    std::vector<TaskSection> m_sections;
    QHash<QString, std::vector<std::size_t>> m_sectionsOf;
    QSet<QString> m_known;
    std::vector<std::size_t> m_inbox{0};
    /// Answers by the address of the list id's text (the reader shares one text per list id), in
    /// a few slots picked by that address: a page in another order than by list asks for its few
    /// lists over and over, and finds each answer without hashing the id.
    struct Answer {
        const QChar* id = nullptr;
        qsizetype size = -1;
        std::span<const std::size_t> sections;
    };
    static constexpr std::size_t answerSlots = 64;
    mutable std::array<Answer, answerSlots> m_answers{};
};

} // namespace TaskSections

} // namespace velto
