#include "features/common/AppObjects.h"

#include <QQmlEngine>

namespace velto {

namespace {

const char* const kEngineObjects = "veltoAppObjects";

} // namespace

AppObjects::AppObjects(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(objects)
{
}

void AppObjects::use(QQmlEngine& engine, AppObjects& objects)
{
    engine.setProperty(kEngineObjects, QVariant::fromValue<QObject*>(&objects));
}

AppObjects* AppObjects::create(QQmlEngine* engine, QJSEngine*)
{
    auto* given = engine ? qobject_cast<AppObjects*>(engine->property(kEngineObjects).value<QObject*>()) : nullptr;
    if (!given)
        return new AppObjects(Objects{}); // the engine owns it
    // The engine must not take the set over: its owner keeps it.
    QJSEngine::setObjectOwnership(given, QJSEngine::CppOwnership);
    return given;
}

} // namespace velto
