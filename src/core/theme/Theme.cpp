/*
 * Resolves palette colours for the scheme that the system appearance reports, and derives a few
 * fills from them. A settings change is pushed into the appearance, whose own signal then comes
 * back as the theme's, so bindings are refreshed along one path.
 */
#include "core/theme/Theme.h"

#include "core/settings/AppSettings.h"
#include "core/theme/Contrast.h"
#include "platform/SystemAppearance.h"

namespace velto {

Theme::Theme(SystemAppearance& appearance, QObject* parent)
    : QObject(parent)
    , m_appearance(appearance)
{
    connect(&m_appearance, &SystemAppearance::changed, this, &Theme::changed);
}

Theme::~Theme() = default;

std::optional<ColorScheme> Theme::forcedScheme(Appearance setting)
{
    switch (setting) {
    case Appearance::light:
        return ColorScheme::light;
    case Appearance::dark:
        return ColorScheme::dark;
    case Appearance::system:
        break;
    }
    return std::nullopt;
}

void Theme::followSettings(const AppSettings& settings)
{
    m_appearance.setForcedScheme(forcedScheme(settings.appearance()));
    // The connection reports only later changes, so the current setting is applied first.
    connect(&settings, &AppSettings::appearanceChanged, this,
            [this, &settings] { m_appearance.setForcedScheme(forcedScheme(settings.appearance())); });
}

ColorScheme Theme::scheme() const
{
    return m_appearance.scheme();
}

QColor Theme::named(const QString& colorName) const
{
    for (const ThemeColor each : allThemeColors()) {
        if (name(each) == colorName)
            return color(each);
    }
    return {};
}

QColor Theme::sidebar() const
{
    // The factors are percentages of HSV brightness: 102 takes the light cream's 247 to about 242.
    return isDark() ? cream().lighter(130) : cream().darker(102);
}

QColor Theme::selection() const
{
    return velto::over(gold(), 0.22, sidebar());
}

QColor Theme::redFill() const
{
    return withContrast(red(), QColor(Qt::white), bodyTextContrast);
}

QColor Theme::doneFill() const
{
    // Blended first, because contrast is measured on the opaque colour that is seen.
    return withContrast(velto::over(green(), 0.85, paper()), QColor(Qt::white), largeTextContrast);
}

QColor Theme::goldFill() const
{
    return withContrast(gold(), QColor(Qt::white), largeTextContrast);
}

QColor Theme::readable(const QColor& color, const QColor& against, qreal minimum) const
{
    return withContrast(color, against, minimum);
}

QColor Theme::over(const QColor& color, qreal alpha, const QColor& background) const
{
    // The namespace is needed: the bare name would find this member and call itself without end.
    return velto::over(color, alpha, background);
}

} // namespace velto
