#pragma once

#include "platform/NotificationCenter.h"

#include <QCoro/QCoroTask>

#include <cstdint>

namespace velto {

class ReminderEngine;

/// What happens when the person acts on one of the application's notifications. Both steps talk
/// to the service through the endpoint functions and hand their result straight to the engine;
/// neither touches the stores, which follow when the window refreshes on veltoDataChanged.
namespace NotificationActions {

/// Carries out the response's action against the service ("Done", "In 1 hour", "Tomorrow
/// morning"; a plain click sends nothing) and withdraws the notice unless the service refused the
/// action, then re-syncs in the background, then posts veltoDataChanged. Every failure is
/// otherwise ignored. Never throws.
QCoro::Task<> handle(ReminderEngine& engine, NotificationResponse response);

} // namespace NotificationActions

namespace BackgroundRefresh {

/// Fetches the open to-dos and promises, announces newly assigned to-dos and applies a plan made
/// from what arrived, unless `generation` of the engine is over by then (a sign-out meanwhile).
/// When the to-dos cannot be fetched nothing changes; when only the promises cannot, the engine's
/// last known promises are planned. Never throws.
QCoro::Task<> syncAndReschedule(ReminderEngine& engine, std::uint64_t generation);

} // namespace BackgroundRefresh
} // namespace velto
