#pragma once

#include <QLoggingCategory>

namespace velto {

/// Failures of the mailbox, promise and mail-reading requests that the stores drop on purpose
/// (the next refresh sets the state right).
Q_DECLARE_LOGGING_CATEGORY(lcMail)

/// Logs the exception being handled as a dropped failure of `what`. Call only inside a catch block.
void logDropped(const char* what);

} // namespace velto
