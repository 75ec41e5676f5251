#pragma once

// The names of the service's feature flags. The service lists the person's features in the lists
// reply; the store keeps them as a set, and screens test a name by exact text before offering the
// part it switches on. A name the application does not know is kept and switches nothing.

#include <QLatin1String>
#include <QSet>
#include <QString>

namespace velto::Features {

/// Ordering to-dos by hand (drag reordering; the manual order is kept as it is).
inline constexpr QLatin1String reorder{"reorder"};
/// The "Custom" choice of the repeat menu.
inline constexpr QLatin1String customRepeat{"custom_repeat"};
/// Categories (loaded by the store, offered by the editor).
inline constexpr QLatin1String categories{"categories"};
/// Files attached to to-dos.
inline constexpr QLatin1String files{"files"};
/// Background pictures of lists.
inline constexpr QLatin1String listBackground{"list_background"};
/// Known, but nothing switches on it.
inline constexpr QLatin1String stepsInline{"steps_inline"};
/// Known, but nothing switches on it.
inline constexpr QLatin1String importMicrosoft{"import_microsoft"};
/// People and sharing.
inline constexpr QLatin1String team{"team"};

/// Every name the application knows, each once. Demo mode reports it as the person's features.
const QSet<QString>& all();

/// Whether `features` holds `name` (exact text).
inline bool has(const QSet<QString>& features, QLatin1String name)
{
    return features.contains(QString(name));
}

} // namespace velto::Features
