#include "core/theme/Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velto {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor withLightness(const QColor& color, double lightness)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).toRgb();
}

// The lightness, between `from` and `to`, nearest `from` whose colour reaches the minimum. The
// contrast grows steadily as the lightness moves toward `to` (luminance follows lightness at a
// fixed hue and saturation), so halving the interval finds it.
std::optional<double> nearestLightness(const QColor& color, const QColor& against, double minimum,
                                       double from, double to)
{
    if (contrastRatio(withLightness(color, to), against) < minimum)
        return std::nullopt;
    double near = from;
    double far = to;
    for (int i = 0; i < 24; ++i) {
        const double middle = (near + far) / 2;
        if (contrastRatio(withLightness(color, middle), against) >= minimum)
            far = middle;
        else
            near = middle;
    }
    return far;
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& color, double alpha, const QColor& background)
{
    const QColor c = color.toRgb();
    const QColor b = background.toRgb();
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(c.redF(), b.redF())), float(mix(c.greenF(), b.greenF())),
                            float(mix(c.blueF(), b.blueF())));
}

QColor withContrast(const QColor& color, const QColor& against, double minimum)
{
    QColor opaque = color.toRgb();
    opaque.setAlphaF(1);
    if (contrastRatio(opaque, against) >= minimum)
        return color;
    const double lightness = opaque.toHsl().lightnessF();
    const bool darkerFirst = relativeLuminance(against) >= relativeLuminance(opaque);
    std::optional<double> found = darkerFirst ? nearestLightness(opaque, against, minimum, lightness, 0)
                                              : nearestLightness(opaque, against, minimum, lightness, 1);
    if (!found)
        found = darkerFirst ? nearestLightness(opaque, against, minimum, lightness, 1)
                            : nearestLightness(opaque, against, minimum, lightness, 0);
    if (!found)
        return color;
    // Drawn, a colour has whole channel values (a text item keeps 8 bits of each): the rounded
    // colour must read too, so the lightness moves on by small steps until it does.
    const double step = *found < lightness ? -0.001 : 0.001;
    QColor out = QColor(withLightness(opaque, *found).rgb());
    for (int i = 0; i < 40 && contrastRatio(out, against) < minimum; ++i) {
        *found = std::clamp(*found + step, 0.0, 1.0);
        out = QColor(withLightness(opaque, *found).rgb());
    }
    out.setAlphaF(color.alphaF());
    return out;
}

} // namespace velto
