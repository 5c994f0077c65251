// Pictures in pages: how IMG elements get their pictures, how big their boxes are, how
// they paint and what a point over them answers.

#include "engine/layout/GIFImage.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/ImageLoad.h"
#include "engine/layout/ImageObj.h"
#include "engine/layout/LayoutDump.h"
#include "engine/layout/RenderPage.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/ImageCache.h"
#include "engine/parse/UrlTarget.h"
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

// Colours as 0xRRGGBB values. Every TGifWriter palette below is {Red, Green}, so palette index 0
// paints red and index 1 paints green.
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;

// A 60 by 20 red picture.
std::string Wide() {
    // 1200 = 60 × 20 pixels, all set to palette index 0, so the whole picture is red.
    return TGifWriter(60, 20, {Red, Green})
        .Image(0, 0, 60, 20, std::vector<std::uint8_t>(1200, 0))
        .Finish();
}

// Two 2 by 2 frames, red then green.
std::string Blink() {
    // Loop and two Control blocks, each before one frame. The animation test counts on exactly two
    // frames, red then green.
    return TGifWriter(2, 2, {Red, Green})
        .Loop(0)
        .Control(1, 10)
        .Image(0, 0, 2, 2, {0, 0, 0, 0})
        .Control(1, 10)
        .Image(0, 0, 2, 2, {1, 1, 1, 1})
        .Finish();
}

class Images : public ::testing::Test {
protected:
    // scoped is built from metrics. metrics is declared before it, so it is already constructed
    // when scoped receives it.
    Images() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        doc.Styles.Initialize(TDefaultStyleSettings{});
        // The page looks pictures up in this shared cache, so several IMG elements with the same
        // src cause only one request.
        doc.ImageCache = &cache;
        files["wide.gif"] = Wide();
        files["blink.gif"] = Blink();
        // Every request is counted by src. "later.gif" gets the waiting stream, so its picture
        // stays pending. A name missing from files leaves stream as it was passed in, and the
        // tests treat that picture as failed.
        doc.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
            ++requests[src];
            if (src == "later.gif") {
                stream = &ImageWaitStream();
                return;
            }
            auto it = files.find(src);
            if (it == files.end()) {
                return;
            }
            // streams owns each stream it creates, so the raw pointer handed back stays valid
            // after the lambda returns.
            streams.push_back(std::make_unique<TMemoryStream>());
            streams.back()->Write(it->second);
            stream = streams.back().get();
        };
    }

    // Parses into the fixture's document, then lays it out and paints it at the given width. The
    // result's Picture holds the painted page for pixel checks.
    TRenderResult Render(const std::string& html, int width = 420) {
        ParseHtml(html, doc);
        return RenderDocument(doc, width);
    }
    // The boxes of the page's objects, "WxH", in document order.
    std::vector<std::string> Boxes() {
        const std::string dump = DumpLayout(doc);
        std::vector<std::string> out;
        // Lines "object @<offset> <W>x<H> ...".
        for (std::size_t at = dump.find("object @"); at != std::string::npos;
             at = dump.find("object @", at + 1)) {
            // at + 8 skips "object @", and the next space ends the offset, so from points at the
            // size. For example, "object @3 60x20 ..." yields "60x20".
            const std::size_t from = dump.find(' ', at + 8) + 1;
            out.push_back(dump.substr(from, dump.find(' ', from) - from));
        }
        return out;
    }
    TImageObj* Image(const std::string& id) {
        // Yields null when no element has that id or the element is not a picture. The tests guard
        // this with ASSERT_TRUE.
        return dynamic_cast<TImageObj*>(doc.IDNameList.Find(id));
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TStringBitmapList cache;
    TSectionList doc;
    std::map<std::string, std::string> files;
    std::map<std::string, int> requests;
    std::vector<std::unique_ptr<TMemoryStream>> streams;
};

TEST_F(Images, BoxSizesFollowTheAttributesAndThePicture) {
    // Worked sizes for the 60×20 picture. width=50% of a 400-pixel div gives 200, and the height
    // scales to 20·200/60 = 66.67, cut to 66. height=30 gives 60·30/20 = 90. border=3 adds 6 to
    // each side's total. Inside a link the picture gets a 1-pixel border unless border=0. A
    // missing or pending picture takes a 24×24 box, and a width attribute overrides only its
    // width.
    struct TCase {
        const char* Html;
        const char* Box;
    } cases[] = {
        {"<img src=wide.gif>", "60x20"},
        {"<div style='width:400px'><img src=wide.gif width=50%></div>", "200x66"},
        {"<img src=wide.gif height=30>", "90x30"},
        {"<img src=wide.gif width=10 height=15>", "10x15"},
        {"<img src=wide.gif style='width:30px'>", "30x10"},
        {"<img src=wide.gif border=3>", "66x26"},
        {"<a href=x><img src=wide.gif></a>", "62x22"},
        {"<a href=x><img src=wide.gif border=0></a>", "60x20"},
        {"<img src=nothing.gif>", "24x24"},
        {"<img src=nothing.gif width=100>", "100x24"},
        {"<img src=later.gif>", "24x24"},
    };
    for (const TCase& c : cases) {
        // Each case starts from an emptied document with its styles set up again, so Boxes sees
        // only this case's one object.
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        Render(c.Html);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.Box}) << c.Html;
    }
}

