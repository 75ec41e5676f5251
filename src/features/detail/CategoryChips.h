#pragma once

#include "core/model/TaskCategory.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace velto {

/// The compact row of a to-do's categories: the first three as coloured chips, then "+N" for the
/// others. Shown by the editor's categories row and by the to-do rows of the list pages.
struct CategoryChips {
    /// The categories drawn as chips: the first three of `categories`, in the given order.
    std::vector<TaskCategory> chips;
    /// "+N" for the N categories beyond three; empty when there are three or fewer.
    QString more;

    static CategoryChips make(const std::vector<TaskCategory>& categories);

    /// The colour a category is drawn in, as "#rrggbb" (lower case): its own colour when it reads
    /// as six hex digits; empty otherwise, meaning the palette's gold.
    static QString colorText(const TaskCategory& category);

    /// {chips: [{id, name, color}], more} for CategoryChips.qml.
    QVariantMap toMap() const;
};

} // namespace velto
