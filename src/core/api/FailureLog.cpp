/*
 * Turns a caught exception into one short line for the log. The exception is rethrown so that the
 * catch clauses can sort it by type, and currentFailure() feeds the exception being handled into
 * the same path.
 */
#include "core/api/FailureLog.h"

#include "core/api/APIError.h"
#include "core/json/Json.h"

#include <QMetaEnum>

namespace velto {

Q_LOGGING_CATEGORY(lcApi, "velto.api", QtInfoMsg)

QString failureSummary(const std::exception_ptr& failure)
{
    if (!failure)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        // A status of 404 with the code "gone" gives "service error 404 (gone)"; without a code
        // the brackets disappear too.
        return QStringLiteral("service error %1%2")
            .arg(error.status())
            .arg(error.code() ? QStringLiteral(" (%1)").arg(*error.code()) : QString());
    } catch (const TransportError& error) {
        // valueToKey() returns null for a number the enum does not name, hence the fallback text.
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error.error());
        return QStringLiteral("no reply: %1").arg(QString::fromLatin1(name ? name : "unknown network error"));
    } catch (const DecodingError& error) {
        return QStringLiteral("unreadable reply at %1: %2").arg(error.codingPathText(), error.description());
    } catch (const std::exception& error) {
        // Must stay below the specific types: they derive from std::exception and would end here
        // otherwise.
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QString currentFailure()
{
    return failureSummary(std::current_exception());
}

} // namespace velto
