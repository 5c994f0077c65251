#pragma once
// TGIFImage: a decoded GIF as a run of composed frames (each the full logical screen, as
// the frame looks after the ones before it), with the animation state of one occurrence on
// a page. Copies share the frames and animate on their own.

#include "engine/parse/ImageCache.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class TBitmap;
class TCanvas;

struct TgfFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Delay = 30; // milliseconds
    int Disposal = 0;
};
using TgfFrameList = std::vector<TgfFrame>;

class TGIFImage : public TCachedImage {
public:
    // The composed frames may take no more than this many bytes counted as 24-bit rows
    // padded to 4 bytes plus a 54-byte header (half of it when a mask is needed).
    static constexpr std::int64_t MaxStripBytes = 200'000'000;
    static constexpr std::int64_t MaxMaskedStripBytes = 100'000'000;

    // The picture in `bytes`, or null when not one frame could be decoded or the
    // animation is too large. `singleFrame` tells whether it has just one frame (such
    // pictures are shown as plain bitmaps).
    static std::unique_ptr<TGIFImage> Load(std::string_view bytes, bool& singleFrame);
    // Another occurrence of the same picture: shares the frames, starts at frame 1.
    std::unique_ptr<TGIFImage> Copy() const;

    // Draws the current frame stretched into the rectangle (and remembers it).
    void Draw(TCanvas& canvas, int x, int y, int width, int height);
    // Turns the animation on or off; on starts timing the current frame from `now`.
    void SetAnimate(bool on, std::int64_t now);
    // n above the count wraps to 1, n <= 0 goes to the last frame.
    void SetCurrentFrame(int n);
    // Advances when the current frame's time is up; `invalidate` receives the rectangle
    // last drawn when the frame changed. Returns whether it changed.
    bool Tick(std::int64_t now, const std::function<void(const TRect&)>& invalidate);

    // Frame 1 as a bitmap (transparent pixels have alpha 0), for still uses such as
    // printing and backgrounds.
    std::shared_ptr<TBitmap> FirstFrame() const;
    std::shared_ptr<TBitmap> Frame(int n) const; // 1-based

    bool Animated() const { return FrameCount() > 1; }
    int FrameCount() const { return static_cast<int>(Frames.size()); }
    int CurrentFrame() const { return Current; }
    int Width() const { return ScreenWidth; }
    int Height() const { return ScreenHeight; }
    int Iterations() const { return Iterations_; }
    bool Transparent() const { return Transparent_; }
    bool Animate() const { return Animating; }
    int IterationCount() const { return IterationCounter; }
    int DisposalState() const { return Disposal; }
    int CurrentInterval() const { return Interval; }
    const TgfFrameList& FrameList() const { return Frames; }
    const TRect& DestRect() const { return Dest; }

    bool Visible = true;
    // Drawn since the document's last paint began; only painted images advance.
    bool Painted = false;

private:
    TGIFImage() = default;

    using TBitmaps = std::vector<std::shared_ptr<TBitmap>>;
    std::shared_ptr<const TBitmaps> Bitmaps; // shared by copies
    TgfFrameList Frames;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int Iterations_ = 1;
    bool Transparent_ = false;
    int Current = 1;
    bool Animating = false;
    TRect Dest{};
    int Disposal = 2;
    std::int64_t LastTime = 0;
    int Interval = 1;
    int IterationCounter = 0;
};

} // namespace qv
