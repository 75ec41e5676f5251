#pragma once

// Letting background work end before a process does.

#include <QCoro/QCoroTask>

#include <chrono>

namespace velto {

/// Runs the event loop until `work` has ended or `bound` has passed, whichever comes first, and
/// returns whether it ended. For a process about to end, whose background work (a write to the
/// service, to the keyring) would otherwise be cut off. `work` must hold nothing of the caller's
/// stack: when the bound passes first it is left to end, or not, on its own.
bool settleWithin(std::chrono::milliseconds bound, QCoro::Task<> work);

} // namespace velto
