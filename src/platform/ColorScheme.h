#pragma once

namespace velto {

/// The two colour schemes every colour of the palette has a value for.
enum class ColorScheme {
    light,
    dark,
};

} // namespace velto
