/*
 * Builds the line of small facts under a to-do. pieces() runs through its rules once from top to
 * bottom and appends to one vector, so the order of its blocks is the order on the line. A page
 * settles beforehand, through flagsFor(), whether the list and Today may show; the other rules
 * read only the to-do and the context. Small helpers make the pieces whose text depends on a
 * lookup, and a rule that does not hold simply adds nothing.
 */
#include "core/presentation/TaskMeta.h"

#include "core/dates/Labels.h"
#include "core/dates/Repeat.h"
#include "core/dates/ServerDate.h"
#include "core/model/Audience.h"

#include <QCoreApplication>
#include <QLocale>

namespace velto {

QString MetaPiece::id() const
{
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // kind without a text. The empty result after the switch is reached only by a value outside
    // the enum.
    switch (kind) {
    case Kind::list:
        return QStringLiteral("list");
    case Kind::assigned:
        return QStringLiteral("assigned");
    case Kind::doneBy:
        return QStringLiteral("doneby");
    case Kind::today:
        return QStringLiteral("today");
    case Kind::steps:
        return QStringLiteral("steps");
    case Kind::due:
        return QStringLiteral("due");
    case Kind::remind:
        return QStringLiteral("remind");
    case Kind::repeat:
        return QStringLiteral("repeat");
    case Kind::note:
        return QStringLiteral("note");
    case Kind::file:
        return QStringLiteral("file");
    case Kind::reply:
        return QStringLiteral("reply");
    case Kind::cc:
        return QStringLiteral("cc");
    case Kind::mail:
        return QStringLiteral("mail");
    }
    return {};
}

namespace TaskMeta {

namespace {

bool isTrue(const std::optional<bool>& flag)
{
    // An unset flag counts as false.
    return flag.value_or(false);
}

bool isMe(const std::optional<FlexibleID>& id, const std::optional<QString>& me)
{
    // A missing id on either side is no match, so while me is unknown nobody is taken for the
    // person.
    return id && me && id->value == *me;
}

MetaPiece piece(MetaPiece::Kind kind, QString text, const char* icon, ThemeColor color, QString spoken = {})
{
    // The icon name is read as Latin-1, so names passed here must keep to that character set; the
    // visible text has no such limit.
    return MetaPiece{kind, std::move(text), QString::fromLatin1(icon), color, std::move(spoken)};
}

std::optional<MetaPiece> listPiece(const TodoTask& task, const MetaContext& context)
{
    if (const TaskList* list = context.directory.list(task.list_id))
        return piece(MetaPiece::Kind::list, list->name, "list.bullet", ThemeColor::navySoft);
    // A list the person cannot see: their own to-do lands in Tasks; someone else's says nothing.
    const bool own = !task.owner_id || !context.me || task.owner_id->value == *context.me;
    if (!own)
        return std::nullopt;
    return piece(MetaPiece::Kind::list, QCoreApplication::translate("TaskMeta", "Tasks"), "list.bullet",
                 ThemeColor::navySoft);
}

MetaPiece assignedPiece(const TodoTask& task, const MetaContext& context)
{
    if (isMe(task.assigned_to, context.me)) {
        QString text = QCoreApplication::translate("TaskMeta", "Assigned to you");
        // A to-do the person gave to themselves, or one whose giver is not among the people, keeps
        // "Assigned to you".
        if (task.assigned_by && !isMe(task.assigned_by, context.me)) {
            if (const Person* by = context.directory.person(task.assigned_by))
                text = QCoreApplication::translate("TaskMeta", "From %1").arg(by->shortName());
        }
        return piece(MetaPiece::Kind::assigned, text, "person.fill", ThemeColor::goldDark);
    }
    // The lookup gives null for an assignee the directory does not hold; the plain word then
    // stands in for the name.
    const Person* to = context.directory.person(task.assigned_to);
    return piece(MetaPiece::Kind::assigned,
                 to ? to->shortName() : QCoreApplication::translate("TaskMeta", "Assigned"), "person",
                 ThemeColor::navySoft);
}

qsizetype fileCount(const TodoTask& task, const MetaContext& context)
{
    // An entry in the store outranks the count on the to-do: with file_count 2 and an empty vector
    // the result is 0. The count is used only when there is no function or it returns null.
    if (context.filesOf) {
        if (const std::vector<TaskFile>* files = context.filesOf(task.id))
            return qsizetype(files->size());
    }
    return task.file_count ? qsizetype(*task.file_count) : 0;
}

QString shortTime(const QDateTime& date, const Calendar& calendar)
{
    return calendar.timeText(date);
}

} // namespace

Flags flagsFor(const ListScope& pageScope)
{
    Flags flags;
    // A kind without a case here would keep the default of Flags and not name the list.
    switch (pageScope.kind()) {
    case ListScope::Kind::today:
    case ListScope::Kind::important:
    case ListScope::Kind::planned:
    case ListScope::Kind::fromEmail:
    case ListScope::Kind::assigned:
        flags.showList = true;
        break;
    case ListScope::Kind::all:
    case ListScope::Kind::completed:
    case ListScope::Kind::inbox:
    case ListScope::Kind::list:
        flags.showList = false;
        break;
    }
    flags.showToday = pageScope.kind() != ListScope::Kind::today;
    return flags;
}

bool isPlanTime(const QDateTime& date, AppSettings::PlanTime planTime, const Calendar& calendar)
{
    const QTime time = calendar.timeOf(date);
    // Validity is tested first because an invalid QTime reports -1 for hour and minute. With a
    // plan time of 8:30, a date at 8:30:45 matches and one at 8:31:00 does not.
    return time.isValid() && time.hour() == planTime.hour && time.minute() == planTime.minute;
}

std::vector<MetaPiece> pieces(const TodoTask& task, Flags flags, const MetaContext& context)
{
    using Kind = MetaPiece::Kind;
    std::vector<MetaPiece> out;
    const bool completed = task.completed_at.has_value();

    if (flags.showList) {
        if (auto list = listPiece(task, context))
            out.push_back(std::move(*list));
    }

    if (task.assigned_to)
        out.push_back(assignedPiece(task, context));

    // While me is missing, isMe() is false for everybody, so the person's own tick can show their
    // name here too. A completer the directory does not hold gets no piece.
    if (completed && task.completed_by && !isMe(task.completed_by, context.me)) {
        if (const Person* by = context.directory.person(task.completed_by))
            out.push_back(piece(Kind::doneBy, by->shortName(), "checkmark.circle", ThemeColor::green));
    }

    if (!completed && flags.showToday && isTrue(task.in_my_day))
        out.push_back(piece(Kind::today, QCoreApplication::translate("TaskMeta", "Today"), "sun.max",
                            ThemeColor::navySoft));

    if (context.stepsOf) {
        if (const std::vector<TaskStep>* steps = context.stepsOf(task.id); steps && !steps->empty()) {
            qsizetype done = 0;
            // Each step with a completion date adds one: five steps, two of them completed, read
            // "2/5".
            for (const TaskStep& step : *steps)
                done += step.completed_at.has_value() ? 1 : 0;
            out.push_back(piece(Kind::steps, QString::number(done) + u'/' + QString::number(steps->size()),
                                "checklist", ThemeColor::navySoft));
        }
    }

    if (const auto due = parseServerDate(task.due_at)) {
        const QString text = context.calendar.isSameDay(*due, context.now)
                                 ? shortTime(*due, context.calendar)
                                 : Labels::dayAndTime(*due, context.now, context.calendar);
        // Lateness goes by the instant, not the day: at 10:00 a to-do due at 9:00 the same day is
        // already red, though its text is still the time alone.
        const bool late = !completed && *due < context.now;
        out.push_back(piece(Kind::due, text,
                            isTrue(task.deadline_inferred) ? "clock.badge.questionmark" : "clock",
                            late ? ThemeColor::red : ThemeColor::goldDark));
    }

    // The tests run from left to right, so the reminder is read only once it is known to hold a
    // date. A reminder exactly at now no longer counts as coming.
    if (const auto reminder = parseServerDate(task.reminder_at);
        reminder && !completed && *reminder > context.now &&
        !isPlanTime(*reminder, context.planTime, context.calendar)) {
        out.push_back(piece(Kind::remind, Labels::dayAndTime(*reminder, context.now, context.calendar),
                            "bell", ThemeColor::navySoft));
    }

    // A raw value that is not a simple rule gives no rule and so no piece. The piece has no
    // visible text, so the rule's name goes into the spoken label instead.
    if (task.repeat) {
        if (const auto rule = repeatRuleFromRawValue(*task.repeat))
            out.push_back(piece(Kind::repeat, {}, "repeat", ThemeColor::navySoft, label(*rule)));
    }

    if (task.hasNotes())
        out.push_back(piece(Kind::note, {}, "note.text", ThemeColor::navySoft,
                            QCoreApplication::translate("TaskMeta", "Has a note")));

    // The number itself is not shown, so one file and ten give the same piece; zero or a negative
    // count gives none.
    if (fileCount(task, context) >= 1)
        out.push_back(piece(Kind::file, {}, "paperclip", ThemeColor::navySoft,
                            QCoreApplication::translate("TaskMeta", "Has files")));

    if (completed && task.tickedByReply())
        out.push_back(piece(Kind::reply, QCoreApplication::translate("TaskMeta", "From your reply"),
                            "arrowshape.turn.up.left", ThemeColor::green));

    if (Audience::of(task).kind == Audience::Kind::someoneElse && !isTrue(task.suggested))
        out.push_back(piece(Kind::cc, QCoreApplication::translate("TaskMeta", "Copied in"), "person.2",
                            ThemeColor::navySoft));

    if (task.source_message_id && !task.source_message_id->isEmpty()) {
        // An empty sender is treated like a missing one, so the piece never shows a blank text
        // beside its symbol.
        const bool hasSender = task.source_from && !task.source_from->isEmpty();
        out.push_back(piece(
            Kind::mail, hasSender ? *task.source_from : QCoreApplication::translate("TaskMeta", "From email"),
            task.auto_source == QStringLiteral("starred") ? "envelope.badge" : "envelope",
            ThemeColor::navySoft));
    }

    return out;
}

} // namespace TaskMeta

} // namespace velto
