#pragma once

#include "core/theme/ThemeColor.h"
#include "platform/ColorScheme.h"

#include <QColor>
#include <QObject>

#include <optional>

namespace velto {

class AppSettings;
class SystemAppearance;
enum class Appearance;

/// The palette as the views bind to it: each of the nine colours resolved for the appearance in
/// use, announced again whenever that appearance changes (the person's setting or the desktop's
/// scheme). No resolved value is kept: every read resolves anew.
///
/// In QML a colour is read as `theme.navySoft`; a pair that is not part of the palette is
/// resolved with `theme.resolve(light, dark)` inside a binding that also reads `theme.dark`, so
/// the binding follows a change of appearance.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor cream READ cream NOTIFY changed)
    Q_PROPERTY(QColor paper READ paper NOTIFY changed)
    Q_PROPERTY(QColor navy READ navy NOTIFY changed)
    Q_PROPERTY(QColor navySoft READ navySoft NOTIFY changed)
    Q_PROPERTY(QColor gold READ gold NOTIFY changed)
    Q_PROPERTY(QColor goldDark READ goldDark NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY changed)
    Q_PROPERTY(QColor selection READ selection NOTIFY changed)
    Q_PROPERTY(QColor redFill READ redFill NOTIFY changed)
    Q_PROPERTY(QColor doneFill READ doneFill NOTIFY changed)
    Q_PROPERTY(QColor goldFill READ goldFill NOTIFY changed)

public:
    /// Follows `appearance`, which must outlive the theme.
    explicit Theme(SystemAppearance& appearance, QObject* parent = nullptr);
    ~Theme() override;

    /// The forced scheme an appearance setting asks for: none for "system" (follow the desktop).
    static std::optional<ColorScheme> forcedScheme(Appearance setting);
    /// Hands the "appearance" setting of `settings` to the appearance now and on every change.
    /// `settings` must outlive the theme.
    void followSettings(const AppSettings& settings);

    ColorScheme scheme() const;
    bool isDark() const { return scheme() == ColorScheme::dark; }

    QColor color(ThemeColor color) const { return resolve(colorPair(color)); }
    QColor resolve(const ColorPair& pair) const { return pair.resolve(scheme()); }
    /// A pair of 0xRRGGBB values resolved for the scheme in use.
    Q_INVOKABLE QColor resolve(uint light, uint dark) const { return resolve(ColorPair{light, dark}); }
    /// A palette colour by its name ("navySoft"); an invalid colour for any other name.
    Q_INVOKABLE QColor named(const QString& name) const;
    /// `color` made just light or dark enough to be read on `against` (4.5:1 unless `minimum`
    /// says otherwise): a category's chip text, the white text's fill of a swipe action.
    Q_INVOKABLE QColor readable(const QColor& color, const QColor& against, qreal minimum = 4.5) const;
    /// `color` at opacity `alpha` laid over `background`: what a wash of it looks like.
    Q_INVOKABLE QColor over(const QColor& color, qreal alpha, const QColor& background) const;

    QColor cream() const { return color(ThemeColor::cream); }
    QColor paper() const { return color(ThemeColor::paper); }
    QColor navy() const { return color(ThemeColor::navy); }
    QColor navySoft() const { return color(ThemeColor::navySoft); }
    QColor gold() const { return color(ThemeColor::gold); }
    QColor goldDark() const { return color(ThemeColor::goldDark); }
    QColor red() const { return color(ThemeColor::red); }
    QColor line() const { return color(ThemeColor::line); }
    QColor green() const { return color(ThemeColor::green); }

    // Colours made from the palette for one use each, kept here so their contrast is checked
    // with the palette's.
    /// The sidebar's background: a shade off the page, darker in light, lighter in dark.
    QColor sidebar() const;
    /// The selected sidebar row's fill: gold at 22 % over the sidebar.
    QColor selection() const;
    /// Red as a fill under white text (buttons, the picked day, selected text): the palette's red,
    /// darkened where white would not read on it (dark's red is light enough to be read as text).
    QColor redFill() const;
    /// The fill of a done check circle under its white check: green at 85 % over the card,
    /// darkened where the check would not stand out (3:1).
    QColor doneFill() const;
    /// Gold as a fill under a white check (the inspector's done circle): the palette's gold,
    /// darkened where the check would not stand out (3:1; dark's gold is light).
    QColor goldFill() const;

Q_SIGNALS:
    /// The appearance in use changed; every colour may have changed with it.
    void changed();

private:
    SystemAppearance& m_appearance;
};

} // namespace velto
