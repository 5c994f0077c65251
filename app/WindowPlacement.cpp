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
    // Integer division truncating toward zero, as the window may be wider than the screen.
    const int left = r.Left == -1 ? (r.ScreenWidth - r.WindowWidth) / 2 : ScaleBy1024(r.ScreenWidth, r.Left);
    const int top = r.Top == -1 ? (r.ScreenHeight - r.WindowHeight) / 2 : ScaleBy1024(r.ScreenHeight, r.Top);
    if (r.Sizeable) {
        return {left, top, r.Width == -1 ? r.WindowWidth : ScaleBy1024(r.ScreenWidth, r.Width),
                r.Height == -1 ? r.WindowHeight : ScaleBy1024(r.ScreenHeight, r.Height)};
    }
    return {std::max(0, std::min(left, r.ScreenWidth - r.WindowWidth)),
            std::max(0, std::min(top, r.ScreenHeight - r.WindowHeight)), r.WindowWidth,
            r.WindowHeight};
}

} // namespace qv
