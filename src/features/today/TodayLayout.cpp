/*
 * Composes the full row list of the Today page from its inputs and view state, without touching a
 * store. rows() appends the sections in a fixed order: date, re-date notice, suggestions,
 * copied-in to-dos, an empty hint, the day's to-dos and promises. Small helpers build the rows and
 * their texts, and listed() decides how much of a long section shows. The list starts from nothing
 * on each call, so expanding a section means calling rows() again with another View.
 */
#include "features/today/TodayLayout.h"

#include <QCoreApplication>

#include <algorithm>

namespace velto::TodayLayout {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("TodayView", text);
}

PageRow row(QString key, const char* kind, QVariantMap values)
{
    return PageRow{std::move(key), QString::fromLatin1(kind), std::move(values)};
}

PageRow title(QString key, const QString& text)
{
    return row(std::move(key), "title", {{QStringLiteral("text"), text}});
}

// How many of `total` rows are listed: all while expanded or within the limit.
qsizetype listed(qsizetype total, int limit, bool showingAll)
{
    if (showingAll)
        return total;
    // The limit is clipped at 0, so a negative one lists nothing rather than giving a negative
    // count. With 5 rows a limit of 3 gives 3 and a limit of 8 gives 5.
    return std::min<qsizetype>(total, std::max(limit, 0));
}

} // namespace

QVariantMap tomorrowAction()
{
    return {{QStringLiteral("id"), QStringLiteral("tomorrow")},
            {QStringLiteral("text"), tr("Tomorrow")},
            {QStringLiteral("icon"), QStringLiteral("arrow.turn.up.right")},
            {QStringLiteral("tint"), QStringLiteral("gold")}};
}

QVariantMap notTodayAction()
{
    return {{QStringLiteral("id"), QStringLiteral("notToday")},
            {QStringLiteral("text"), tr("Not today")},
            {QStringLiteral("icon"), QStringLiteral("sun.max.trianglebadge.exclamationmark")},
            {QStringLiteral("tint"), QStringLiteral("navySoft")}};
}

// The counted texts call translate() themselves: the translation tools find a text's context and
// its count only in such a call, and English needs its singular ("+1 more suggestion").
QString suggestedMoreText(qsizetype hidden, bool showingAll)
{
    // The count passed last replaces %n and selects the plural form, so 2 hidden rows read "+2
    // more suggestions"; it plays no part while all are shown.
    return showingAll
               ? tr("Show fewer")
               : QCoreApplication::translate("TodayView", "+%n more suggestions", nullptr, int(hidden));
}

QString dayMoreText(qsizetype hidden, bool showingAll)
{
    return showingAll ? tr("Show fewer")
                      : QCoreApplication::translate("TodayView", "+%n more", nullptr, int(hidden));
}

QString replanText(qsizetype count)
{
    return QCoreApplication::translate("TodayView", "Needs a new date: %n", nullptr, int(count));
}

QString copiedInText(qsizetype count)
{
    return QCoreApplication::translate("TodayView", "You were copied in: %n", nullptr, int(count));
}

