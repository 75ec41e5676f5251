#pragma once

#include "core/model/TaskCategory.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace velto {

/// The compact row of a to-do's categories: the first three as coloured chips, then "+N" for the
/// others. Shown by the editor's categories row and by the to-do row every page shares.
struct CategoryChips {
    /// The categories drawn as chips: the first three of `categories`, in the given order.
    std::vector<TaskCategory> chips;
    /// "+N" for the N categories beyond three; empty when there are three or fewer.
    QString more;

    static CategoryChips make(const std::vector<TaskCategory>& categories);

    /// The colour a category is drawn in, as "#rrggbb" (lower case): its own colour when it reads
    /// as six hex digits; empty otherwise, meaning the palette's gold.
    static QString colorText(const TaskCategory& category);

    /// For CategoryChips.qml: the chips as maps with "id", "name", "color" and "more" (false), then
    /// with more than three one map with "name" "+N" and "more" true.
    QVariantList toList() const;
};

} // namespace velto
