#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace velto {

/// Requests to the service that failed and were handled quietly (the caller keeps what it had).
Q_DECLARE_LOGGING_CATEGORY(lcApi)

/// What a failure was, safe for a log: an APIError's status and code, a TransportError's network
/// error, a DecodingError's coding path and description, another exception's type text. Never the
/// request or reply content: a reply's message may echo what was sent, and what was sent may be a
/// cookie, a token or a sign-in verifier.
QString failureSummary(const std::exception_ptr& failure);
/// failureSummary() of the exception being handled; call only inside a catch block.
QString currentFailure();

} // namespace velto
