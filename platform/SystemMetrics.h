#pragma once
// Settings of the desktop that controls follow, and a way to run code after the event
// being handled (a posted message to oneself).

#include <functional>

namespace qv {

// Lines one notch of the mouse wheel scrolls; tests may fix it (0 or less: half the delta).
int WheelScrollLines();
void SetWheelScrollLinesForTesting(int lines); // a negative-infinity sentinel restores it
inline constexpr int SystemWheelLines = -1000000;

// Whether windows can be made: a GUI application is running (a headless run has none).
bool WidgetsAvailable();

// The thickness of a scroll bar in pixels.
int ScrollBarThickness();

// Runs `call` from the message loop once the current event has been handled.
void PostCall(std::function<void()> call);

} // namespace qv
