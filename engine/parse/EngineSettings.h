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

// The size of the view a page is laid out in, for the units vw, vh, vmin and vmax. Each
// layout sets it, so a resized view lays these lengths out again at its new size.
int ViewportWidth();
int ViewportHeight();
void SetViewportSize(int width, int height);

} // namespace qv
