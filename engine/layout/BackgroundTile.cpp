/*
 * Paints a background picture inside a clip area. BackgroundOffset places the picture's origin
 * within the box on each axis, and TileBackground repeats the picture on the axes the record asks
 * for, starting from the grid position at or before the area's edge. On a repeating axis, a
 * picture smaller than MinTile is first copied side by side into a larger bitmap, so each draw
 * covers more ground. Drawing is clipped to the area between SaveState and RestoreState.
 */
#include "engine/layout/BackgroundTile.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qv {
namespace {

// Tiles at least this big on a repeating axis; smaller pictures (a one-pixel strip is a
// common gradient) are repeated into one first, so a window takes a few hundred draws at most.
constexpr int MinTile = 64;

int FloorDiv(int a, int b) {
    // Rounds toward negative infinity for a positive b. For example, FloorDiv(-10, 64) is -1, so
    // FirstTile(10, 0, 64) is 10 - 64 = -54.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The first tile position at or before `from` on a grid through `origin`.
int FirstTile(int origin, int from, int size) {
    return origin + FloorDiv(from - origin, size) * size;
}

// Source row y % h is copied timesX times into each tile row. Returns null if a scan line can't be
// reached, and the caller then draws the original picture.
std::unique_ptr<TBitmap> Repeated(const TBitmap& image, int timesX, int timesY) {
    const int w = image.Width();
    const int h = image.Height();
    auto tile = std::make_unique<TBitmap>();
    tile->SetSize(w * timesX, h * timesY);
    tile->SetHasAlpha(image.HasAlpha());
    for (int y = 0; y < tile->Height(); ++y) {
        const std::uint32_t* src = image.ScanLine(y % h);
        std::uint32_t* dst = tile->ScanLine(y);
        if (src == nullptr || dst == nullptr) {
            return nullptr;
        }
        for (int k = 0; k < timesX; ++k) {
            std::memcpy(dst + static_cast<std::size_t>(k) * static_cast<std::size_t>(w), src,
                        static_cast<std::size_t>(w) * sizeof(std::uint32_t));
        }
    }
    // Transparency settings carry over; only a fixed transparent colour is copied.
    tile->SetTransparentColor(image.TransparentMode() == TTransparentMode::tmFixed
                                  ? image.TransparentColor()
                                  : clDefault);
    tile->SetTransparent(image.Transparent());
    return tile;
}

} // namespace

int BackgroundOffset(const TBackgroundPos& pos, int box, int image) {
    switch (pos.Kind) {
    case TBackgroundPos::TKind::Near:
        return 0;
    case TBackgroundPos::TKind::Center:
        return (box - image) / 2;
    case TBackgroundPos::TKind::Far:
        return box - image;
    case TBackgroundPos::TKind::Percent:
        // For example, a 300 box, a 100 picture and 25% give (300 - 100) * 25 / 100 = 50. The
        // offset is negative when the picture is larger than the box.
        return (box - image) * pos.Value / 100;
    case TBackgroundPos::TKind::Pixels:
        break;
    }
    // The Pixels kind uses Value as the offset directly.
    return pos.Value;
}

void TileBackground(TCanvas& canvas, TBitmap& image, const TBackground& pos, const TRect& area,
                    const TRect& box) {
    if (image.Empty() || area.IsEmpty()) {
        return;
    }
    const int w = image.Width();
    const int h = image.Height();
    const int originX = box.Left + BackgroundOffset(pos.X, box.Width(), w);
    const int originY = box.Top + BackgroundOffset(pos.Y, box.Height(), h);
    std::unique_ptr<TBitmap> enlarged;
    TBitmap* tile = &image;
    // Rounds up: w = 1 gives 64 copies and w = 10 gives 7, a 70-pixel tile.
    const int timesX = pos.RepeatX && w < MinTile ? (MinTile + w - 1) / w : 1;
    const int timesY = pos.RepeatY && h < MinTile ? (MinTile + h - 1) / h : 1;
    if (timesX > 1 || timesY > 1) {
        enlarged = Repeated(image, timesX, timesY);
        if (enlarged) {
            tile = enlarged.get();
        }
    }
    const int tw = tile->Width();
    const int th = tile->Height();
    // Without repeat the picture lies once at its origin (and may miss the area).
    const int x0 = pos.RepeatX ? FirstTile(originX, area.Left, tw) : originX;
    // originX + 1 makes the loop run exactly once on a non-repeating axis.
    const int x1 = pos.RepeatX ? area.Right : originX + 1;
    const int y0 = pos.RepeatY ? FirstTile(originY, area.Top, th) : originY;
    const int y1 = pos.RepeatY ? area.Bottom : originY + 1;
    const int saved = canvas.SaveState();
    canvas.IntersectClipRect(area);
    for (int y = y0; y < y1; y += th) {
        for (int x = x0; x < x1; x += tw) {
            const TRect r = Bounds(x, y, tw, th);
            // Tiles that lie wholly outside the area are skipped.
            if (IntersectRect(r, area).IsEmpty()) {
                continue;
            }
            canvas.Draw(x, y, *tile);
        }
    }
    canvas.RestoreState(saved);
}

} // namespace qv
