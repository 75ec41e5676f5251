#pragma once

#include "platform/ColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

class QDBusMessage;
class QPalette;
class QVariant;

namespace velto {

/// The appearance in use: the scheme the person chose, else the desktop's.
///
/// The desktop's scheme is what the XDG desktop portal says ("org.freedesktop.appearance"
/// "color-scheme": 1 prefers dark, 2 prefers light, 0 states no preference) when it states a
/// preference; otherwise the lightness of the application palette's window colour. The portal is
/// only ever asked asynchronously, so a missing or slow portal never holds up the window; until it
/// answers the palette decides.
///
/// A fresh object follows nothing but the palette read at construction; watchDesktop() starts the
/// portal read and the change notices. Tests inject the portal's answer with
/// setPortalPreference(). Main thread only.
class SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)

public:
    explicit SystemAppearance(QObject* parent = nullptr);
    ~SystemAppearance() override;

    /// The application's instance, made on first use and already watching the session bus.
    static SystemAppearance& shared();

    /// Asks the portal on `bus` for the colour scheme (asynchronously) and follows its
    /// SettingChanged signal and the application's palette changes from now on. Calling it again
    /// asks again; a bus that is not connected leaves the palette in charge.
    void watchDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus());

    /// The scheme the person chose; nothing follows the desktop.
    std::optional<ColorScheme> forcedScheme() const { return m_forced; }
    void setForcedScheme(std::optional<ColorScheme> scheme);

    /// What the portal last said: a scheme when it states a preference, nothing when it states
    /// none, was not asked, or did not answer.
    std::optional<ColorScheme> portalPreference() const { return m_portal; }
    void setPortalPreference(std::optional<ColorScheme> scheme);

    /// The scheme of the application palette as last read.
    ColorScheme paletteScheme() const { return m_palette; }

    /// The desktop's scheme: the portal's preference, else the palette's.
    ColorScheme desktopScheme() const;
    /// The scheme in use: the forced one, else the desktop's.
    ColorScheme scheme() const;
    bool isDark() const { return scheme() == ColorScheme::dark; }

    /// The portal's "color-scheme" value (a uint, possibly wrapped in one or more D-Bus variants)
    /// read as a preference: 1 dark, 2 light, anything else none.
    static std::optional<ColorScheme> fromPortalValue(const QVariant& value);
    /// Dark when the palette's window colour has a lightness below the middle.
    static ColorScheme fromPalette(const QPalette& palette);

Q_SIGNALS:
    /// The scheme in use changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    /// Runs `change` and announces a change of scheme() it caused.
    template <typename Change>
    void update(Change change);
    void readPalette();

    std::optional<ColorScheme> m_forced;
    std::optional<ColorScheme> m_portal;
    ColorScheme m_palette = ColorScheme::light;
    bool m_watchingPalette = false;
    std::optional<QDBusConnection> m_bus;
};

} // namespace velto
