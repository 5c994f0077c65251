/*
 * Turns a decoded GIF into a list of full-screen bitmaps and plays them back. Load runs the
 * decoder and rejects pictures whose frames would take too many bytes. It then composes each frame
 * over the ones before it into a bitmap list shared by copies, and records each frame's position,
 * delay and disposal. Draw paints the current frame and keeps its rectangle. Tick advances the
 * frame through SetCurrentFrame once the interval has passed and passes that rectangle to the
 * invalidate callback.
 */
#include "engine/layout/GIFImage.h"

#include "engine/layout/GifDecoder.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qv {

namespace {

// The bytes the composed frames take as one 24-bit strip, as the limits count them.
std::int64_t StripBytes(int width, int height, int frames) {
    // All frames sit side by side in one row at 3 bytes a pixel, rounded up to a multiple of 4.
    // For example, width 10, two frames and height 5 give (60 + 3) / 4 * 4 = 60 bytes a row and 60
    // * 5 + 54 = 354 in all.
    const std::int64_t rowBytes = (std::int64_t{width} * frames * 3 + 3) / 4 * 4;
    return rowBytes * height + 54;
}

} // namespace

std::unique_ptr<TGIFImage> TGIFImage::Load(std::string_view bytes, bool& singleFrame) {
    singleFrame = false;
    TGif gif;
    try {
        gif.Decode(bytes);
    } catch (const EGifError&) {
        return nullptr;
    }
    const int w = gif.ScreenWidth;
    const int h = gif.ScreenHeight;
    const int count = static_cast<int>(gif.Images.size());
    if (w <= 0 || h <= 0 || count == 0) {
        return nullptr;
    }
    const bool transparent = std::any_of(gif.Images.begin(), gif.Images.end(), [](const auto& im) {
        return im.Control && im.Control->Transparent;
    });
    // Any transparent frame halves the allowed size.
    if (StripBytes(w, h, count) > (transparent ? MaxMaskedStripBytes : MaxStripBytes)) {
        return nullptr;
    }

    std::unique_ptr<TGIFImage> out(new TGIFImage());
    out->ScreenWidth = w;
    out->ScreenHeight = h;
    out->Transparent_ = transparent;
    // A negative loop count plays once, and zero repeats forever. A count of n adds n repeats to
    // the first play, so 2 gives 3 plays.
    out->Iterations_ = gif.LoopCount < 0 ? 1 : (gif.LoopCount == 0 ? 0 : gif.LoopCount + 1);
    auto bitmaps = std::make_shared<TBitmaps>();

    // The frame being composed: colours and whether each pixel is opaque. A frame starts
    // from the composed previous one, so each bitmap shows the whole picture at that step.
    const std::size_t area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint32_t> color(area, 0);
    std::vector<std::uint8_t> opaque(area, 0);
    for (int i = 0; i < count; ++i) {
        const TGifImageDescriptor& im = gif.Images[static_cast<std::size_t>(i)];
        const TGifColorTable& table = gif.TableOf(im);
        const int key = im.Control && im.Control->Transparent ? im.Control->TransparentIndex : -1;
        // The frame is clipped to the screen: Top 90 and Height 20 on a 100-row screen give 10
        // rows, and a Top at or below the bottom gives 0.
        const int rows = std::min(im.Height, h - std::min(im.Top, h));
        const int cols = std::min(im.Width, w - std::min(im.Left, w));
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* src = im.Pixels.data() + static_cast<std::size_t>(y) * im.Width;
            const std::size_t at = static_cast<std::size_t>(im.Top + y) * w + im.Left;
            for (int x = 0; x < cols; ++x) {
                const int index = src[x];
                // Transparent pixels keep what earlier frames left. On the first frame nothing is
                // there yet, so the colour is zeroed and the pixel stays not opaque.
                if (index == key) {
                    if (i == 0) {
                        color[at + x] = 0;
                    }
                    continue;
                }
                color[at + x] = table.Colors[static_cast<std::size_t>(index)];
                opaque[at + x] = 1;
            }
        }

        auto bitmap = std::make_shared<TBitmap>(w, h);
        if (bitmap->Empty()) {
            return nullptr; // more pixels than a bitmap may hold
        }
        bitmap->SetHasAlpha(transparent);
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = bitmap->ScanLine(y);
            const std::size_t at = static_cast<std::size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                // With a mask, pixels no frame has covered get alpha 0. Without one, every pixel
                // gets alpha 0xFF over its 0xRRGGBB colour.
                row[x] = !transparent || opaque[at + x] != 0 ? 0xFF000000u | color[at + x] : 0u;
            }
        }
        bitmaps->push_back(std::move(bitmap));

        TgfFrame frame;
        frame.Left = im.Left;
        frame.Top = im.Top;
        frame.Width = im.Width;
        frame.Height = im.Height;
        // The delay is in hundredths of a second and becomes milliseconds with a 30 ms floor, so 2
        // (20 ms) or a missing control both give 30.
        frame.Delay = std::max(30, im.Control ? im.Control->DelayCs * 10 : 0);
        frame.Disposal = im.Control ? im.Control->Disposal : 0;
        out->Frames.push_back(frame);

        // Restoring the background (or, as near as a mask comes, the previous picture)
        // clears the frame's rectangle for the next one.
        if (frame.Disposal == 2 || frame.Disposal == 3) {
            for (int y = 0; y < rows; ++y) {
                std::fill_n(opaque.begin() +
                                static_cast<std::ptrdiff_t>(
                                    static_cast<std::size_t>(im.Top + y) * w + im.Left),
                            cols, std::uint8_t{0});
            }
        }
    }
    out->Bitmaps = std::move(bitmaps);
    // Set only here, so a caller always sees false when null is returned.
    singleFrame = count == 1;
    return out;
}

