/*
 * Keeps one object set per engine under a fixed key: use() stores it, and create() looks it up
 * when QML first needs the singleton.
 */
#include "features/common/AppObjects.h"

#include "features/common/EngineSingleton.h"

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
    EngineSingleton::give(engine, kEngineObjects, objects);
}

AppObjects* AppObjects::create(QQmlEngine* engine, QJSEngine*)
{
    if (auto* given = EngineSingleton::given<AppObjects>(engine, kEngineObjects))
        return given;
    // Every getter of this fallback returns null.
    return new AppObjects(Objects{}); // the engine owns it
}

} // namespace velto
