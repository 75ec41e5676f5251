// ctest-labels: dbus
#include "support/TestEnv.h"

#include "platform/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

using namespace velto;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// This must equal the interface in FakePortal's Q_CLASSINFO: Qt exports the slots under the class
// info's name, while announce() puts this one on its signal.
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

/// The desktop portal's settings interface as far as the appearance reads it, served on a
/// connection of its own so every call goes through the bus like a real portal's.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    // The object is registered before the service name, so whoever sees the name on the bus can
    // already call Read. If the object cannot be registered, the name is not claimed at all.
    bool publish()
    {
        return m_bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots) &&
               m_bus.registerService(portalService);
    }

    // Undoes publish() in reverse, so the name never stands without its object. cleanup() calls
    // this for every portal, also in cases that published nothing.
    void withdraw()
    {
        m_bus.unregisterService(portalService);
        m_bus.unregisterObject(portalPath);
    }

    /// Announces a changed setting as the portal's SettingChanged signal.
    void announce(const QString& group, const QString& key, uint value)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        // The signal wraps the number in one variant, whereas Read wraps it in two, so the two
        // ways in need different unwrapping.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

    // What Read answers: the cases below expect 1 to mean dark, 2 light and 0 no preference. It is
    // a plain field, so changing it sends no signal; that takes announce().
    uint scheme = 1;
    bool missingKey = false;
    int reads = 0;

public Q_SLOTS:
    // Older portals wrap the value in a second variant, as here.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Counted before the key is checked, so refused calls count too. portalWithoutTheSetting
        // relies on this to know that its request has arrived.
        ++reads;
        if (missingKey || group != u"org.freedesktop.appearance" || key != u"color-scheme") {
            // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the empty
            // variant below does not reach the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

private:
    QDBusConnection m_bus;
};

// Each case starts with a fresh portal that is not on the bus yet, so it can set the portal's
// fields first and then publish. Portal and appearance share one thread: calls, replies and
// signals are handled only while a QTRY macro or qWait runs the event loop.
class tst_SystemAppearance : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePortal> m_portal;

private Q_SLOTS:
    void init()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        const QDBusConnection portalBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        QVERIFY(portalBus.isConnected());
        m_portal = std::make_unique<FakePortal>(portalBus);
    }

    void cleanup()
    {
        // The pointer is null when init() skipped or failed before it made the portal.
        if (m_portal)
            m_portal->withdraw();
        m_portal.reset();
        // Forgets the named connection. Otherwise the next init() would get this same one back
        // from connectToBus instead of opening a new one.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    void readsThePortalWithoutWaiting()
    {
        QVERIFY(m_portal->publish());
        SystemAppearance appearance;
        QSignalSpy changed(&appearance, &SystemAppearance::changed);
        appearance.watchDesktop(QDBusConnection::sessionBus());
        // The call is on its way; nothing has been answered yet.
        QCOMPARE(appearance.portalPreference(), std::nullopt);
        QCOMPARE(appearance.scheme(), ColorScheme::light);

        // Waiting runs the event loop, in which the portal serves Read with its default of 1 and
        // the reply comes back as dark.
        QTRY_COMPARE(appearance.portalPreference(), std::optional(ColorScheme::dark));
        QCOMPARE(appearance.scheme(), ColorScheme::dark);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_portal->reads, 1);
    }

    void followsSettingChanges()
    {
        m_portal->scheme = 0;
        QVERIFY(m_portal->publish());
        SystemAppearance appearance;
        appearance.watchDesktop(QDBusConnection::sessionBus());
        // With the scheme at 0 the first answer states no preference, so the spy created next
        // starts from the palette's light scheme.
        QTRY_COMPARE(m_portal->reads, 1);
        QSignalSpy changed(&appearance, &SystemAppearance::changed);

        m_portal->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
        QTRY_COMPARE(appearance.scheme(), ColorScheme::dark);
        QCOMPARE(changed.size(), 1);

        // Another setting of the portal changes nothing.
        m_portal->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
        m_portal->announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
        m_portal->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
        // Messages from one connection arrive in the order they were sent, so once the third
        // announcement has turned the scheme light, the two before it have been handled as well.
        QTRY_COMPARE(appearance.scheme(), ColorScheme::light);
        QCOMPARE(changed.size(), 2);

        // No preference hands the choice back to the palette (light here).
        m_portal->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
        QTRY_COMPARE(appearance.portalPreference(), std::nullopt);
        QCOMPARE(appearance.scheme(), ColorScheme::light);

        // A forced scheme outranks the portal.
        appearance.setForcedScheme(ColorScheme::light);
        m_portal->announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
        // Waits for the preference, not the scheme: the scheme is light before and after, so it
        // could not show that the signal has arrived.
        QTRY_COMPARE(appearance.portalPreference(), std::optional(ColorScheme::dark));
        QCOMPARE(appearance.scheme(), ColorScheme::light);
    }

    void missingPortalLeavesThePalette()
    {
        // The portal exists but is not published here, so nobody owns the service name this call
        // goes to.
        SystemAppearance appearance;
        QSignalSpy changed(&appearance, &SystemAppearance::changed);
        appearance.watchDesktop(QDBusConnection::sessionBus());
        // The bus answers with an error for the missing service; give it the time to.
        QTest::qWait(200);
        QCOMPARE(appearance.portalPreference(), std::nullopt);
        QCOMPARE(appearance.scheme(), ColorScheme::light);
        QCOMPARE(changed.size(), 0);
    }

    void portalWithoutTheSetting()
    {
        m_portal->missingKey = true;
        QVERIFY(m_portal->publish());
        SystemAppearance appearance;
        appearance.watchDesktop(QDBusConnection::sessionBus());
        QTRY_COMPARE(m_portal->reads, 1);
        // The count goes up before the error is sent, so the reply still needs a moment to travel
        // back.
        QTest::qWait(50);
        QCOMPARE(appearance.portalPreference(), std::nullopt);
        QCOMPARE(appearance.scheme(), ColorScheme::light);
    }
};

VELTO_TEST_MAIN(tst_SystemAppearance)
#include "tst_SystemAppearance.moc"
