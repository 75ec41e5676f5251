/*
 * Derives the line's look and its one action from the single flag m_added, so one addedChanged
 * refreshes all the properties.
 */
#include "features/common/CalendarLineModel.h"

namespace velto {

CalendarLineModel::CalendarLineModel(QObject* parent)
    : QObject(parent)
{
}

void CalendarLineModel::setAdded(bool added)
{
    // Setting the same value again emits nothing, which spares the bindings a needless update.
    if (m_added == added)
        return;
    m_added = added;
    Q_EMIT addedChanged();
}

QString CalendarLineModel::text() const
{
    return m_added ? tr("In your calendar") : tr("Add to calendar");
}

QString CalendarLineModel::symbol() const
{
    return m_added ? QStringLiteral("calendar.badge.checkmark") : QStringLiteral("calendar.badge.plus");
}

QString CalendarLineModel::textColor() const
{
    return m_added ? QStringLiteral("green") : QStringLiteral("navy");
}

QString CalendarLineModel::symbolColor() const
{
    return m_added ? QStringLiteral("green") : QStringLiteral("red");
}

QString CalendarLineModel::fillColor() const
{
    return m_added ? QString() : QStringLiteral("cream");
}

QString CalendarLineModel::borderColor() const
{
    return m_added ? QString() : QStringLiteral("line");
}

void CalendarLineModel::press()
{
    // The flag is not changed here: until setAdded(true) is called, another press emits again.
    if (!m_added)
        Q_EMIT action();
}

} // namespace velto
