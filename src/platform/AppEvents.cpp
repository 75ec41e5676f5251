/*
 * Creates the shared signal hub on the first shared() call.
 */
#include "platform/AppEvents.h"

namespace velto {

AppEvents::AppEvents(QObject* parent)
    : QObject(parent) {}

AppEvents& AppEvents::shared() {
    static AppEvents instance;
    return instance;
}

} // namespace velto
