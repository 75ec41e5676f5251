#include "app/ShellObjects.h"

#include <QQmlEngine>

namespace velto {

namespace {

const char* const kEngineObjects = "veltoShellObjects";

} // namespace

ShellObjects::ShellObjects(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(objects)
{
}

void ShellObjects::use(QQmlEngine& engine, ShellObjects& objects)
{
    engine.setProperty(kEngineObjects, QVariant::fromValue<QObject*>(&objects));
}

ShellObjects* ShellObjects::create(QQmlEngine* engine, QJSEngine*)
{
    auto* given = engine ? qobject_cast<ShellObjects*>(engine->property(kEngineObjects).value<QObject*>()) : nullptr;
    if (!given)
        return new ShellObjects(Objects{}); // the engine owns it
    // The engine must not take the set over: its owner keeps it.
    QJSEngine::setObjectOwnership(given, QJSEngine::CppOwnership);
    return given;
}

} // namespace velto
