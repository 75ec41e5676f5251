/*
 * Settles on dark or light from three stored answers: a forced scheme wins over the desktop
 * portal's preference, which wins over the application palette. watchDesktop() starts the two live
 * sources, palette events through an event filter and portal answers through D-Bus, and both end
 * in the same setters a caller may use. After construction each change to a stored answer runs
 * inside update(), so changed() follows the resulting scheme and not the single sources.
 */
#include "platform/SystemAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QVariant>

namespace velto {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Older portals answer Read with the value wrapped twice; a D-Bus variant may also reach us still
// marshalled. Unwrap until a plain value is left (a few levels at most).
QVariant unwrap(QVariant value)
{
    // A uint 1 wrapped twice loses one layer in each of the first two rounds and leaves the loop
    // in the third.
    for (int depth = 0; depth < 8; ++depth) {
        if (value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
            // Only a marshalled variant can be cast below; other content gives an invalid
            // QVariant, which fromPortalValue() reads as no preference.
            if (argument.currentType() != QDBusArgument::VariantType)
                return {};
            value = qdbus_cast<QDBusVariant>(argument).variant();
        } else {
            break;
        }
    }
    return value;
}

} // namespace

template <typename Change>
void SystemAppearance::update(Change change)
{
    // Taken before the change runs, so a source that is overruled stays quiet: with dark forced, a
    // portal switch from dark to light emits nothing.
    const ColorScheme before = scheme();
    change();
    if (scheme() != before)
        Q_EMIT changed();
}

SystemAppearance::SystemAppearance(QObject* parent)
    : QObject(parent)
{
    // Needs no update(): nobody can be connected to changed() yet.
    readPalette();
}

SystemAppearance::~SystemAppearance() = default;

SystemAppearance& SystemAppearance::shared()
{
    static SystemAppearance* instance = [] {
        auto* appearance = new SystemAppearance(QCoreApplication::instance());
        appearance->watchDesktop();
        return appearance;
    }();
    return *instance;
}

void SystemAppearance::watchDesktop(const QDBusConnection& bus)
{
    // The flag is set only once a GUI application exists, so a call made without one leaves a
    // later call free to install the filter.
    if (!m_watchingPalette && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QCoreApplication::instance()->installEventFilter(this);
        m_watchingPalette = true;
    }
    // The palette may have changed unnoticed between construction and the filter's installation.
    update([this] { readPalette(); });

    if (!bus.isConnected())
        return;
    // A bus of the same name keeps its subscription; moving to another one drops the old first, so
    // a single bus is followed.
    if (!m_bus || m_bus->name() != bus.name()) {
        if (m_bus) {
            m_bus->disconnect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                              this, SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
        }
        m_bus = bus;
        m_bus->connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    }

    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(read), this);
    // With `this` as context and parent, a reply arriving after destruction calls nothing.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No portal, or one without the appearance setting: the palette stays in charge.
        if (reply.isError())
            return;
        // A successful reply of 0 clears an earlier preference, whereas an error leaves it as it
        // was.
        setPortalPreference(fromPortalValue(QVariant::fromValue(reply.value())));
    });
}

void SystemAppearance::setForcedScheme(std::optional<ColorScheme> scheme)
{
    update([&] { m_forced = scheme; });
}

void SystemAppearance::setPortalPreference(std::optional<ColorScheme> scheme)
{
    update([&] { m_portal = scheme; });
}

ColorScheme SystemAppearance::desktopScheme() const
{
    return m_portal.value_or(m_palette);
}

ColorScheme SystemAppearance::scheme() const
{
    return m_forced.value_or(desktopScheme());
}

std::optional<ColorScheme> SystemAppearance::fromPortalValue(const QVariant& value)
{
    const QVariant plain = unwrap(value);
    // The portal sends a uint32; other numbers are read alike, anything else is no preference.
    switch (plain.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (plain.toLongLong()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return std::nullopt;
    }
}

ColorScheme SystemAppearance::fromPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 127 is dark and 128 is light.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? ColorScheme::dark
                                                                               : ColorScheme::light;
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of other objects too, hence the check of
    // `watched`.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        update([this] { readPalette(); });
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::onPortalSettingChanged(const QString& group, const QString& key,
                                              const QDBusVariant& value)
{
    // The portal announces its other settings through this same signal.
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    setPortalPreference(fromPortalValue(QVariant::fromValue(value)));
}

void SystemAppearance::readPalette()
{
    // Without a GUI application the last value stays, light at first.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_palette = fromPalette(QGuiApplication::palette());
}

} // namespace velto
