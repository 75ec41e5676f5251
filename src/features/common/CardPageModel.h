#pragma once

#include "core/quickadd/WhenChoice.h"
#include "features/common/QuickAddHost.h"
#include "features/common/StoreRowsModel.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto {

class PendingChecks;

/// A page of to-do cards (Today, Upcoming): the rows of StoreRowsModel and the actions of the
/// to-do row every page shares, named as TodoRow.qml calls them. The check circles about to
/// complete live here (PendingChecks), not in a row, which the list may recycle; a row shows its
/// circle filled while checking() holds for its to-do.
class CardPageModel : public StoreRowsModel {
    Q_OBJECT
    QML_ANONYMOUS
    /// The undo toast is offered (the store holds a just completed to-do).
    Q_PROPERTY(bool undoOffered READ undoOffered NOTIFY undoOfferedChanged)
    /// The quick-add sheet's model of this opening (AddTaskSheetModel); null before the first.
    Q_PROPERTY(QObject* addSheet READ addSheetObject NOTIFY addSheetChanged)
    Q_PROPERTY(bool addSheetShown READ addSheetShown NOTIFY addSheetChanged)

public:
    explicit CardPageModel(QObject* parent = nullptr);
    ~CardPageModel() override;

    bool undoOffered() const;
    /// Whether the circle of the to-do with `taskId` is filled and its completion pending.
    bool checking(const QString& taskId) const;

    /// The check circle: fills it and ticks the to-do off 0.35 s later.
    Q_INVOKABLE void check(const QString& taskId);
    /// The filled circle of a completed to-do: reopens it.
    Q_INVOKABLE void reopen(const QString& taskId);
    /// The star.
    Q_INVOKABLE void toggleImportant(const QString& taskId);
    /// A click on the title: asks for the editor (openTaskRequested).
    Q_INVOKABLE void open(const QString& taskId);
    /// The calendar line: asks for the calendar hand-off (calendarRequested).
    Q_INVOKABLE void addToCalendar(const QString& taskId);
    /// A swipe action or a row menu's entry by its id; "calendar" is the calendar line's hand-off,
    /// any other id a page without swipe actions ignores.
    Q_INVOKABLE virtual void rowAction(const QString& taskId, const QString& actionId,
                                       const QString& arg = QString());
    /// The menu of the row of `taskId` (EntryMenu entries; a chosen one goes to rowAction()):
    /// "Add to calendar" while the row shows the calendar line, so the line is reached without a
    /// pointer. Empty for a to-do the page does not list.
    Q_INVOKABLE virtual QVariantList contextMenu(const QString& taskId) const;
    /// A horizontal drag on a to-do row ended `distance` from where it started (positive uncovers
    /// the leading actions) on a row `width` wide. A full swipe runs the first action of the edge
    /// it uncovered, on either edge (SwipeRules). Returns the id of the action run, else empty.
    Q_INVOKABLE QString swipeReleased(const QString& taskId, double distance, double width);
    /// Undo in the undo toast: reopens the last completion.
    Q_INVOKABLE void undo();

    AddTaskSheetModel* addSheet() const;
    QObject* addSheetObject() const;
    bool addSheetShown() const { return m_quickAdd->shown(); }
    /// The add bar: opens the quick-add sheet with the page's when choice and no list.
    Q_INVOKABLE void openAddSheet();
    /// Closes the quick-add sheet; a save under way still finishes.
    Q_INVOKABLE void closeAddSheet();

Q_SIGNALS:
    void undoOfferedChanged();
    /// A row asks for the editor of the to-do (the window's inspector, or a sheet).
    void openTaskRequested(const QString& taskId);
    /// A row asks to hand the to-do to the calendar.
    void calendarRequested(const QString& taskId);
    void addSheetChanged();

protected:
    void sourcesReplaced() override;
    /// The when choice the quick-add sheet of this page starts with.
    virtual WhenChoice addSheetWhen() const;

private:
    PendingChecks* checks();

    QMetaObject::Connection m_undoWatch;
    /// Made for the store and clock of the moment; completions under way outlive a replaced one.
    PendingChecks* m_checks = nullptr;
    QuickAddHost* m_quickAdd = new QuickAddHost(this);
};

} // namespace velto