std::unique_ptr<TGIFImage> TGIFImage::Copy() const {
    std::unique_ptr<TGIFImage> copy(new TGIFImage());
    // Only the shared_ptr is copied. Frame, timing and counters start from their defaults.
    copy->Bitmaps = Bitmaps;
    copy->Frames = Frames;
    copy->ScreenWidth = ScreenWidth;
    copy->ScreenHeight = ScreenHeight;
    copy->Iterations_ = Iterations_;
    copy->Transparent_ = Transparent_;
    return copy;
}

void TGIFImage::Draw(TCanvas& canvas, int x, int y, int width, int height) {
    Dest = Bounds(x, y, width, height);
    Painted = true;
    if (!Visible || !Bitmaps || Bitmaps->empty()) {
        return;
    }
    // Current is 1-based and kept between 1 and the frame count by SetCurrentFrame.
    canvas.StretchDraw(Dest, *(*Bitmaps)[static_cast<std::size_t>(Current - 1)]);
}

void TGIFImage::SetAnimate(bool on, std::int64_t now) {
    // A single-frame picture never animates, whatever `on` says.
    Animating = on && Animated();
    if (Animating) {
        Interval = std::max(Frames[static_cast<std::size_t>(Current - 1)].Delay, 1);
        LastTime = now;
    }
}

void TGIFImage::SetCurrentFrame(int n) {
    if (Frames.empty()) {
        return;
    }
    if (n > FrameCount()) {
        n = 1;
    } else if (n <= 0) {
        n = FrameCount();
    }
    // Keeps the disposal of the frame being left, before Current moves on.
    Disposal = Frames[static_cast<std::size_t>(Current - 1)].Disposal;
    Current = n;
}

bool TGIFImage::Tick(std::int64_t now, const std::function<void(const TRect&)>& invalidate) {
    if (!Animating || now - LastTime < Interval) {
        return false;
    }
    LastTime = now;
    if (Current == FrameCount()) {
        // A play ends on the last frame; the picture stays there once all plays are done.
        ++IterationCounter;
        // With Iterations_ 1 and three frames, frame 3 is shown for its full delay, then the
        // counter reaches 1 and the animation stops on frame 3. Iterations_ 0 never stops.
        if (Iterations_ > 0 && IterationCounter >= Iterations_) {
            Animating = false;
            return false;
        }
    }
    // Past the last frame this wraps to frame 1.
    SetCurrentFrame(Current + 1);
    if (invalidate) {
        invalidate(Dest);
    }
    Interval = std::max(Frames[static_cast<std::size_t>(Current - 1)].Delay, 1);
    return true;
}

std::shared_ptr<TBitmap> TGIFImage::Frame(int n) const {
    // An out-of-range n, including 0, gives null.
    if (!Bitmaps || n < 1 || n > static_cast<int>(Bitmaps->size())) {
        return nullptr;
    }
    return (*Bitmaps)[static_cast<std::size_t>(n - 1)];
}

std::shared_ptr<TBitmap> TGIFImage::FirstFrame() const {
    return Frame(1);
}

} // namespace qv
