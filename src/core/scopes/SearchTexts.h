#pragma once

#include "core/model/FlexibleID.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <span>
#include <vector>

namespace velto::ScopeRules {

/// `text` as the search compares it: in one Unicode normal form (NFC), each code point case-folded
/// as the search's case-blind comparison folds it, one for one. Whether one folded text holds
/// another is then whether the search finds the one in the other.
QString searchFolded(QStringView text);

/// The texts the search reads of a store's open to-dos — the trimmed title, the notes and the
/// titles of the steps — folded once (searchFolded, kept as UTF-8) so that a keystroke compares
/// plain bytes instead of normalising and folding every to-do's texts again.
///
/// Kept by the record's place among the records followed (follow()), with copies of the texts
/// they were folded from. Once per revision of the records (a change of a to-do or of its steps
/// makes a new one), a record's texts are compared with those copies when it is read, and folded
/// again when they differ (a changed or replaced record, other steps). A copy keeps its text alive and
/// unchanged (a change of the record's text makes it a new text), so the same text address is the same text;
/// another address with equal content is adopted without folding.
class SearchTexts {
public:
    using StepsOf = std::function<const std::vector<TaskStep>*(const FlexibleID& taskID)>;

    /// The folded texts of `task` with its steps (`stepsOf`, asked only when the texts are checked),
    /// each followed by a zero byte, kept for the records followed. Null for a to-do outside them
    /// or a text that is not well-formed UTF-16: the search then reads the record itself.
    const QByteArray* of(const TodoTask& task, const StepsOf& stepsOf);

    /// Follows `records` (the store's open to-dos at `revision`, which may have moved, grown or
    /// shrunk since): the texts kept move with their records, matched by id in their order, and
    /// are checked again at a new revision.
    void follow(std::span<const TodoTask> records, quint64 revision);

    /// The records' change `revision` touched only `changed` (records among `records`; others,
    /// and nulls, are passed over): when the texts followed the revision just before in the same
    /// records, only these records' texts are checked again when next read. Otherwise nothing
    /// happens here and the next follow() checks every record's.
    void edited(std::span<const TodoTask> records, std::span<const TodoTask* const> changed, quint64 revision);

private:
    /// Every record's texts are checked again when next read.
    void recheck() { ++m_round; }

    struct Kept {
        QString id;
        QString title;
        QString notes;
        std::vector<QString> steps;
        QByteArray folded;
        bool wellFormed = false;
        /// The round of checks the texts were last checked in.
        quint64 round = 0;
    };
    /// Whether `kept` was folded from these texts; adopts equal texts at other addresses.
    static bool holds(Kept& kept, const TodoTask& task, const std::vector<TaskStep>* steps);
    static void fold(Kept& kept, const TodoTask& task, const std::vector<TaskStep>* steps);

    const TodoTask* m_first = nullptr;
    std::size_t m_count = 0;
    std::vector<Kept> m_kept;
    quint64 m_revision = 0;
    /// Starts at 1: a record never checked has round 0.
    quint64 m_round = 1;
};

} // namespace velto::ScopeRules
