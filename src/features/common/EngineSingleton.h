#pragma once

#include <QJSEngine>
#include <QQmlEngine>

namespace velto::EngineSingleton {

/// Hands `object` to `engine` under `key`, for the singleton's create() to find: call before the
/// engine creates its first component; `object` must outlive the engine.
inline void give(QQmlEngine& engine, const char* key, QObject& object)
{
    engine.setProperty(key, QVariant::fromValue<QObject*>(&object));
}

/// The object give() handed to `engine` under `key`, kept by its owner (the engine must not take
/// it over); null when none was given.
template <class T>
T* given(QQmlEngine* engine, const char* key)
{
    auto* object = engine ? qobject_cast<T*>(engine->property(key).value<QObject*>()) : nullptr;
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace velto::EngineSingleton
