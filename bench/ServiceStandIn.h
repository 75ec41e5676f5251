#pragma once

// The service as the real program reaches it, for the real-program check of the window bench: an
// HTTPS service on 127.0.0.1 holding a generated account (BenchAccount.h) and answering the
// program's requests as the service does (every id a number, the to-do lists wrapped as the
// service wraps them). The program's built-in address is kept: the probe loaded into it
// (WindowProbe.cpp) makes this the program's HTTP proxy, so each connection opens with a CONNECT
// to the service's host, after which this side speaks TLS with a certificate for that host (which
// the probe adds to the program's trusted ones) and HTTP/1.1 inside.
//
// Writes change the held account: a PATCH of a to-do takes its fields ("completed" moves it
// between the open and the completed ones), a new to-do gets the next id. Every request is
// recorded, so the check can wait for the one an edit sends. Lives on a thread of its own; the
// methods below may be called from any thread.

#include "BenchAccount.h"

#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <map>

class QSslSocket;

namespace velto::bench {

class ServiceStandIn : public QTcpServer {
public:
    /// One request as received.
    struct Request {
        QByteArray method;
        QByteArray path; // without the query
        QByteArray query;
        QByteArray body;
    };

    ServiceStandIn(Account account, QSslCertificate certificate, QSslKey key);
    ~ServiceStandIn() override;

    /// Every request received so far, in order.
    QList<Request> requests() const;
    /// How many requests of `method` on a path starting with `pathPrefix` came so far.
    int count(const QByteArray& method, const QByteArray& pathPrefix) const;

    /// Changes the title of every open to-do (a mark at its end, the one before replaced): the next
    /// list of open to-dos brings every record changed.
    void changeEveryTitle();
    /// The open to-dos held now (the completed ones and the promises never change but by writes).
    std::vector<TodoTask> openTasks() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;

    void read(Connection& connection);
    // The status and the JSON body of the answer to one request.
    std::pair<int, QByteArray> answer(const Request& request);
    std::pair<int, QByteArray> patchTask(const QString& id, const QByteArray& body);

    mutable QMutex m_mutex;
    Account m_account;
    std::map<QString, std::size_t> m_openIndex; // id -> place in m_account.tasks
    QList<Request> m_requests;
    int m_marks = 0;
    int m_created = 0;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace velto::bench
