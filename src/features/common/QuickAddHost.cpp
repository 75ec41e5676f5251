#include "features/common/QuickAddHost.h"

namespace velto {

QuickAddHost::QuickAddHost(QObject* parent)
    : QObject(parent)
{
}

// The sheets are children: they go with the host, and a save under way still finishes.
QuickAddHost::~QuickAddHost() = default;

void QuickAddHost::open(WhenChoice when, std::optional<ListScope> scope, AddTaskSheetModel::Sources sources)
{
    if (m_shown)
        return;
    AddTaskSheetModel* previous = m_sheet;
    m_sheet = new AddTaskSheetModel(when, std::move(scope), std::move(sources), this);
    const QPointer<AddTaskSheetModel> sheet = m_sheet.data();
    connect(m_sheet, &AddTaskSheetModel::finished, this, [this, sheet] {
        // Only the sheet on screen closes; an earlier sheet's late save does not.
        if (sheet == m_sheet)
            close();
    });
    m_shown = true;
    Q_EMIT changed();
    // The earlier sheet's save, if one is under way, finishes on its own.
    if (previous)
        previous->deleteLater();
}

void QuickAddHost::close()
{
    if (!m_shown)
        return;
    m_shown = false;
    Q_EMIT changed();
}

} // namespace velto
