#pragma once

class QQuickWindow;

namespace velto {

class RootModel;

/// For measuring start-up only: with VELTO_QUIT_AFTER_FIRST_FRAME=1 in the environment, the
/// program quits as soon as the window has painted its first frame of the main screen (the
/// signed-in window, not the splash) showing the cached to-dos: while the splash covers the
/// store still decoding its cache, a frame does not count. Benchmarks time a start this way; without the variable nothing
/// happens.
void quitAfterFirstMainFrameIfAsked(QQuickWindow* window, RootModel* root);

} // namespace velto
