// Pages written to hurt: numbers at the edge of the integer range, more frames, rules and
// pictures than any book holds. Each page must lay out and paint (the sanitizer build stops
// on any signed overflow) and stay within the engine's budgets.

#include "engine/layout/GIFImage.h"
#include "engine/layout/GifDecoder.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/ImageLoad.h"
#include "engine/layout/ImageObj.h"
#include "engine/layout/LayoutDump.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/ImageCache.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "platform/TextMetrics.h"
#include "tests/engine/GifWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qv::testing {
namespace {

// Each test starts from one fixed-metrics document with the default styles. The extreme-number
// test reuses that document: before every page it clears it and initializes the styles again.
class HostilePages : public ::testing::Test {
protected:
    // `scoped` is built from `metrics`. This works because members are initialized in declaration
    // order and `metrics` is declared first.
    HostilePages() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        doc.Styles.Initialize(TDefaultStyleSettings{});
    }

    // Parses, lays out and paints the page at a few scroll positions; returns the height.
    int Show(const std::string& html) {
        // Uses the two-argument parse, with no host events.
        ParseHtml(html, doc);
        int maxWidth = 0;
        // Lays the page out 400 pixels wide and keeps the returned height, which chooses the
        // scroll positions below.
        const int height = doc.DoLayout(nullptr, 0, 400, 300, maxWidth);
        TBitmap window(200, 150);
        // Paints at the top, the middle and 10 pixels above the end. A page shorter than 10 pixels
        // gets a negative offset: a height of 0 gives 0, 0 and -10.
        for (int y : {0, height / 2, height - 10}) {
            doc.YOffset = y;
            // The window is 200 by 150, half the layout width. Wide content is therefore painted
            // only in part, and the whole window is the rectangle to paint.
            PaintDocumentWindow(window.Canvas(), doc, TRect{0, 0, 200, 150}, 0, 200, 150, maxWidth,
                                height);
        }
        // Callers only check that this height is not negative. Finishing layout and painting
        // without stopping is the real check.
        return height;
    }

    // Must stay declared before `scoped`, which is built from it.
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
};

// Each entry pushes an attribute or style length to the 32-bit integer limits (2147483647 and
// -2147483648), or to 1e308 for a CSS length. A name is given so that a failure traces to its
// page.
TEST_F(HostilePages, ExtremeNumbersLayOutAndPaint) {
    const struct {
        const char* name;
        const char* html;
    } pages[] = {
        {"font size", "<font size=+2147483647>big</font><font size=-2147483648>small</font>"
                      "<basefont size=2147483647><font size=+1>x</font>"},
        {"list start", "<ol start=2147483647><li>a<li>b<li>c</ol>"
                       "<ol><li value=2147483647>a<li>b</ol><ol><li value=-2147483648>c<li>d</ol>"},
        {"image width", "<img width=2147483647><img width=2147483647 hspace=40 border=10>"},
        {"image width after text", "text <img width=2147483647> more <img width=2147483647>"},
        {"image height", "<img height=2147483647>"},
        {"two tall images", "<img height=2000000000><br><img height=2000000000>"},
        {"tall images side by side", "<img height=2000000000 width=2000000000 vspace=40>"
                                     "<img height=2000000000 align=middle>"},
        {"rule", "<hr size=2147483647 width=2147483647><hr size=2147483647 width=2147483647%>"},
        {"image input", "<form><input type=image width=2147483647 height=2147483647>"
                        "<input size=2147483647><input type=image width=2147483647></form>"},
        {"style lengths", "<div style='width:2147483647px;height:2147483647px;"
                          "margin-left:2147483647px;padding-top:1e308px'>a</div>"
                          "<p style='text-indent:-2147483648px;line-height:2147483647px'>b</p>"},
        {"table sizes", "<table width=2147483647 cellpadding=2147483647 border=2147483647>"
                        "<tr><td width=2147483647 height=2147483647>a<td colspan=2147483647>b"
                        "</table>"},
    };
    // Each page is parsed into the cleared document, so one page's sections cannot affect the
    // next.
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        EXPECT_GE(Show(page.html), 0);
    }
}

// The search looks for MaxListNumber and MaxListNumber + 1 in the dump. This shows the start was
// held at MaxListNumber rather than kept at the integer limit, and that the next item still counts
// on from it.
TEST_F(HostilePages, ListNumbersKeepCountingFromAClampedStart) {
    Show("<ol start=2147483647><li>a<li>b</ol>");
    const std::string dump = DumpLayout(doc);
    // Both items are numbered, the second one past the first.
    EXPECT_NE(dump.find(std::to_string(MaxListNumber)), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::to_string(MaxListNumber + 1)), std::string::npos) << dump;
}

