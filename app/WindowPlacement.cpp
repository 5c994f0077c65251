#include "app/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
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
    // A value of 2^31 1024ths is two million screens: no int holds it.
    return static_cast<int>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

TPlacement PlaceWindow(const TPlacementRequest& r) {
    // The book chooses the size, but never more than the screen: a window larger than the
    // screen cannot be used, and its back buffer alone would cost gigabytes.
    const auto fit = [](int size, int screen) { return std::clamp(size, 0, std::max(screen, 0)); };
    const int templateWidth = fit(r.WindowWidth, r.ScreenWidth);
    const int templateHeight = fit(r.WindowHeight, r.ScreenHeight);
    // Likewise a position more than a screen away comes back to the screen's edge.
    const auto near = [](int position, int screen) {
        return std::clamp(position, -screen, screen);
    };
    const int left = r.Left == -1 ? (r.ScreenWidth - templateWidth) / 2
                                  : near(ScaleBy1024(r.ScreenWidth, r.Left), r.ScreenWidth);
    const int top = r.Top == -1 ? (r.ScreenHeight - templateHeight) / 2
                                : near(ScaleBy1024(r.ScreenHeight, r.Top), r.ScreenHeight);
    if (r.Sizeable) {
        return {left, top,
                r.Width == -1 ? templateWidth
                              : fit(ScaleBy1024(r.ScreenWidth, r.Width), r.ScreenWidth),
                r.Height == -1 ? templateHeight
                               : fit(ScaleBy1024(r.ScreenHeight, r.Height), r.ScreenHeight)};
    }
    return {std::max(0, std::min(left, r.ScreenWidth - templateWidth)),
            std::max(0, std::min(top, r.ScreenHeight - templateHeight)), templateWidth,
            templateHeight};
}

} // namespace qv
