#include "app/PopupSizing.h"

#include <algorithm>

namespace qv {

TPopupBounds CalcPopupBounds(const TPopupSizing& sizing,
                             const std::function<TContentFit(int)>& fitAt) {
    const int sw = sizing.ScreenWidth;
    const int sh = sizing.ScreenHeight;
    const int s = sizing.Shadow;
    int w = sizing.StartWidth;
    // Until the content has been laid out, the height to beat is the screen's: the window
    // widens at least once.
    int h = sh;
    bool wider = sizing.StartsWider;
    while ((wider || w < h) && w < sw - 25 - s) {
        w += 25;
        if (w < sw / 5) {
            w = sw / 5;
        }
        const TContentFit fit = fitAt(w);
        wider = fit.Wider;
        h = fit.Height;
    }
    // A window taller than the screen would put the end of its content out of reach.
    const bool cut = h + s > sh && sh - s > 0;
    if (cut) {
        h = sh - s;
    }
    int x = 0;
    int y = 0;
    if (sizing.Centred) {
        x = (sw - w - s) / 2;
        y = (sh - h - s) / 2;
    } else {
        y = sizing.Mouse.Y + 10;
        if (y + h + s > sh) {
            y = sh - h - s;
        }
        x = sizing.Mouse.X - w / 2;
        if (x + w + s > sw) {
            x = sw - w - s;
        }
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    return {Bounds(x, y, w, h), cut};
}

} // namespace qv
