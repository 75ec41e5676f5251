/*
 * Keeps one table that ties each background to its stored name, its label and its three colours.
 * The accessors taking a background go through `entry`, which indexes the table by enum value,
 * while the search by stored name walks the rows. `pageBackdrop` joins the two worlds: it goes
 * from a scope to its list in the directory and from the list's stored text to a background.
 * Nothing here changes after it is set up.
 */
#include "core/presentation/ListBackdrop.h"

#include "core/theme/ThemeColor.h"

#include <QCoreApplication>

namespace velto {

namespace {

// A table row. `label` holds the untranslated text, which also serves as the lookup key when
// `label()` translates it.
struct Entry {
    ListBackdrop backdrop;
    const char* raw;
    const char* label;
    std::array<std::uint32_t, 3> colors;
};

// Labels are looked up at use; QT_TRANSLATE_NOOP marks them for the translation tools.
const std::array<Entry, 6> entries{{
    {ListBackdrop::sunrise,
     "sunrise",
     QT_TRANSLATE_NOOP("ListBackdrop", "Sunrise"),
     {0xF6C177, 0xEB6F92, 0x6C4F8F}},
    {ListBackdrop::ocean,
     "ocean",
     QT_TRANSLATE_NOOP("ListBackdrop", "Ocean"),
     {0x7FD3E0, 0x2F86C6, 0x1B3A6B}},
    {ListBackdrop::forest,
     "forest",
     QT_TRANSLATE_NOOP("ListBackdrop", "Forest"),
     {0xB7D69A, 0x4F9A6B, 0x1F4D3A}},
    {ListBackdrop::dusk, "dusk", QT_TRANSLATE_NOOP("ListBackdrop", "Dusk"), {0xF2B5A0, 0x9A6FB0, 0x2F2A55}},
    {ListBackdrop::sand, "sand", QT_TRANSLATE_NOOP("ListBackdrop", "Sand"), {0xF3E3C3, 0xDDB98A, 0xA9805A}},
    {ListBackdrop::night,
     "night",
     QT_TRANSLATE_NOOP("ListBackdrop", "Night"),
     {0x3A4A7A, 0x1E2547, 0x0C1024}},
}};

// Uses the enum value as the row number, with no check, so the rows must stand in the order of the
// enum: `forest` is 2 and must be the third row.
const Entry& entry(ListBackdrop backdrop)
{
    return entries[std::size_t(backdrop)];
}

} // namespace

const std::array<ListBackdrop, 6>& allListBackdrops()
{
    // A second listing beside the table. The size is fixed at 6, and a slot left without a value
    // would become 0, which is `sunrise`.
    static const std::array<ListBackdrop, 6> all{ListBackdrop::sunrise, ListBackdrop::ocean,
                                                 ListBackdrop::forest,  ListBackdrop::dusk,
                                                 ListBackdrop::sand,    ListBackdrop::night};
    return all;
}

QString rawValue(ListBackdrop backdrop)
{
    return QString::fromLatin1(entry(backdrop).raw);
}

std::optional<ListBackdrop> listBackdropFromRawValue(const QString& raw)
{
    for (const Entry& each : entries) {
        if (raw == QLatin1String(each.raw))
            return each.backdrop;
    }
    return std::nullopt;
}

QString label(ListBackdrop backdrop)
{
    return QCoreApplication::translate("ListBackdrop", entry(backdrop).label);
}

std::array<std::uint32_t, 3> gradientColors(ListBackdrop backdrop)
{
    return entry(backdrop).colors;
}

QGradientStops gradientStops(ListBackdrop backdrop)
{
    const auto colors = gradientColors(backdrop);
    return {{0.0, colorFromRgb(colors[0])}, {0.5, colorFromRgb(colors[1])}, {1.0, colorFromRgb(colors[2])}};
}

bool wantsLightForeground(std::optional<ListBackdrop> backdrop)
{
    // The test for a value comes first, so an empty optional gives false and is not dereferenced.
    return backdrop && *backdrop != ListBackdrop::sand;
}

std::optional<ListBackdrop> pageBackdrop(const ListScope& scope, const StoreDirectory& directory,
                                         const QSet<QString>& features)
{
    if (!features.contains(QStringLiteral("list_background")))
        return std::nullopt;
    const auto id = scope.listID();
    if (!id)
        return std::nullopt;
    const TaskList* list = directory.list(*id);
    // The directory may return null for an id, and a list may carry no background; both are ruled
    // out before `background` is dereferenced below.
    if (!list || !list->background)
        return std::nullopt;
    return listBackdropFromRawValue(*list->background);
}

} // namespace velto
