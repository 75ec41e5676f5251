#pragma once

#include <QString>

namespace velto {

/// The longest id accepted from outside the application.
inline constexpr qsizetype outsideIDMaxLength = 128;

/// Whether an id that came from outside the application (the session bus, the command line, a
/// widget) can stand as one path segment of a request: not empty, not "." or "..", without "/",
/// "?" or "#", and at most outsideIDMaxLength characters. Callers refuse any other id before a
/// request is made.
bool isOutsideID(const QString& id);

} // namespace velto
