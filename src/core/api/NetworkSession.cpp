#include "core/api/NetworkSession.h"

#include "core/api/PersistentCookieJar.h"

#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace velto {

QNetworkReply* NetworkSession::createRequest(Operation op, const QNetworkRequest& original,
                                             QIODevice* outgoingData)
{
    auto* jar = qobject_cast<PersistentCookieJar*>(cookieJar());
    const bool automatic =
        original.attribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Automatic).toInt() ==
        QNetworkRequest::Automatic;
    if (!jar || !automatic)
        return QNetworkAccessManager::createRequest(op, original, outgoingData);

    // Qt would store the reply's cookies as soon as its headers arrive, whenever that is; here
    // they are stored by the jar, which knows whether a sign-out came in between.
    QNetworkRequest request(original);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const quint64 generation = jar->generation();
    QPointer<PersistentCookieJar> guard(jar);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, guard, generation] {
        const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        if (guard && !cookies.isEmpty())
            guard->setCookiesFromReply(cookies, reply->url(), generation);
    });
    return reply;
}

} // namespace velto
