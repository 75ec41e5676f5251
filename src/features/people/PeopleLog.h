#pragma once

#include <QLoggingCategory>

namespace velto {

/// Failures of the people screens that are shown to nobody (a refused removal, a failed load).
Q_DECLARE_LOGGING_CATEGORY(lcPeople)

} // namespace velto