TEST_F(Images, PlaceholdersMakeRoomForTheAltTextAndWaitersAreListed) {
    Render("<img id=a src=later.gif alt='A picture that takes its time'>"
           "<img id=b src=nothing.gif alt=x>");
    // "later.gif" is pending, while "nothing.gif" has no file and so fails outright.
    TImageObj* waiting = Image("a");
    TImageObj* failed = Image("b");
    ASSERT_TRUE(waiting && failed);
    EXPECT_TRUE(waiting->Waiting);
    EXPECT_FALSE(failed->Waiting);
    EXPECT_TRUE(failed->Failed());
    // The pending placeholder grows wide enough for its alt text but keeps the 24-pixel height.
    EXPECT_GT(waiting->ImageWidth, 100);
    EXPECT_EQ(waiting->ImageHeight, 24);
    // Only the pending picture is listed for a later load. The failed one is not listed.
    ASSERT_EQ(doc.MissingImages.size(), 1u);
    // The listed key is the src upper-cased, paired with the object that waits for it.
    EXPECT_EQ(doc.MissingImages[0].first, "LATER.GIF");
    EXPECT_EQ(doc.MissingImages[0].second, waiting);
}

TEST_F(Images, PicturesPaintScaledAndTransparentPixelsShowThePage) {
    // Left column opaque red, right column transparent.
    files["half.gif"] = TGifWriter(2, 1, {Red, Green})
                            .Control(0, 0, 1)
                            .Image(0, 0, 2, 1, {0, 1})
                            .Finish();
    // A blue page with no margin, so any spot the picture leaves transparent shows blue.
    const TRenderResult r = Render("<body bgcolor=#0000ff style='margin:0'>"
                                   "<img id=i src=half.gif width=20 height=10></body>");
    TImageObj* image = Image("i");
    ASSERT_TRUE(image);
    TCanvas& c = r.Picture->Canvas();
    const int x = image->DrawX;
    const int y = image->DrawYY;
    // Scaled from 2×1 to 20×10, each source pixel covers a 10×10 square. Offsets 2 and 9 fall in
    // the left, red square, offset 12 falls in the transparent right one, and offset 21 lies past
    // the picture.
    EXPECT_EQ(c.Pixel(x + 2, y + 2), RGBColor(255, 0, 0));
    EXPECT_EQ(c.Pixel(x + 9, y + 9), RGBColor(255, 0, 0));
    EXPECT_EQ(c.Pixel(x + 12, y + 5), RGBColor(0, 0, 255)); // the page shows through
    EXPECT_EQ(c.Pixel(x + 21, y + 5), RGBColor(0, 0, 255));
}

TEST_F(Images, BlockBackgroundsAndListMarkersShowTheirPictures) {
    // 16 = 4 × 4 pixels, all palette index 0, so the picture is solid red.
    files["red.gif"] = TGifWriter(4, 4, {Red, Green})
                           .Image(0, 0, 4, 4, std::vector<std::uint8_t>(16, 0))
                           .Finish();
    const TRenderResult r =
        Render("<body style='margin:0'>"
               "<div style='background-image:url(red.gif);width:50px;height:20px'></div>"
               "<ul style='list-style-image:url(red.gif);margin:0'><li>item</ul>"
               "<div style='background-image:url(gone.gif);height:20px'>x</div></body>");
    TCanvas& c = r.Picture->Canvas();
    // (25, 10) lies inside the 50×20 div, where the picture tiles. (60, 10) lies past its width,
    // where the white page shows.
    EXPECT_EQ(c.Pixel(25, 10), RGBColor(255, 0, 0));
    EXPECT_EQ(c.Pixel(60, 10), RGBColor(255, 255, 255));
    // The marker sits left of the item's text on its first line.
    int red = 0;
    // Counts red pixels in a window below the first div, covering the list item's line.
    for (int y = 20; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            red += c.Pixel(x, y) == RGBColor(255, 0, 0) ? 1 : 0;
        }
    }
    // Exactly one 4×4 marker picture, with no tiling. The block whose background picture is
    // missing adds no red.
    EXPECT_EQ(red, 16);
}

