#pragma once

#include <QStringList>

namespace velto {

/// The colours a person can give a list or a category, as "#RRGGBB", in the order they are offered.
const QStringList& colorPalette();

} // namespace velto