std::vector<PageRow> rows(const Inputs& in, const View& view)
{
    std::vector<PageRow> out;
    const auto describe = [&](const TodoTask& task, bool showToday) {
        const TaskMeta::Flags flags{false, showToday};
        // Without a describe callback a row carries only its to-do's id; the sections below still
        // add their own values to it.
        return in.describe ? in.describe(task, flags)
                           : QVariantMap{{QStringLiteral("taskId"), task.id.value}};
    };

    out.push_back(row(QStringLiteral("date"), "date", {{QStringLiteral("text"), in.dateText}}));

    if (in.staleCount > 0) {
        out.push_back(row(QStringLiteral("replan"), "replan",
                          {{QStringLiteral("count"), int(in.staleCount)},
                           {QStringLiteral("text"), replanText(in.staleCount)}}));
    }

    if (!in.suggestedForMe.empty()) {
        out.push_back(title(QStringLiteral("suggested-title"), tr("Suggested from your email")));
        const qsizetype total = qsizetype(in.suggestedForMe.size());
        const qsizetype shown = listed(total, view.suggestedLimit, view.showAllSuggested);
        for (qsizetype i = 0; i < shown; ++i) {
            const TodoTask& task = *in.suggestedForMe[size_t(i)];
            QVariantMap values = describe(task, true);
            values.insert(QStringLiteral("group"), QStringLiteral("forMe"));
            // Each section has its own key prefix, so a to-do that is both suggested and in the
            // day's list gives two distinct keys and setRows() drops neither.
            out.push_back(row(QStringLiteral("suggested-") + task.id.value, "suggestion", values));
        }
        // The condition ignores showAllSuggested, so the row stays while the section is expanded
        // and offers the way back. With 5 suggestions and a limit of 3 it reads "+2 more
        // suggestions", and "Show fewer" once all are listed.
        if (view.suggestedLimit < total) {
            out.push_back(
                row(QStringLiteral("suggested-more"), "more",
                    {{QStringLiteral("text"),
                      suggestedMoreText(total - std::max(view.suggestedLimit, 0), view.showAllSuggested)},
                     {QStringLiteral("target"), QStringLiteral("suggested")}}));
        }
    }

    if (!in.copiedIn.empty()) {
        // The heading row is there even while folded, since it carries the count and the expanded
        // state; the to-dos follow only when unfolded.
        out.push_back(row(QStringLiteral("copied"), "copiedIn",
                          {{QStringLiteral("text"), copiedInText(qsizetype(in.copiedIn.size()))},
                           {QStringLiteral("expanded"), view.showCopiedIn}}));
        if (view.showCopiedIn) {
            for (const TodoTask* task : in.copiedIn) {
                QVariantMap values = describe(*task, true);
                values.insert(QStringLiteral("group"), QStringLiteral("copiedIn"));
                out.push_back(row(QStringLiteral("copied-") + task->id.value, "suggestion", values));
            }
        }
    }

    // Prepared promise rows take precedence over duePromises, here and below, so the hint and the
    // section agree on whether anything is promised.
    const bool promised = in.promisedRows ? !in.promisedRows->empty() : !in.duePromises.empty();
    // Until the inputs are marked loaded an empty list proves nothing, so the hint waits.
    // Suggestions and copied-in to-dos do not hold it back.
    if (in.today.empty() && !promised && in.loaded) {
        out.push_back(row(QStringLiteral("empty"), "empty",
                          {{QStringLiteral("symbol"), QStringLiteral("sun.max")},
                           {QStringLiteral("title"), tr("Clear for today")},
                           {QStringLiteral("subtitle"), tr("Nothing is planned or due today.")}}));
    }

    const qsizetype dayTotal = qsizetype(in.today.size());
    const qsizetype dayShown = listed(dayTotal, view.visibleLimit, view.showAll);
    for (qsizetype i = 0; i < dayShown; ++i) {
        const TodoTask& task = *in.today[size_t(i)];
        QVariantMap values = describe(task, false);
        values.insert(QStringLiteral("trailingActions"), QVariantList{tomorrowAction()});
        // Only a to-do put into Today can be taken out; one there by its date stays.
        values.insert(QStringLiteral("leadingActions"),
                      task.in_my_day.value_or(false) ? QVariantList{notTodayAction()} : QVariantList{});
        out.push_back(row(QStringLiteral("task-") + task.id.value, "task", values));
    }
    if (view.visibleLimit < dayTotal) {
        out.push_back(row(
            QStringLiteral("day-more"), "more",
            {{QStringLiteral("text"), dayMoreText(dayTotal - std::max(view.visibleLimit, 0), view.showAll)},
             {QStringLiteral("target"), QStringLiteral("day")}}));
    }

    // Prepared rows go in as they are, with no title added here; when they are set but empty,
    // duePromises is still passed over.
    if (in.promisedRows) {
        out.insert(out.end(), in.promisedRows->begin(), in.promisedRows->end());
    } else if (!in.duePromises.empty()) {
        out.push_back(promisedTitle());
        for (const Promise& promise : in.duePromises)
            out.push_back(
                promiseRow(promise, in.describePromise ? in.describePromise(promise) : QVariantMap{}));
    }
    return out;
}

PageRow promisedTitle()
{
    return title(QStringLiteral("promised-title"), tr("Promised"));
}

PageRow promiseRow(const Promise& promise, QVariantMap values)
{
    // Inserted last, so the promise's own id replaces a promiseId already in the values.
    values.insert(QStringLiteral("promiseId"), promise.id.value);
    return row(QStringLiteral("promise-") + promise.id.value, "promise", std::move(values));
}

} // namespace velto::TodayLayout
