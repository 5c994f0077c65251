#include "app/WindowPlacement.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

int ScaleBy1024(int screen, std::int32_t value) {
    const std::int64_t product = static_cast<std::int64_t>(screen) * value;
    std::int64_t q = product / 1024;
    std::int64_t r = product % 1024;
    // Division truncates toward zero; bring the remainder to the floor form first.
    if (r < 0) {
        r += 1024;
        --q;
    }
    if (r > 512 || (r == 512 && (q % 2 != 0))) {
        ++q;
    }
    return static_cast<int>(q);
}

TPlacement PlaceWindow(const TPlacementRequest& r) {
    // A sizeable window takes the configured size, but no more than the screen; any other
    // keeps the template's.
    int width = r.WindowWidth;
    int height = r.WindowHeight;
    if (r.Sizeable) {
        if (r.Width != -1) {
            width = ScaleBy1024(r.ScreenWidth, r.Width);
        }
        if (r.Height != -1) {
            height = ScaleBy1024(r.ScreenHeight, r.Height);
        }
        width = std::min(width, r.ScreenWidth);
        height = std::min(height, r.ScreenHeight);
    }
    // Centred with the size the window gets, and never past an edge of the screen: a
    // title bar off screen cannot be grabbed to bring the window back.
    const int left =
        r.Left == -1 ? (r.ScreenWidth - width) / 2 : ScaleBy1024(r.ScreenWidth, r.Left);
    const int top =
        r.Top == -1 ? (r.ScreenHeight - height) / 2 : ScaleBy1024(r.ScreenHeight, r.Top);
    return {std::max(0, std::min(left, r.ScreenWidth - width)),
            std::max(0, std::min(top, r.ScreenHeight - height)), width, height};
}

} // namespace qv
