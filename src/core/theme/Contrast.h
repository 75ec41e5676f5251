#pragma once

#include <QColor>

namespace velto {

/// The least contrast text needs against its background to be read by people with low vision:
/// body text, and large text (18 points, or 14 bold) or a symbol.
inline constexpr double bodyTextContrast = 4.5;
inline constexpr double largeTextContrast = 3.0;

/// The relative luminance of an sRGB colour, 0 (black) to 1 (white); its alpha plays no part.
double relativeLuminance(const QColor& color);
/// The contrast between two opaque colours, 1 (the same) to 21 (black on white); symmetric.
double contrastRatio(const QColor& a, const QColor& b);
/// `color` laid with opacity `alpha` over the opaque `background`.
QColor over(const QColor& color, double alpha, const QColor& background);
/// `color` with its lightness moved away from `against` just enough to reach `minimum`, its hue and
/// saturation kept; `color` itself when it already does. Moves toward the far end (black or white)
/// that can reach the minimum, darker first when `against` is the lighter of the two.
QColor withContrast(const QColor& color, const QColor& against, double minimum);

} // namespace velto
