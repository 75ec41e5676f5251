#pragma once

// The service's session endpoints, in the frame of TodoAPI's: each hands the call to
// TodoAPI::backend(), chosen at every call, so in demo mode the sample account answers without the
// client or the network; otherwise one request goes through TodoAPI::client()'s pipeline (the
// service backend's client, which tests replace by picking their own, TodoAPI::PickBackend).
// Failures are the pipeline's exceptions (APIError, TransportError, DecodingError), unchanged.

#include "core/json/Json.h"
#include "core/model/AccountDeletion.h"
#include "core/model/User.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

namespace SessionAPI {

/// GET "api/me": the signed-in account. Demo: the sample user.
QCoro::Task<User> me();
/// GET "api/me", where a JSON null body means nobody. Demo: the sample user.
QCoro::Task<std::optional<User>> meOrNone();
/// POST "auth/logout" without a body; the acknowledgement (an object, or null) is dropped. Demo:
/// nothing is sent.
QCoro::Task<> logout();
/// POST "api/me/account/delete" without a body; a JSON null body gives none. Demo: "deleted"
/// false (the sample account is kept).
QCoro::Task<std::optional<AccountDeletion>> deleteAccount();
/// POST "auth/mobile/exchange" with {"ott", "verifier"}; the reply must be a JSON object. Demo:
/// acknowledged without a request.
QCoro::Task<> exchange(QString ott, QString verifier);
/// POST "auth/demo" with {"email", "password"}; the reply must be a JSON object. Demo:
/// acknowledged without a request.
QCoro::Task<> demoSignIn(QString email, QString password);
/// POST to the consent endpoint `path` (one of the fixed consent paths, written in the code) with
/// {"cc": challenge, "tab": true}; gives the reply's required text "url" as sent. Demo: there is
/// no consent page, so it fails like an offline request (APIError::offline()).
QCoro::Task<QString> consent(QString path, QString challenge);

/// The service's base address: that of the client the endpoints send through (TodoAPI::client(),
/// which tests redirect). In demo mode the one the application was built with, so that reading
/// it never starts the shared client.
QUrl baseURL();

} // namespace SessionAPI
} // namespace velto
