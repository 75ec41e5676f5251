#include "features/common/ThemeSingleton.h"

#include "platform/SystemAppearance.h"
#include "core/settings/AppSettings.h"

#include "features/common/EngineSingleton.h"

namespace velto {

namespace {

const char* const kEngineTheme = "veltoTheme";

} // namespace

void ThemeSingleton::use(QQmlEngine& engine, Theme& theme)
{
    EngineSingleton::give(engine, kEngineTheme, theme);
}

Theme* ThemeSingleton::create(QQmlEngine* engine, QJSEngine*)
{
    if (auto* theme = EngineSingleton::given<Theme>(engine, kEngineTheme))
        return theme;
    // Never deleted: engines may ask for it until the process ends.
    static Theme* fallback = [] {
        auto* palette = new Theme(SystemAppearance::shared());
        palette->followSettings(AppSettings::shared());
        return palette;
    }();
    // The engine must not take the palette over: the process keeps it.
    QJSEngine::setObjectOwnership(fallback, QJSEngine::CppOwnership);
    return fallback;
}

} // namespace velto
