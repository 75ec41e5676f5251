#pragma once

#include "core/api/FailureLog.h"

#include <QLoggingCategory>

namespace velto {

/// The stores' own failures that change nothing the person sees at once: a load that keeps the
/// last state, a write that is followed by a reload, a notice that could not be shown.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
/// The notification side of the stores (plans, badges, actions of a notification).
Q_DECLARE_LOGGING_CATEGORY(lcReminders)

} // namespace velto
