#pragma once

#include <QNetworkAccessManager>

namespace velto {

/// The service client's network session. Cookies from replies go into a PersistentCookieJar only
/// when the jar was not cleared (the person signed out) after the request started, so a reply
/// still in flight at sign-out cannot put the session cookie back. With any other jar, or for a
/// request that asks to keep its cookies itself, it behaves like a plain QNetworkAccessManager.
class NetworkSession : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

} // namespace velto
