#pragma once

#include <chrono>

namespace velto {

/// Gives the heap's free pages back to the system once the work that freed them is done.
///
/// The C library keeps freed memory for the next allocations, and only the part at the very top of
/// a heap goes back by itself. A reload of a large account frees a copy of every record, the reply
/// and its decode, scattered between records that stay: at 50k to-dos that left some 55 MB free
/// but resident for the program's life. Where the C library can give such pages back (glibc's
/// malloc_trim), this does, on a worker of the global pool, a while after the last request, so a
/// burst of requests trims once. Elsewhere it does nothing.
namespace HeapTrim {

/// How long after the last request the trim runs: the frees of a reload (its worker's, the
/// cache writer's) are over by then, and a burst of reloads trims once, after the last.
inline constexpr std::chrono::milliseconds defaultDelay{10000};
/// How long the person must have left the program alone (no key, click, wheel or pointer move)
/// before the trim runs. The trim holds each heap's lock while it walks it, 20-110 ms at 50k
/// to-dos: a key or click that allocates meanwhile waits that long.
inline constexpr std::chrono::milliseconds defaultQuiet{5000};

/// Asks for a trim `delay` from now, and no sooner than `quiet` after the last input the
/// application received; a request still waiting is moved to then. GUI thread only; nothing
/// without an application object.
void soon(std::chrono::milliseconds delay = defaultDelay, std::chrono::milliseconds quiet = defaultQuiet);

/// How many trims ran so far (for tests).
int trimsRun();

} // namespace HeapTrim

} // namespace velto
