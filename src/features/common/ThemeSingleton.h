#pragma once

#include "core/theme/Theme.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace velto {

/// The palette as the QML singleton `Theme`: every component reads `Theme.navy` instead of being
/// handed the palette by its parent. Each engine gets the palette given to it with `use()`; an
/// engine that was given none (a test loading one component) gets a process-wide palette that
/// follows the desktop's scheme.
struct ThemeSingleton {
    Q_GADGET
    QML_FOREIGN(velto::Theme)
    QML_SINGLETON
    QML_NAMED_ELEMENT(Theme)

public:
    /// Makes `theme` the singleton of `engine`. Call before the engine creates its first
    /// component; `theme` must outlive the engine.
    static void use(QQmlEngine& engine, Theme& theme);
    static Theme* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

} // namespace velto
