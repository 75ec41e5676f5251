#pragma once

// A stand-in for a desktop service on the session bus (a notification server, a portal): the
// test's object, exported on a connection of its own under the service's well-known name, so the
// program under test reaches it as it reaches the real one. Everything is taken back when it goes.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace velto::test {

class BusStandIn {
public:
    BusStandIn(QObject* object, QString connection, QString path, QString service)
        : m_connection(std::move(connection))
        , m_path(std::move(path))
        , m_service(std::move(service))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connection))
    {
        m_bus.registerObject(m_path, object, QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(m_service);
    }
    ~BusStandIn()
    {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(m_path);
        QDBusConnection::disconnectFromBus(m_connection);
    }
    BusStandIn(const BusStandIn&) = delete;
    BusStandIn& operator=(const BusStandIn&) = delete;

    /// Whether the well-known name was free and is now the stand-in's.
    bool registered() const { return m_registered; }
    QDBusConnection& bus() { return m_bus; }

private:
    QString m_connection;
    QString m_path;
    QString m_service;
    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace velto::test
