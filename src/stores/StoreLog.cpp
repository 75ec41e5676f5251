/*
 * Defines two logging categories whose debug messages are off by default.
 */
#include "stores/StoreLog.h"

namespace velto {

Q_LOGGING_CATEGORY(lcStore, "velto.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReminders, "velto.reminders", QtInfoMsg)

} // namespace velto
