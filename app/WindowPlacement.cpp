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
    // screen cannot be used, and its back buffer alone would cost gigabytes. A sizeable
    // window takes the configured size; any other keeps the template's.
    const auto fit = [](int size, int screen) { return std::clamp(size, 0, std::max(screen, 0)); };
    int width = fit(r.WindowWidth, r.ScreenWidth);
    int height = fit(r.WindowHeight, r.ScreenHeight);
    if (r.Sizeable) {
        if (r.Width != -1) {
            width = fit(ScaleBy1024(r.ScreenWidth, r.Width), r.ScreenWidth);
        }
        if (r.Height != -1) {
            height = fit(ScaleBy1024(r.ScreenHeight, r.Height), r.ScreenHeight);
        }
    }
    // Centred with the size the window gets, and never past an edge of the screen: a
    // title bar off screen cannot be grabbed to bring the window back.
    const int left =
        r.Left == -1 ? (r.ScreenWidth - width) / 2 : ScaleBy1024(r.ScreenWidth, r.Left);
    const int top =
        r.Top == -1 ? (r.ScreenHeight - height) / 2 : ScaleBy1024(r.ScreenHeight, r.Top);
    return {std::clamp(left, 0, std::max(r.ScreenWidth - width, 0)),
            std::clamp(top, 0, std::max(r.ScreenHeight - height, 0)), width, height};
}

} // namespace qv
