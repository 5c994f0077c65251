#pragma once
// Where a popup window goes and how big it is. The window starts at its design width and
// grows in steps of 25 pixels until its content fits without a horizontal scroll bar and
// it is at least as wide as it is tall, or until it reaches the screen's width less 25
// pixels and the shadow; it then stands below the mouse (or in the middle of the screen),
// moved back so that window and shadow stay on the screen.

#include "platform/Geometry.h"

#include <functional>

namespace qv {

struct TPopupSizing {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    TPoint Mouse;
    int StartWidth = 0;      // the window's width before sizing
    bool StartsWider = true; // the content is wider than the viewer at its present size
    int Shadow = 0;
    bool Centred = false;
};

// What the content needs at one width: whether it is still wider than the viewer, and the
// viewer's height that shows all of it without scrolling.
struct TContentFit {
    bool Wider = false;
    int Height = 0;
};

struct TPopupBounds {
    TRect Window;
    // The content is taller than the screen allows: the window is cut to the screen's
    // height and keeps its vertical scroll bar, so the rest can still be read.
    bool Cut = false;
};

// The window's bounds. `fitAt` lays the content out at a width and reports the result;
// it is called once per step.
TPopupBounds CalcPopupBounds(const TPopupSizing& sizing,
                             const std::function<TContentFit(int)>& fitAt);

} // namespace qv
