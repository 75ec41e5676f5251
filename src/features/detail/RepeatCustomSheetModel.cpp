/*
 * Holds a custom repeat while it is being composed: a count, a unit and a set of weekday numbers.
 * start() reads the editor's stored repeat into that state through seed(), the setters and
 * toggleDay() change it, and set() builds a RepeatSpec with spec(), hands it to the editor and
 * announces finished(). The to-do is not touched before set(). The editor has to be set before
 * start(), which otherwise begins from the default of every 1 week.
 */
#include "features/detail/RepeatCustomSheetModel.h"

#include "core/settings/AppSettings.h"
#include "features/detail/TaskEditorModel.h"
#include "platform/Calendar.h"

#include <QVariantMap>

#include <algorithm>

namespace velto {

RepeatCustomSheetModel::RepeatCustomSheetModel(QObject* parent)
    : QObject(parent)
{
}

RepeatCustomSheetModel::~RepeatCustomSheetModel() = default;

AppSettings& RepeatCustomSheetModel::settings() const
{
    return m_settings ? *m_settings : AppSettings::shared();
}

QObject* RepeatCustomSheetModel::editorObject() const
{
    return m_editor.data();
}

void RepeatCustomSheetModel::setEditorObject(QObject* editor)
{
    // An object of another type casts to null and so detaches the present editor.
    setEditor(qobject_cast<TaskEditorModel*>(editor));
}

void RepeatCustomSheetModel::setEditor(TaskEditorModel* editor)
{
    if (m_editor == editor)
        return;
    m_editor = editor;
    Q_EMIT editorChanged();
}

void RepeatCustomSheetModel::setEvery(int every)
{
    every = std::clamp(every, minEvery, maxEvery);
    if (m_every == every)
        return;
    m_every = every;
    Q_EMIT changed();
}

void RepeatCustomSheetModel::setUnit(RepeatSpec::Unit unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    Q_EMIT changed();
}

int RepeatCustomSheetModel::unitIndex() const
{
    return int(std::find(RepeatSpec::allUnits.begin(), RepeatSpec::allUnits.end(), m_unit) -
               RepeatSpec::allUnits.begin());
}

void RepeatCustomSheetModel::setUnitIndex(int index)
{
    if (index >= 0 && index < int(RepeatSpec::allUnits.size()))
        setUnit(RepeatSpec::allUnits[std::size_t(index)]);
}

QString RepeatCustomSheetModel::everyLabel() const
{
    return tr("Every %1 %2").arg(m_every).arg(label(m_unit, m_every));
}

QStringList RepeatCustomSheetModel::unitLabels() const
{
    QStringList labels;
    // The count of 2 asks label() for the plural form whatever m_every is, so the list never
    // depends on the state.
    for (const RepeatSpec::Unit unit : RepeatSpec::allUnits)
        labels << label(unit, 2);
    return labels;
}

std::vector<int> RepeatCustomSheetModel::orderedDays() const
{
    const int first = settings().calendar().firstWeekday();
    std::vector<int> days;
    // Wraps past 7 back to 1: with a first weekday of 2 the result is 2, 3, 4, 5, 6, 7, 1.
    for (int i = 0; i < 7; ++i)
        days.push_back((first - 1 + i) % 7 + 1);
    return days;
}

QVariantList RepeatCustomSheetModel::dayRows() const
{
    // The names are the system calendar's; only their order follows the person's week start.
    const QLocale locale = Calendar::current().locale();
    QVariantList rows;
    for (const int day : orderedDays())
        rows << QVariantMap{{QStringLiteral("weekday"), day},
                            {QStringLiteral("shortName"),
                             locale.standaloneDayName(Calendar::toQtDayOfWeek(day), QLocale::NarrowFormat)},
                            {QStringLiteral("fullName"),
                             locale.standaloneDayName(Calendar::toQtDayOfWeek(day), QLocale::LongFormat)},
                            {QStringLiteral("selected"), m_weekdays.contains(day)}};
    return rows;
}

void RepeatCustomSheetModel::seed(const std::optional<RepeatSpec>& initial)
{
    m_every = 1;
    m_unit = RepeatSpec::Unit::week;
    m_weekdays.clear();
    // The clamp works in 64 bits before the cast to int, so a huge stored count becomes 999
    // instead of overflowing. A stored 120 stays 120, while setEvery(120) gives 99.
    if (initial && !initial->simple) {
        // Kept as stored (a count past the stepper's range stays until the person changes it).
        m_every = int(std::clamp<qint64>(initial->every, minEvery, 999));
        m_unit = initial->unit;
        for (const int day : initial->weekdays)
            m_weekdays.insert(day);
    }
    Q_EMIT changed();
}

void RepeatCustomSheetModel::start()
{
    seed(m_editor ? RepeatSpec::fromStored(m_editor->repeatStored()) : std::nullopt);
}

void RepeatCustomSheetModel::toggleDay(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return;
    if (!m_weekdays.remove(weekday))
        m_weekdays.insert(weekday);
    Q_EMIT changed();
}

RepeatSpec RepeatCustomSheetModel::spec() const
{
    // QSet has no fixed order and the days survive a change of unit, so sorting them and dropping
    // them for other units is left to RepeatSpec::custom().
    return RepeatSpec::custom(m_every, m_unit, std::vector<int>(m_weekdays.begin(), m_weekdays.end()));
}

void RepeatCustomSheetModel::set()
{
    if (m_editor)
        m_editor->setRepeat(spec());
    // Announced without an editor too, so the sheet can close in either case.
    Q_EMIT finished();
}

} // namespace velto
