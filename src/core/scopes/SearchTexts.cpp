#include "core/scopes/SearchTexts.h"

#include "core/model/KeptByRecord.h"

#include <functional>

namespace velto::ScopeRules {

namespace {

/// The same text: the same address and length (a kept copy pins it), else equal content, which
/// is then adopted so the next look compares addresses.
bool same(QString& kept, const QString& now)
{
    if (kept.constData() == now.constData() && kept.size() == now.size())
        return true;
    if (kept != now)
        return false;
    kept = now;
    return true;
}

// By reference into the record (a text kept must share the record's own): any optional text.
template <typename Text>
const QString& textOf(const Text& text)
{
    static const QString none;
    return text ? *text : none;
}

} // namespace

QString searchFolded(QStringView text)
{
    QString folded = text.toString().normalized(QString::NormalizationForm_C);
    // The case-blind comparison folds each code point on its own (simple case folding), which
    // keeps a letter of the basic plane in it and one beyond it beyond it: the length stays.
    char16_t* at = reinterpret_cast<char16_t*>(folded.data());
    const qsizetype size = folded.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = at[i];
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z')
                at[i] = char16_t(unit + (u'a' - u'A'));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(at[i + 1])) {
            const char32_t code = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, at[i + 1]));
            at[i] = QChar::highSurrogate(code);
            at[i + 1] = QChar::lowSurrogate(code);
            ++i;
        } else {
            at[i] = char16_t(QChar::toCaseFolded(char32_t(unit)));
        }
    }
    return folded;
}

bool SearchTexts::holds(Kept& kept, const TodoTask& task, const std::vector<TaskStep>* steps)
{
    if (kept.folded.isNull() || !same(kept.title, textOf(task.title)) ||
        !same(kept.notes, textOf(task.notes)))
        return false;
    const std::size_t count = steps ? steps->size() : 0;
    if (kept.steps.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!same(kept.steps[i], (*steps)[i].title))
            return false;
    }
    return true;
}

void SearchTexts::fold(Kept& kept, const TodoTask& task, const std::vector<TaskStep>* steps)
{
    kept.id = task.id.value;
    kept.title = textOf(task.title);
    kept.notes = textOf(task.notes);
    kept.steps.clear();
    // UTF-8 matches a well-formed query exactly where UTF-16 does (a code point is found only
    // whole); a text that is not well-formed is left to the record's own comparison.
    const QString title = kept.title.trimmed();
    kept.wellFormed = title.isValidUtf16() && kept.notes.isValidUtf16();
    const char end = '\0';
    QByteArray folded = searchFolded(title).toUtf8() + end + searchFolded(kept.notes).toUtf8() + end;
    if (steps) {
        kept.steps.reserve(steps->size());
        for (const TaskStep& step : *steps) {
            kept.steps.push_back(step.title);
            kept.wellFormed = kept.wellFormed && step.title.isValidUtf16();
            folded += searchFolded(step.title).toUtf8() + end;
        }
    }
    kept.folded = std::move(folded);
}

const QByteArray* SearchTexts::of(const TodoTask& task, const StepsOf& stepsOf)
{
    // std::less: a total order of addresses, also of a to-do outside the records.
    // A to-do outside the records followed (a completed one) is not kept: folding it at every
    // keystroke would cost more than the plain comparison, which stops at the first match.
    const std::less<const TodoTask*> before;
    if (before(&task, m_first) || !before(&task, m_first + m_count))
        return nullptr;
    Kept* kept = &m_kept[std::size_t(&task - m_first)];
    if (kept->round != m_round) {
        const std::vector<TaskStep>* steps = stepsOf ? stepsOf(task.id) : nullptr;
        if (!holds(*kept, task, steps))
            fold(*kept, task, steps);
        kept->round = m_round;
    }
    return kept->wellFormed ? &kept->folded : nullptr;
}

void SearchTexts::edited(std::span<const TodoTask> records, std::span<const TodoTask* const> changed,
                         quint64 revision)
{
    if (revision != m_revision + 1 || records.data() != m_first || records.size() != m_count)
        return;
    m_revision = revision;
    const std::less<const TodoTask*> before;
    for (const TodoTask* task : changed) {
        if (!task || before(task, m_first) || !before(task, m_first + m_count))
            continue;
        // Round 0 is never the current one: the record's texts are checked at the next read.
        m_kept[std::size_t(task - m_first)].round = 0;
    }
}

void SearchTexts::follow(std::span<const TodoTask> records, quint64 revision)
{
    if (revision != m_revision) {
        m_revision = revision;
        recheck();
    }
    if (records.data() == m_first && records.size() == m_count)
        return;
    // The records moved or some came or went: each record's texts are carried over by its id.
    m_kept = carriedToRecords(records, m_kept, [](Kept& old, const QString& id) {
        return !old.folded.isNull() && same(old.id, id);
    });
    m_first = records.data();
    m_count = records.size();
    recheck();
}

} // namespace velto::ScopeRules
