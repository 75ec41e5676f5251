#pragma once

#include <QString>

#include <exception>

namespace velto {

/// The text of the exception being handled, for a log line; call only inside a catch block. The
/// platform's exceptions carry no secrets (the service's replies are read above this layer).
inline QString droppedFailure()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace velto
