#include "features/common/ThemeSingleton.h"

#include "platform/SystemAppearance.h"
#include "core/settings/AppSettings.h"

#include <QQmlEngine>

namespace velto {

namespace {

const char* const kEngineTheme = "veltoTheme";

} // namespace

void ThemeSingleton::use(QQmlEngine& engine, Theme& theme)
{
    engine.setProperty(kEngineTheme, QVariant::fromValue<QObject*>(&theme));
}

Theme* ThemeSingleton::create(QQmlEngine* engine, QJSEngine*)
{
    auto* theme = engine ? qobject_cast<Theme*>(engine->property(kEngineTheme).value<QObject*>()) : nullptr;
    if (!theme) {
        // Never deleted: engines may ask for it until the process ends.
        static Theme* fallback = [] {
            auto* palette = new Theme(SystemAppearance::shared());
            palette->followSettings(AppSettings::shared());
            return palette;
        }();
        theme = fallback;
    }
    // The engine must not take the palette over: its owner (or the process) keeps it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

} // namespace velto
