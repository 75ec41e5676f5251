#pragma once

#include "core/presentation/StoreDirectory.h"
#include "core/scopes/ListScope.h"
#include "core/theme/ThemeColor.h"

#include <QString>

#include <optional>

namespace velto {

/// The name, colour and icon of a list or smart list, the same wherever it is named or pictured
/// (sidebar, page title and tint, move sheet, settings, plain-text export).
namespace ScopeStyle {

/// The display name: the smart lists' translated names ("Today", "Important", "Planned", "All",
/// "Completed", "From email", "Assigned to me", "Tasks"); for a list its plainName (as stored, not
/// translated), or "List" when the directory has no list with its id.
QString title(const ListScope& scope, const StoreDirectory& directory);

/// The colour: the palette's gold (Today), red (Important), navySoft (All), green (Completed) and
/// navy (Tasks); fixed pairs for Planned, From email and Assigned to me; for a list its stored
/// colour (one value for both schemes), gold when the list is unknown or its colour does not read.
ColorPair tint(const ListScope& scope, const StoreDirectory& directory);

/// The symbol of a smart list ("sun.max.fill", "star.fill", "calendar", "infinity",
/// "checkmark.circle.fill", "envelope.fill", "person.fill", "tray.fill"), "list.bullet" for a list.
QString symbol(const ListScope& scope);

/// What the icon of a scope shows: a list's leading emoji when it has one, otherwise the symbol,
/// drawn in `tint` over the tint at 16 % opacity.
struct Icon {
    QString symbol;
    std::optional<QString> emoji;
    ColorPair tint;

    friend bool operator==(const Icon&, const Icon&) = default;
};
Icon icon(const ListScope& scope, const StoreDirectory& directory);

} // namespace ScopeStyle

} // namespace velto
