#pragma once
// The cursors of the HTML viewer, registered with the screen under the numbers the
// viewer uses: the link hand, the three middle-button panning cursors and the closed
// hand of dragging the page.

#include "platform/ControlTypes.h"

namespace qv {

inline constexpr TCursor HandCursor = 10101;
inline constexpr TCursor UpDownCursor = 10103;   // panning, not yet scrolling
inline constexpr TCursor UpOnlyCursor = 10104;   // panning, scrolling up
inline constexpr TCursor DownOnlyCursor = 10105; // panning, scrolling down
inline constexpr TCursor DragScrollCursor = 10106; // the page held and dragged

// Registers the cursors (again when called again); needs the GUI application.
void RegisterViewerCursors();

} // namespace qv
