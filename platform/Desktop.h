#pragma once
// What the program asks of the desktop around its windows: where the mouse is, whether a
// compositor blends see-through windows over what lies behind them, and the pixels shown
// on the screen. A test installs its own desktop, so that placement and shadows do not
// depend on the machine.

#include "platform/Geometry.h"

#include <memory>

namespace qv {

class TBitmap;

class TDesktop {
public:
    virtual ~TDesktop() = default;
    // The mouse position in screen coordinates.
    virtual TPoint CursorPos() const;
    // Whether windows may have see-through pixels that show the windows behind them.
    virtual bool Composited() const;
    // A copy of the screen's pixels in `rect` (screen coordinates); parts off the screen,
    // or a screen that cannot be read, come back black. Never null.
    virtual std::unique_ptr<TBitmap> Grab(const TRect& rect) const;
};

// The desktop in use: the one a test installed, else the real one.
TDesktop& Desktop();
// Installs a stand-in (nullptr: the real desktop again). The caller keeps it alive.
void SetDesktopForTesting(TDesktop* desktop);

} // namespace qv
