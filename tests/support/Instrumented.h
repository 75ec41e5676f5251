#pragma once

// Whether this program was built instrumented by a sanitizer, for the few time limits of the tests
// that measure how long the program itself takes.

#include <QtGlobal>

namespace velto::test {

/// How many times the plain debug build's time a step of the program may take here. A build
/// instrumented by AddressSanitizer checks every access to memory and allocates more slowly: a
/// window's stall of 1.4 to 2.5 s was measured there, on a machine busy building, where the plain
/// build keeps within 0.5 s. A fault these limits catch (a text laid out whole) takes many times
/// longer still.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr qint64 instrumentedSlowdown = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr qint64 instrumentedSlowdown = 8;
#else
inline constexpr qint64 instrumentedSlowdown = 1;
#endif
#else
inline constexpr qint64 instrumentedSlowdown = 1;
#endif

} // namespace velto::test
