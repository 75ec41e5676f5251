/*
 * Cuts a to-do's categories down to a short row of chips and turns that row into maps for QML.
 * make() fills the value from the full list; toList() reads only what it kept, bounding names and
 * resolving colours at that point.
 */
#include "features/common/CategoryChips.h"

#include "core/theme/HexColor.h"
#include "platform/DisplayText.h"

#include <QCoreApplication>
#include <QVariantList>

namespace velto {

CategoryChips CategoryChips::make(const std::vector<TaskCategory>& categories)
{
    CategoryChips out;
    const std::size_t shown = std::min<std::size_t>(categories.size(), 3);
    out.chips.assign(categories.begin(), categories.begin() + qsizetype(shown));
    // Five categories give "+2"; exactly three leave the text empty, which toList() takes as no
    // extra entry.
    if (categories.size() > 3)
        out.more = QCoreApplication::translate("CategoryChips", "+%1").arg(categories.size() - 3);
    return out;
}

QString CategoryChips::colorText(const TaskCategory& category)
{
    const std::optional<QColor> color = HexColor::color(category.color);
    return color ? color->name(QColor::HexRgb) : QString();
}

QVariantList CategoryChips::toList() const
{
    QVariantList list;
    for (const TaskCategory& c : chips)
        list << QVariantMap{{QStringLiteral("id"), c.id.value},
                            {QStringLiteral("name"), DisplayText::bounded(c.name)},
                            {QStringLiteral("color"), colorText(c)},
                            {QStringLiteral("more"), false}};
    // This last map has no "id", so a reader must check "more" before using one.
    if (!more.isEmpty())
        list << QVariantMap{{QStringLiteral("name"), more},
                            {QStringLiteral("color"), QString()},
                            {QStringLiteral("more"), true}};
    return list;
}

} // namespace velto
