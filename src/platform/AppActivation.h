#pragma once

namespace velto::AppActivation {

/// Brings the application's visible windows to the front and asks for the keyboard focus (the
/// window manager may only mark the window as wanting attention). Does nothing without windows
/// or without a GUI application object.
void bringToFront();

} // namespace velto::AppActivation
