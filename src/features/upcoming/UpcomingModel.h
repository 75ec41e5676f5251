#pragma once

#include "features/common/CardPageModel.h"
#include "features/common/TaskCards.h"

#include <QtQml/qqmlregistration.h>

namespace velto {

/// The view model of the Upcoming page: one header per day in date order with the to-dos planned
/// on it (UpcomingDays), then "No date" with the undated to-dos outside Today; the hint "Nothing
/// ahead yet" once the store has loaded and both are empty. Recomposed on every change of the
/// store (the shown mailbox included). Rows have no swipe actions.
///
/// Rows: "empty" {symbol, title, subtitle}, "title" {text} and "task" {…the row's values, the
/// Today piece shown, the list not named}. Keys: "empty", "day-<yyyy-MM-dd>", "no-date",
/// "task-<id>". A to-do row's values are described when a view first reads them (TaskCards::LazyRows):
/// the page may hold tens of thousands of rows, of which a view shows a few dozen.
class UpcomingModel : public CardPageModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UpcomingModel(QObject* parent = nullptr);
    ~UpcomingModel() override;

protected:
    std::vector<PageRow> compose() override;
    void composed() override;
    /// The quick-add sheet of this page starts with "Tomorrow".
    WhenChoice addSheetWhen() const override { return WhenChoice::tomorrow; }

private:
    TaskCards::LazyRows m_cards;
    /// The rows whose values the running composition dropped (none: all), announced once the rows
    /// are set.
    std::optional<QStringList> m_dropped;
};

} // namespace velto
