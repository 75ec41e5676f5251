/*
 * Builds the exception values for failed API calls. Named factories pass a status, optional code
 * and message to one constructor, and only service-supplied text is shortened on the way.
 */
#include "core/api/APIError.h"

#include "core/api/ServerErrorBody.h"

namespace velto {

// m_what is converted from the member, since the parameter is already moved from; m_message must
// therefore be declared before m_what.
APIError::APIError(int status, std::optional<QString> code, QString message)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

APIError APIError::badPath()
{
    return APIError(0, QStringLiteral("url"), QStringLiteral("Bad request path"));
}

namespace {

// The service's message is shown to the person as it is; a page of text is not a message.
QString readableLength(QString text)
{
    if (text.size() <= APIError::maxMessageLength)
        return text;
    qsizetype cut = APIError::maxMessageLength - 1;
    // Never splits a surrogate pair: with a limit of 10, cut is 9, and a high surrogate at index 8
    // lowers it to 8.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    text += QChar(0x2026); // …
    return text;
}

} // namespace

APIError APIError::requestFailed(int status, const ServerErrorBody& body)
{
    // A present but empty text counts as present.
    QString message = body.message ? *body.message
                      : body.error ? *body.error
                                   : QStringLiteral("Request failed (%1)").arg(status);
    // The code stays body.error even when body.message supplied the text.
    return APIError(status, body.error, readableLength(std::move(message)));
}

APIError APIError::downloadFailed(int status)
{
    return APIError(status, std::nullopt, QStringLiteral("Download failed (%1)").arg(status));
}

APIError APIError::offline()
{
    return APIError(0, QStringLiteral("offline"), QStringLiteral("offline"));
}

APIError APIError::badURL()
{
    return APIError(500, QStringLiteral("bad_url"), QStringLiteral("bad_url"));
}

// Needs m_text declared before m_what, as above.
TransportError::TransportError(QNetworkReply::NetworkError error, QString text)
    : m_error(error)
    , m_text(std::move(text))
    , m_what(m_text.toStdString())
{
}

} // namespace velto
