#pragma once

#include "features/common/StoreRowsModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// The view model of the "Suggestions" sheet: the store's candidates for Today in the groups
/// "From earlier", "Coming up" and "Recently added", each with every to-do and no limit; a group
/// without to-dos shows nothing, not even its title; with none at all, the hint "No suggestions".
///
/// Rows: "empty" {symbol, title, subtitle}, "title" {text} and "card" {…the row's values with the
/// list named and no Today piece}. Keys: "empty", "title-<group>", "card-<id>" (a to-do is in one
/// group at most).
///
/// The plus of a card puts the to-do into Today; it then leaves the sheet, which stays open.
class SuggestionsSheetModel : public StoreRowsModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SuggestionsSheetModel(QObject* parent = nullptr);
    ~SuggestionsSheetModel() override;

    /// "Add to Today".
    Q_INVOKABLE void add(const QString& taskId);

protected:
    std::vector<PageRow> compose() override;
};

} // namespace velto
