#pragma once
// Engine-wide settings fixed at start-up by the platform layer.

namespace qv {

// True when the platform's controls and clipboard take Unicode text, which is the case
// everywhere this system runs; the ANSI paths remain for completeness of the engine.
bool UnicodeControls();
void SetUnicodeControls(bool value);

// Pixels per inch of the screen, for converting lengths and font sizes.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int ppi);

} // namespace qv
