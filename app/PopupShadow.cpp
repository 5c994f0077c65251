/*
 * Computes the shadow's brightness for each pixel and applies it to a strip bitmap in one of two
 * ways: it either darkens copied screen pixels directly or writes black with a matching alpha for
 * a compositor to blend. Both ways go through ForEachPixel, which replaces every pixel of every
 * scan line with what its callback returns.
 */
#include "app/PopupShadow.h"

#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {

// 30, 20, 10 for the last three places before an edge (distance 0, 1, 2), else 0.
int FadeTerm(int distanceFromEdge) {
    return distanceFromEdge >= 0 && distanceFromEdge < 3 ? 30 - 10 * distanceFromEdge : 0;
}

// value × percent / 100, rounded to nearest.
std::uint32_t Scale(std::uint32_t value, int percent) {
    // This cannot overflow for 8-bit channels and percents up to 100, since 255 × 100 + 50 is far
    // below 2^32.
    return (value * static_cast<std::uint32_t>(percent) + 50) / 100;
}

template <typename PixelFn> void ForEachPixel(TBitmap& pixels, TShadowStrip strip, PixelFn fn) {
    const int w = pixels.Width();
    const int h = pixels.Height();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[x] = fn(row[x], ShadowBrightness(strip, x, y, w, h));
        }
    }
}

} // namespace

int ShadowBrightness(TShadowStrip strip, int column, int row, int width, int height) {
    int factor = 60;
    if (strip == TShadowStrip::Right) {
        factor += FadeTerm(width - 1 - column) + FadeTerm(row);
    } else {
        // The bottom strip fades towards both ends and takes the nearer one. At column 0 of a
        // strip 10 pixels wide, the left term is 30 and the right term is 0, so 30 is used.
        factor +=
            std::max(FadeTerm(column), FadeTerm(width - 1 - column)) + FadeTerm(height - 1 - row);
    }
    // Two fades can add up at a corner. On the right strip's top outer pixel, for example, the sum
    // is 60 + 30 + 30 = 120, so the result is capped at 100.
    return std::min(factor, 100);
}

TRect ShadowStripRect(TShadowStrip strip, int w, int h, int shadow) {
    return strip == TShadowStrip::Right ? Rect(w, shadow, w + shadow, h)
                                        : Rect(shadow, h, shadow + w, h + shadow);
}

void DarkenShadowStrip(TBitmap& pixels, TShadowStrip strip) {
    ForEachPixel(pixels, strip, [](std::uint32_t argb, int percent) {
        const std::uint32_t r = Scale((argb >> 16) & 0xFF, percent);
        const std::uint32_t g = Scale((argb >> 8) & 0xFF, percent);
        const std::uint32_t b = Scale(argb & 0xFF, percent);
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    });
}

void FillShadowAlpha(TBitmap& pixels, TShadowStrip strip) {
    pixels.SetHasAlpha(true);
    ForEachPixel(pixels, strip, [](std::uint32_t, int percent) {
        // Black at opacity (100 - percent) % leaves percent % of the colour behind it.
        return Scale(255, 100 - percent) << 24;
    });
}

} // namespace qv
