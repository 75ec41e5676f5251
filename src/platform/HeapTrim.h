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
/// cache writer's) are over by then.
inline constexpr std::chrono::milliseconds defaultDelay{2000};

/// Asks for a trim `delay` from now; a request still waiting is moved to then. GUI thread only;
/// nothing without an application object.
void soon(std::chrono::milliseconds delay = defaultDelay);

/// How many trims ran so far (for tests).
int trimsRun();

} // namespace HeapTrim

} // namespace velto
