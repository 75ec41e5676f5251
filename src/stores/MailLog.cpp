/*
 * Writes dropped failures at info level, which stays hidden unless logging rules enable it.
 */
#include "stores/MailLog.h"

#include <exception>

namespace velto {

Q_LOGGING_CATEGORY(lcMail, "velto.mail", QtWarningMsg)

void logDropped(const char* what)
{
    try {
        // Rethrows to recover the type; with no current exception this terminates.
        throw;
    } catch (const std::exception& error) {
        qCInfo(lcMail) << what << "failed:" << error.what();
    } catch (...) {
        qCInfo(lcMail) << what << "failed";
    }
}

} // namespace velto