TEST_F(Images, SvgPicturesTakeTheirOwnSizeOrTheAttributesAndPaint) {
    // logo.svg states its own size, 30×12. box.svg has only a viewBox, 10 by 5. damaged.svg ends
    // mid-element.
    files["logo.svg"] = "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg' "
                        "width='30' height='12'><rect width='30' height='12' fill='#00ff00'/>"
                        "</svg>";
    files["box.svg"] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 5'>"
                       "<rect width='10' height='5' fill='#ff0000'/></svg>";
    files["damaged.svg"] = "<svg xmlns='http://www.w3.org/2000/svg' width='30'><rect";
    // One width scales the other side in proportion: 60·12/30 = 24. Both attributes given are used
    // as they stand, even against the picture's shape. A viewBox alone supplies 10×5. A picture
    // that fails to parse gets the same 24×24 box as a missing file.
    struct TCase {
        const char* Html;
        const char* Box;
    } cases[] = {
        {"<img src=logo.svg>", "30x12"},
        {"<img src=logo.svg width=60>", "60x24"},
        {"<img src=logo.svg width=10 height=40>", "10x40"},
        {"<img src=box.svg>", "10x5"},
        {"<img src=damaged.svg>", "24x24"}, // the broken-picture box, as for a missing file
    };
    for (const TCase& c : cases) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        Render(c.Html);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.Box}) << c.Html;
    }
    doc.Clear();
    doc.Styles.Initialize(TDefaultStyleSettings{});
    const TRenderResult r =
        Render("<body style='margin:0'><img id=i src=logo.svg width=60 height=24>"
               "<div style='background-image:url(box.svg);width:50px;height:20px'></div></body>");
    TImageObj* image = Image("i");
    ASSERT_TRUE(image);
    TCanvas& c = r.Picture->Canvas();
    // (30, 12) is the centre of the 60×24 box, which the green rect fills once scaled.
    EXPECT_EQ(c.Pixel(image->DrawX + 30, image->DrawYY + 12), RGBColor(0, 255, 0));
    // The div starts below the picture's line. Ten pixels down into it, at x = 3, the 10×5 red SVG
    // shows because it repeats across the block.
    const int below = image->DrawYY + 24 + 10;
    EXPECT_EQ(c.Pixel(3, below), RGBColor(255, 0, 0)) << "an SVG background tiles the block";
}

TEST_F(Images, AnimationsComeOnceFromTheCacheAndAdvanceOnlyWhenPainted) {
    Render("<img id=a src=blink.gif><img id=b src=blink.gif>");
    // Two IMG elements share one src but cause a single request, because the second comes from the
    // cache.
    EXPECT_EQ(requests["blink.gif"], 1);
    TImageObj* a = Image("a");
    TImageObj* b = Image("b");
    ASSERT_TRUE(a && b && a->Animation() && b->Animation());
    // Each object keeps its own animation state, even though the picture data is shared, and both
    // are listed for animating.
    EXPECT_NE(a->Animation(), b->Animation());
    ASSERT_EQ(doc.AnimatedImages.size(), 2u);

    // A time far past every frame delay, so one AnimateImages call moves each animation to its
    // next frame.
    const std::int64_t later = std::int64_t{1} << 50;
    // Returns true when some animation changed frame.
    EXPECT_TRUE(AnimateImages(doc, later, nullptr));
    EXPECT_EQ(a->Animation()->CurrentFrame(), 2);
    EXPECT_EQ(b->Animation()->CurrentFrame(), 2);
    // Not painted since: they stand still.
    EXPECT_FALSE(AnimateImages(doc, later * 2, nullptr));
    EXPECT_EQ(a->Animation()->CurrentFrame(), 2);
}

TEST_F(Images, PointsOverMapsAndIsmapLinksAnswerTheirLinks) {
    Render("<map name=m><area shape=rect coords='0,0,29,19' href=left.htm title=Left>"
           "<area shape=rect coords='30,0,59,19' href=right.htm></map>"
           "<img id=u src=wide.gif usemap=#M>"
           "<a href=go.htm><img id=s src=wide.gif ismap border=0></a>");
    TImageObj* mapped = Image("u");
    TImageObj* ismap = Image("s");
    ASSERT_TRUE(mapped && ismap);
    TBitmap scratch(4, 4);
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;

    // Map areas cover x 0–29 and 30–59. usemap=#M finds the map named m despite the case
    // difference. An offset of 40 hits the right area, and an offset of 3 hits the left one, which
    // also yields its title.
    int found = doc.GetLinkAt(scratch.Canvas(), mapped->DrawX + 40, mapped->DrawYY + 5, link,
                              control, title);
    ASSERT_TRUE(found & LinkFound);
    EXPECT_EQ(link->Url, "right.htm");
    found = doc.GetLinkAt(scratch.Canvas(), mapped->DrawX + 3, mapped->DrawYY + 5, link,
                          control, title);
    ASSERT_TRUE(found & LinkFound);
    EXPECT_EQ(link->Url, "left.htm");
    EXPECT_EQ(title, "Left");

    // An ismap picture inside a link appends the point's offset within the picture to the link.
    // Offset (12, 14) gives "?12,14".
    found = doc.GetLinkAt(scratch.Canvas(), ismap->DrawX + 12, ismap->DrawYY + 14, link,
                          control, title);
    ASSERT_TRUE(found & LinkFound);
    EXPECT_EQ(link->Url, "go.htm?12,14");
}

} // namespace
} // namespace qv::testing
