#pragma once

#include "core/presentation/StoreDirectory.h"
#include "core/scopes/ListScope.h"

#include <QColor>
#include <QGradientStops>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace velto {

/// The six background pictures a list can carry, each a vertical gradient through three colours.
/// Stored with the list (`TaskList::background`) as the raw value, the case name.
enum class ListBackdrop {
    sunrise,
    ocean,
    forest,
    dusk,
    sand,
    night,
};

/// Every background, in the order the list editor offers them.
const std::array<ListBackdrop, 6>& allListBackdrops();
/// The raw value: "sunrise", "ocean", "forest", "dusk", "sand", "night".
QString rawValue(ListBackdrop backdrop);
/// The background whose raw value equals `raw` exactly (capitals and spaces matter); nothing for
/// any other text, the empty text included.
std::optional<ListBackdrop> listBackdropFromRawValue(const QString& raw);
/// The translated name: "Sunrise", "Ocean", "Forest", "Dusk", "Sand", "Night".
QString label(ListBackdrop backdrop);

/// The gradient's colours as 0xRRGGBB, top, middle and bottom; the same in both schemes.
std::array<std::uint32_t, 3> gradientColors(ListBackdrop backdrop);
/// The gradient from the top edge to the bottom edge: the three colours at 0, 0.5 and 1.
QGradientStops gradientStops(ListBackdrop backdrop);

/// Whether the bars drawn over the background (the shared bar, the completed header) use white
/// text rather than the palette's navySoft: over every background but sand. Nothing (no
/// background) uses navySoft.
bool wantsLightForeground(std::optional<ListBackdrop> backdrop);

/// The background of a list page: only while the service's features hold "list_background", and
/// only for a list scope whose list the directory knows and whose `background` names a
/// background; nothing otherwise.
std::optional<ListBackdrop> pageBackdrop(const ListScope& scope, const StoreDirectory& directory,
                                         const QSet<QString>& features);

} // namespace velto
