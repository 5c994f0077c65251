// GIF decoding, frame composition and animation timing, on streams written by the test.

#include "engine/layout/GIFImage.h"
#include "engine/layout/GifDecoder.h"
#include "platform/Bitmap.h"
#include "tests/engine/GifWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::testing {
namespace {

using namespace std::string_literals;

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t White = 0xFFFFFF;

std::vector<std::uint8_t> Fill(int n, std::uint8_t index) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(n), index);
}

// A pixel of a frame as 0xAARRGGBB.
std::uint32_t Pixel(const TGIFImage& gif, int frame, int x, int y) {
    return gif.Frame(frame)->ScanLine(y)[x];
}

std::unique_ptr<TGIFImage> Load(const std::string& bytes, bool* single = nullptr) {
    bool s = false;
    auto gif = TGIFImage::Load(bytes, s);
    if (single != nullptr) {
        *single = s;
    }
    return gif;
}

// A pattern whose LZW codes grow past 9 bits and fill the table more than once.
std::vector<std::uint8_t> Noise(int n) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    std::uint32_t v = 12345;
    for (auto& p : out) {
        v = v * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>((v >> 16) % 7);
    }
    return out;
}

TEST(Gif, LzwCodesRoundTripThroughGrowthAndTableResetsInBothRowOrders) {
    const int w = 97;
    const int h = 61;
    const std::vector<std::uint8_t> pixels = Noise(w * h);
    for (bool interlaced : {false, true}) {
        for (int codeSize : {3, 8}) {
            TGifWriter writer(w, h, {Red, Green, Blue, White, 0, 0x123456, 0x654321});
            TGif gif;
            gif.Decode(writer.Image(0, 0, w, h, pixels, interlaced, codeSize).Finish());
            ASSERT_EQ(gif.Images.size(), 1u);
            EXPECT_EQ(gif.Images[0].Pixels, pixels) << interlaced << " " << codeSize;
            EXPECT_EQ(gif.StoppedBy, gifNoError);
        }
    }
}

