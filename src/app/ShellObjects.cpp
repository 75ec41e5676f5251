/*
 * Keeps one set of window objects per QML engine: use() stores it under a key, and create() looks
 * it up by the same key.
 */
#include "app/ShellObjects.h"

#include "features/common/EngineSingleton.h"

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
    EngineSingleton::give(engine, kEngineObjects, objects);
}

ShellObjects* ShellObjects::create(QQmlEngine* engine, QJSEngine*)
{
    if (auto* given = EngineSingleton::given<ShellObjects>(engine, kEngineObjects))
        return given;
    // An engine given no set gets null properties here.
    return new ShellObjects(Objects{}); // the engine owns it
}

} // namespace velto
