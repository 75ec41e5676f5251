#pragma once

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace velto {

struct ServerErrorBody;

/// A failure that the request pipeline, a download or an endpoint detects itself: a reply status
/// outside 200…299, a path that does not resolve, and a few local cases. Callers tell failures
/// apart by status() and code(); some show message() unchanged, so the service's code and message
/// are kept exactly as sent.
class APIError : public std::exception {
public:
    /// `status`: the reply's HTTP status, 0 when there is none.
    APIError(int status, std::optional<QString> code, QString message);

    int status() const { return m_status; }
    const std::optional<QString>& code() const { return m_code; }
    const QString& message() const { return m_message; }
    /// The description shown for this error: the message.
    const QString& errorDescription() const { return m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

    /// True when code() is present and equal to `code`.
    bool hasCode(QStringView code) const { return m_code && *m_code == code; }

    friend bool operator==(const APIError& a, const APIError& b)
    {
        return a.m_status == b.m_status && a.m_code == b.m_code && a.m_message == b.m_message;
    }

    // The errors the application makes itself. Their texts are fixed English: they are not
    // looked up for localisation.

    /// (0, "url", "Bad request path"): a path that does not resolve; nothing was sent.
    static APIError badPath();
    /// The longest message taken from a reply; a longer one is cut and ends in "…".
    static constexpr qsizetype maxMessageLength = 300;

    /// A pipeline reply outside 200…299: code from the body's `error`; message from its
    /// `message`, else its `error`, else "Request failed (<status>)", cut to `maxMessageLength`.
    static APIError requestFailed(int status, const ServerErrorBody& body);
    /// (status, none, "Download failed (<status>)"): a download reply outside 200…299.
    static APIError downloadFailed(int status);
    /// (0, "offline", "offline"): a demo-mode save while failing saves are switched on.
    static APIError offline();
    /// (500, "bad_url", "bad_url"): a reply carries an address that is not an https address.
    static APIError badURL();

private:
    int m_status;
    std::optional<QString> m_code;
    QString m_message;
    std::string m_what;
};

/// A request that got no HTTP reply: no connection, a refused secure connection, a timeout, an
/// abort, or a reply cut off before its body was complete. Not an APIError.
class TransportError : public std::exception {
public:
    TransportError(QNetworkReply::NetworkError error, QString text);

    /// TimeoutError when the request's own time limit ran out; OperationCanceledError only for an
    /// abort from elsewhere (the application closing the connection).
    QNetworkReply::NetworkError error() const { return m_error; }
    const QString& text() const { return m_text; }
    bool timedOut() const { return m_error == QNetworkReply::TimeoutError; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QNetworkReply::NetworkError m_error;
    QString m_text;
    std::string m_what;
};

} // namespace velto