// Writes MaxFrames + 50 one-pixel frames whose palette index alternates with `i & 1`: red for even
// frames, green for odd ones.
TEST(GifBudget, AnAnimationIsCutToItsFirstFrames) {
    TGifWriter gif(1, 1, {0xFF0000, 0x00FF00});
    const int frames = TGif::MaxFrames + 50;
    for (int i = 0; i < frames; ++i) {
        gif.Control(1, 10).Image(0, 0, 1, 1, {static_cast<std::uint8_t>(i & 1)});
    }
    bool single = true;
    // `single` starts true so that the test can see the loader clear it for an animation.
    const auto image = TGIFImage::Load(gif.Finish(), single);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(single);
    // Frame(1) red and Frame(2) green means frames are numbered from 1 here, and the kept ones are
    // frames 0 and 1 of the writer's loop.
    EXPECT_EQ(image->FrameCount(), TGif::MaxFrames);
    // The frames kept are the first ones, in order.
    EXPECT_EQ(image->Frame(1)->ScanLine(0)[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image->Frame(2)->ScanLine(0)[0] & 0xFFFFFFu, 0x00FF00u);
}

// The sheet has `.first`, then MaxRules + 10 filler rules, then `.last`. The first rule must
// survive the limit and the last must be dropped.
TEST(StyleBudget, RulesPastTheLimitAreIgnored) {
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    std::string sheet = "<style>.first {color: red}\n";
    const int rules = static_cast<int>(TStyleList::MaxRules) + 10;
    for (int i = 0; i < rules; ++i) {
        sheet += "div p.c" + std::to_string(i) + " {color: red}\n";
    }
    sheet += ".last {color: red}</style><p class=last>x";
    TSectionList doc;
    doc.Styles.Initialize(TDefaultStyleSettings{});
    // Taken after the defaults are loaded, so the bound below counts only the rules the page adds.
    const std::size_t builtIn = doc.Styles.Count();
    ParseHtml(sheet, doc);
    EXPECT_LE(doc.Styles.Count(), TStyleList::MaxRules + builtIn);
    EXPECT_NE(doc.Styles.Find(".first"), nullptr);
    EXPECT_EQ(doc.Styles.Find(".last"), nullptr);
}

// 60 by 20 pictures under different names, so that none comes from the cache.
class PictureBudget : public ::testing::Test {
protected:
    // One 60 by 20 GIF (1200 pixels, all palette index 0) is encoded once. It is written to the
    // shared stream that answers every picture request.
    PictureBudget() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        picture = TGifWriter(60, 20, {0xFF0000, 0x00FF00})
                      .Image(0, 0, 60, 20, std::vector<std::uint8_t>(1200, 0))
                      .Finish();
        stream.Write(picture);
    }

    // Pages are held by unique_ptr. A returned reference stays valid when later calls grow the
    // vector.
    TSectionList& NewPage() {
        pages.push_back(std::make_unique<TSectionList>());
        TSectionList& page = *pages.back();
        page.Styles.Initialize(TDefaultStyleSettings{});
        page.ImageCache = &cache;
        // Every request gets the same stream. Rewinding it is required, or the second picture
        // would be read from the end of the data.
        page.OnImageRequest = [this](const std::string&, TMemoryStream*& s) {
            stream.SetPosition(0);
            s = &stream;
        };
        return page;
    }

    // Which of the page's pictures were had (true) and which show the error picture.
    static std::vector<bool> Shown(TSectionList& page, int count, const char* prefix = "p") {
        std::string html;
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            html += "<img id=" + name + " src=" + name + ".gif>";
        }
        ParseHtml(html, page);
        int maxWidth = 0;
        page.DoLayout(nullptr, 0, 400, 300, maxWidth);
        std::vector<bool> shown;
        for (int i = 0; i < count; ++i) {
            auto* image =
                dynamic_cast<TImageObj*>(page.IDNameList.Find(prefix + std::to_string(i)));
            shown.push_back(image != nullptr && image->HasPicture() && !image->Failed());
        }
        return shown;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    std::string picture;
    TMemoryStream stream;
    TStringBitmapList cache;
    std::vector<std::unique_ptr<TSectionList>> pages;
};

// A budget of 2 * 1200 + 100 = 2500 admits two pictures (2400 pixels). A third would need 3600.
TEST_F(PictureBudget, PicturesPastThePageBudgetShowTheErrorPicture) {
    TSectionList& page = NewPage();
    page.MaxPicturePixels = 2 * 1200 + 100;
    EXPECT_EQ(Shown(page, 4), (std::vector<bool>{true, true, false, false}));
    // A picture already had costs nothing more when it appears again.
    TSectionList& again = NewPage();
    again.MaxPicturePixels = 2 * 1200 + 100;
    EXPECT_EQ(Shown(again, 2), (std::vector<bool>{true, true}));
}

// The cache holds at most 3600 pixels, exactly three pictures. The first page fills it completely.
TEST_F(PictureBudget, TheCacheLetsGoOfIdlePicturesPastItsBudget) {
    cache.SetMaxPixels(3 * 1200);
    {
        TSectionList& first = NewPage();
        EXPECT_EQ(Shown(first, 3), (std::vector<bool>{true, true, true}));
        first.Clear(); // the page goes: its pictures are idle now
    }
    TSectionList& second = NewPage();
    // The "q" prefix gives names the cache has never seen, so both pictures must be decoded and
    // added.
    EXPECT_EQ(Shown(second, 2, "q"), (std::vector<bool>{true, true}));
    // Two of the idle pictures made room for the new ones; the new ones are all kept.
    EXPECT_EQ(cache.Pixels(), 3 * 1200);
    // The lookup uses the upper-case form of the source name.
    EXPECT_GE(cache.IndexOf("Q0.GIF"), 0);
    EXPECT_GE(cache.IndexOf("Q1.GIF"), 0);
}

} // namespace
} // namespace qv::testing
