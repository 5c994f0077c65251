// Screenshots of fixture pages: each tests/engine/data/render/<name>.html is parsed, laid out
// at 400 pixels with the fixed-metrics font and painted; the picture must match <name>.png
// within a tolerance (glyphs come from the machine's fonts, so their edges may differ a
// little). QV_REBASELINE=1 writes the pictures afresh; look at them before committing.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/RenderPage.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/EngineSettings.h"
#include "platform/Bitmap.h"
#include "platform/Images.h"
#include "platform/TextMetrics.h"
#include "tests/engine/DataFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace qv::testing {
namespace {

TRenderResult RenderHtml(const std::string& html, int width, int scale = 1) {
    TSectionList doc;
    doc.Styles.Initialize(TDefaultStyleSettings{});
    ParseHtml(html, doc);
    return RenderDocument(doc, width, scale);
}

// Pixels whose colour differs by more than a quarter of the range in some channel.
int DifferentPixels(const TBitmap& a, const TBitmap& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint32_t* ra = a.ScanLine(y);
        const std::uint32_t* rb = b.ScanLine(y);
        for (int x = 0; x < a.Width(); ++x) {
            for (int shift : {0, 8, 16}) {
                const int ca = static_cast<int>((ra[x] >> shift) & 0xFF);
                const int cb = static_cast<int>((rb[x] >> shift) & 0xFF);
                if (std::abs(ca - cb) > 64) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

class Render : public ::testing::Test {
protected:
    Render() : scoped(metrics) { SetScreenPixelsPerInch(96); }
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
};

TEST_F(Render, FixturePagesLookAsReviewed) {
    const auto inputs = testdata::Inputs("render", ".html");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const TRenderResult r = RenderHtml(testdata::ReadFile(input), 400);
        ASSERT_TRUE(r.Picture && !r.Picture->Empty());
        std::filesystem::path expected = input;
        expected.replace_extension(".png");
        if (std::getenv("QV_REBASELINE") != nullptr) {
            ASSERT_TRUE(r.Picture->SaveToPngFile(expected.string()));
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(expected))
            << expected << " is missing; run with QV_REBASELINE=1 to write it";
        TPNGImage png;
        ASSERT_TRUE(png.LoadFromBytes(testdata::ReadFile(expected)));
        TBitmap* want = png.AsBitmap();
        ASSERT_NE(want, nullptr);
        ASSERT_EQ(want->Width(), r.Picture->Width());
        ASSERT_EQ(want->Height(), r.Picture->Height());
        const int differ = DifferentPixels(*want, *r.Picture);
        EXPECT_LE(differ, want->Width() * want->Height() / 200)
            << differ << " pixels differ from " << expected;
    }
}

TEST_F(Render, HiDpiPicturesKeepDocumentPixelsAndDoubleTheDevicePixels) {
    const std::string page =
        "<body style=\"margin: 0\"><div style=\"margin-left: 10px; width: 30px; height: 20px; "
        "background-color: #ff0000\"></div></body>";
    const TRenderResult one = RenderHtml(page, 100);
    const TRenderResult two = RenderHtml(page, 100, 2);
    ASSERT_EQ(one.DocumentHeight, two.DocumentHeight);
    ASSERT_EQ(two.Picture->Width(), 200);
    ASSERT_EQ(two.Picture->Height(), 2 * one.Picture->Height());
    TCanvas& c = two.Picture->Canvas();
    const TColor red = RGBColor(255, 0, 0);
    // Device pixels: the box spans 20 .. 79 across and 0 .. 39 down, edges exact.
    EXPECT_EQ(c.Pixel(19, 10), RGBColor(255, 255, 255));
    EXPECT_EQ(c.Pixel(20, 10), red);
    EXPECT_EQ(c.Pixel(79, 39), red);
    EXPECT_EQ(c.Pixel(80, 10), RGBColor(255, 255, 255));
}

// visibility: hidden on inline content keeps its room and shows nothing (Sphinx hides the
// permalink after every heading so); a link so hidden too.
TEST_F(Render, HiddenInlineContentTakesRoomAndShowsNothing) {
    const auto ink = [](const TRenderResult& r, int from, int to) {
        int n = 0;
        for (int y = 0; y < r.Picture->Height(); ++y) {
            for (int x = from; x < to; ++x) {
                n += r.Picture->Canvas().Pixel(x, y) != RGBColor(255, 255, 255) ? 1 : 0;
            }
        }
        return n;
    };
    // 8 pixels a character: "ab" 0 .. 15, the middle word 16 .. 31, "ef" 32 .. 47.
    const std::string head = "<body style='margin: 0'><p style='margin: 0'>ab";
    const TRenderResult shown = RenderHtml(head + "<span>cd</span>ef", 100);
    for (const char* middle : {"<span style='visibility: hidden'>cd</span>",
                               "<a href=x style='visibility: hidden'>cd</a>"}) {
        SCOPED_TRACE(middle);
        const TRenderResult hidden = RenderHtml(head + middle + "ef", 100);
        EXPECT_GT(ink(shown, 16, 32), 0);
        EXPECT_EQ(ink(hidden, 16, 32), 0);
        EXPECT_EQ(ink(hidden, 32, 48), ink(shown, 32, 48)); // "ef" stays where it was
    }
}

} // namespace
} // namespace qv::testing