TEST(Gif, FramesComposeWithTransparencyAndDisposal) {
    // Frame 1 (disposal 2) fills a 4x2 screen: left half red, right half transparent.
    // Frame 2 paints one green pixel at (3, 1).
    TGifWriter writer(4, 2, {Red, Green, Blue, White});
    writer.Loop(2)
        .Control(2, 0, 3)
        .Image(0, 0, 4, 2, {0, 0, 3, 3, 0, 0, 3, 3})
        .Control(1, 25, 3)
        .Image(3, 1, 1, 1, {1});
    bool single = true;
    auto gif = Load(writer.Finish(), &single);
    ASSERT_TRUE(gif);
    EXPECT_FALSE(single);
    EXPECT_TRUE(gif->Transparent());
    EXPECT_EQ(gif->FrameCount(), 2);
    EXPECT_EQ(gif->Iterations(), 3); // loop count 2: three plays
    EXPECT_EQ(gif->FrameList()[0].Delay, 30); // 0 hundredths shows for 30 ms
    EXPECT_EQ(gif->FrameList()[1].Delay, 250);
    EXPECT_EQ(gif->FrameList()[0].Disposal, 2);

    EXPECT_EQ(Pixel(*gif, 1, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*gif, 1, 2, 0) >> 24, 0u); // transparent
    // Frame 1 restored the background: its red is gone in frame 2, not carried over.
    EXPECT_EQ(Pixel(*gif, 2, 0, 0) >> 24, 0u);
    EXPECT_EQ(Pixel(*gif, 2, 3, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(*gif, 2, 2, 1) >> 24, 0u);
}

TEST(Gif, KeptFramesCarryOverAndOpaquePicturesHaveNoAlpha) {
    TGifWriter writer(2, 2, {Red, Green});
    writer.Control(1, 10).Image(0, 0, 2, 2, Fill(4, 0)).Control(0, 10).Image(1, 1, 1, 1, {1});
    auto gif = Load(writer.Finish());
    ASSERT_TRUE(gif);
    EXPECT_FALSE(gif->Transparent());
    EXPECT_EQ(gif->Iterations(), 1); // no looping extension: one play
    EXPECT_EQ(Pixel(*gif, 2, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*gif, 2, 1, 1), 0xFF00FF00u);
}

TEST(Gif, SingleFramePicturesAreReportedAsSuch) {
    TGifWriter writer(3, 3, {Red, Green});
    bool single = false;
    auto gif = Load(writer.Image(0, 0, 3, 3, Fill(9, 1)).Finish(), &single);
    ASSERT_TRUE(gif);
    EXPECT_TRUE(single);
    EXPECT_FALSE(gif->Animated());
}

std::string ThreeFrames() {
    TGifWriter writer(2, 2, {Red, Green, Blue});
    for (std::uint8_t i = 0; i < 3; ++i) {
        writer.Control(1, 10).Image(0, 0, 2, 2, Fill(4, i));
    }
    return writer.Finish();
}

TEST(Gif, DamagedStreamsFailOrKeepTheirCompleteFrames) {
    const std::string good = ThreeFrames();
    // Cut in the middle of the third frame's data.
    const std::string cut = good.substr(0, good.size() - 6);
    // Clear, a literal, then 300 while the next free code is 258.
    std::string badCode = TGifWriter(2, 2, {Red, Green})
                              .ImageData(0, 0, 2, 2, 8, TGifWriter::Pack({256, 0, 300}, 9))
                              .Finish();
    TGifWriter huge(65535, 65535, {Red, Green});
    huge.Image(0, 0, 65535, 65535, Fill(4, 0));
    TGifWriter zero(4, 0, {Red, Green});
    zero.Image(0, 0, 4, 4, Fill(16, 0));
    std::string noTable = TGifWriter(2, 2, {Red}).Image(0, 0, 2, 2, Fill(4, 0)).Finish();
    noTable[10] = 0; // global table flag cleared; the table bytes become junk blocks
    TGifWriter unknown(2, 2, {Red, Green});
    unknown.Image(0, 0, 2, 2, Fill(4, 0));
    const std::string unknownAfterFrame = unknown.Bytes() + "\x21\x77\x00;"s;

    struct TCase {
        const char* Name;
        std::string Bytes;
        int Frames; // 0: no picture
    } cases[] = {
        {"complete", good, 3},
        {"cut in the third frame", cut, 2},
        {"bad signature", "GIF90a" + good.substr(6), 0},
        {"header only", good.substr(0, 10), 0},
        {"bad LZW code in the first frame", badCode, 0},
        {"huge dimensions", huge.Finish(), 0},
        {"zero height screen", zero.Finish(), 0},
        {"no colour table", noTable, 0},
        {"unknown extension after a frame", unknownAfterFrame, 1},
    };
    for (const TCase& c : cases) {
        auto gif = Load(c.Bytes);
        EXPECT_EQ(gif ? gif->FrameCount() : 0, c.Frames) << c.Name;
    }

    try {
        TGif g;
        g.Decode("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x21\x77\x00"s);
        FAIL();
    } catch (const EGifError& e) {
        EXPECT_STREQ(e.what(), "TGif: unknown extension: 0077");
    }
}

// Plays an animation with ticks every 10 ms and reports the frames shown, up to `ticks`.
std::vector<int> Play(TGIFImage& gif, int ticks) {
    std::vector<int> shown;
    gif.SetAnimate(true, 0);
    for (int t = 1; t <= ticks && gif.Animate(); ++t) {
        if (gif.Tick(t * 10, nullptr)) {
            shown.push_back(gif.CurrentFrame());
        }
    }
    return shown;
}

TEST(Gif, AnimationPlaysAsOftenAsTheLoopCountSays) {
    auto frames = [](int loop) {
        TGifWriter writer(1, 1, {Red, Green});
        if (loop >= 0) {
            writer.Loop(loop);
        }
        writer.Control(1, 3).Image(0, 0, 1, 1, {0}).Control(1, 3).Image(0, 0, 1, 1, {1});
        return writer.Finish();
    };
    struct TCase {
        int Loop;
        std::vector<int> Shown; // frames shown after the first
    } cases[] = {
        {-1, {2}},             // one play, stops on the last frame
        {2, {2, 1, 2, 1, 2}},  // three plays
    };
    for (const TCase& c : cases) {
        auto gif = Load(frames(c.Loop));
        ASSERT_TRUE(gif);
        EXPECT_EQ(Play(*gif, 1000), c.Shown) << c.Loop;
        EXPECT_EQ(gif->CurrentFrame(), 2);
        EXPECT_FALSE(gif->Animate());
    }
    auto endless = Load(frames(0));
    EXPECT_EQ(endless->Iterations(), 0);
    EXPECT_EQ(Play(*endless, 300).size(), 100u); // a change every 30 ms, never stopping
    EXPECT_TRUE(endless->Animate());
}

TEST(Gif, CopiesShareFramesButAnimateOnTheirOwn) {
    auto gif = Load(ThreeFrames());
    ASSERT_TRUE(gif);
    gif->SetAnimate(true, 0);
    ASSERT_TRUE(gif->Tick(100, nullptr));
    auto copy = gif->Copy();
    EXPECT_EQ(copy->CurrentFrame(), 1);
    EXPECT_EQ(gif->CurrentFrame(), 2);
    EXPECT_EQ(copy->Frame(3).get(), gif->Frame(3).get());
    // Not due yet, then due: each copy keeps its own clock.
    copy->SetAnimate(true, 100);
    EXPECT_FALSE(copy->Tick(120, nullptr));
    int invalidated = 0;
    EXPECT_TRUE(copy->Tick(200, [&](const TRect&) { ++invalidated; }));
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(copy->CurrentFrame(), 2);
    EXPECT_EQ(gif->CurrentFrame(), 2);
}

} // namespace
} // namespace qv::testing
