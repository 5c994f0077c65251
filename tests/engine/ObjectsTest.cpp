// Embedded objects as the parser reads them (OBJECT with and without the application's
// object handler, EMBED as a panel) and the pictures behind table cells and rows. The
// documents here have no window, so their panels have none either.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/PanelObj.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MemoryStream.h"
#include "platform/TextMetrics.h"
#include "tests/engine/GifWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {
namespace {

class ObjectsTest : public ::testing::Test {
protected:
    // metrics is declared before scoped, so it is built before scoped receives it; the screen is
    // set to 96 pixels per inch before any layout.
    ObjectsTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        doc.Styles.Initialize(TDefaultStyleSettings{});
    }

    int Parse(const std::string& html, int width = 400) {
        ParseHtml(html, doc, events);
        int maxWidth = 0;
        // The layout height is kept in height for the painting test; the widest line found is not
        // used.
        height = doc.DoLayout(nullptr, 0, width, 600, maxWidth);
        return height;
    }
    static std::u16string AllText(TSectionList& doc) {
        std::u16string out;
        // Walks the flow depth first in document order, taking each section's buffer and
        // descending into each block's cell; other items add nothing.
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            for (std::size_t i = 0; i < flow.Count(); ++i) {
                if (auto* s = dynamic_cast<TSection*>(flow[i])) {
                    out += s->Buff;
                } else if (auto* b = dynamic_cast<TBlock*>(flow[i])) {
                    walk(*b->MyCell);
                }
            }
        };
        walk(doc);
        return out;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    THtmlParseEvents events;
    int height = 0;
};

TEST_F(ObjectsTest, ObjectHandlerKeepsThePanelOrLetsTheContentShow) {
    for (const bool want : {true, false}) {
        SCOPED_TRACE(want ? "panel wanted" : "panel refused");
        // Each pass uses a fresh document so panels and text from the first pass cannot reach the
        // second.
        TSectionList page;
        page.Styles.Initialize(TDefaultStyleSettings{});
        std::vector<std::string> attributes;
        std::vector<std::string> params;
        int calls = 0;
        events.OnObjectTag = [&](ThvPanel* panel, const std::vector<std::string>& a,
                                 const std::vector<std::string>& p, bool& wantPanel) {
            ++calls;
            EXPECT_EQ(panel, nullptr) << "a document without a window makes no windows";
            attributes = a;
            params = p;
            wantPanel = want;
        };
        ParseHtml("<p>a<object classid=\"x:1\" width=40 height=30>\n <param name=movie "
                  "value=\"m.swf\">\n <param value=orphan> <param name=loop value=true>"
                  "<b>fallback</b></object>z",
                  page, events);
        int maxWidth = 0;
        page.DoLayout(nullptr, 0, 400, 600, maxWidth);
        EXPECT_EQ(calls, 1);
        // Attributes arrive as upper-case names with their values, and each PARAM as name=value;
        // the PARAM with no NAME is left out.
        EXPECT_EQ(attributes, (std::vector<std::string>{"CLASSID=x:1", "WIDTH=40", "HEIGHT=30"}));
        EXPECT_EQ(params, (std::vector<std::string>{"movie=m.swf", "loop=true"}))
            << "a PARAM without NAME gives no line";
        ASSERT_EQ(page.PanelList.size(), want ? 1u : 0u);
        // When the handler keeps the panel, the OBJECT's content is not shown; when it refuses,
        // the fallback text shows instead.
        EXPECT_EQ(AllText(page).find(u"fallback") != std::u16string::npos, !want);
        EXPECT_NE(AllText(page).find(u"z"), std::u16string::npos) << "the page goes on";
        if (want) {
            EXPECT_EQ(page.PanelList[0]->ImageWidth, 40);
            EXPECT_EQ(page.PanelList[0]->ImageHeight, 30);
        }
    }
}

TEST_F(ObjectsTest, WithoutAHandlerObjectIsPassedOverAndEmbedIsAPanel) {
    Parse("<p>a<object><param name=x value=1>inside</object> <embed src=e.swf width=50%> b");
    EXPECT_NE(AllText(doc).find(u"inside"), std::u16string::npos);
    ASSERT_EQ(doc.PanelList.size(), 1u) << "EMBED only";
    const TPanelObj* embed = doc.PanelList[0];
    EXPECT_EQ(embed->Src, "e.swf");
    // 50% of the 400-pixel layout width gives 200; with no height given, 200 * 20 / 30 = 133 keeps
    // the 30 by 20 proportions.
    EXPECT_EQ(embed->ImageWidth, 200) << "half of 400";
    EXPECT_EQ(embed->ImageHeight, 200 * 20 / 30) << "the natural 30 by 20 keeps its shape";
}

// A cell's picture and, for a cell without one, its row's, tiled within the cell.
TEST_F(ObjectsTest, CellAndRowBackgroundPicturesArePainted) {
    const auto solid = [](std::uint32_t rgb) {
        // Builds a 4 by 4 GIF whose pixels all use palette entry 0, so the picture is one solid
        // colour.
        return testing::TGifWriter(4, 4, {rgb, rgb})
            .Image(0, 0, 4, 4, std::vector<std::uint8_t>(16, 0))
            .Finish();
    };
    std::map<std::string, TMemoryStream> pictures;
    pictures["cell.gif"].Write(solid(0x00C000));
    pictures["row.gif"].Write(solid(0x0000C0));
    doc.OnImageRequest = [&](const std::string& src, TMemoryStream*& stream) {
        const auto it = pictures.find(src);
        // Names not in the map get a null stream, which is how none.gif goes missing.
        stream = it != pictures.end() ? &it->second : nullptr;
    };
    Parse("<table cellspacing=0 cellpadding=0>"
          "<tr><td background=cell.gif width=40 height=30>&nbsp;</td><td width=40>&nbsp;</td>"
          "<tr background=row.gif><td height=30>&nbsp;</td>"
          "<td style=\"background-image: url(none.gif)\" height=30>&nbsp;</td></table>");
    TBitmap window(200, 100);
    window.Canvas().Brush.Color = clWhite;
    window.Canvas().FillRect(TRect{0, 0, 200, 100});
    doc.SetBackground(clWhite);
    PaintDocumentWindow(window.Canvas(), doc, TRect{0, 0, 200, 100}, 0, 200, 100, 200, height);
    // The table sits at the top left (the body has no margins here).
    EXPECT_EQ(window.Canvas().Pixel(35, 25), RGBColor(0, 0xC0, 0)) << "cell picture";
    EXPECT_EQ(window.Canvas().Pixel(75, 25), clWhite) << "no picture in the next cell";
    EXPECT_EQ(window.Canvas().Pixel(35, 55), RGBColor(0, 0, 0xC0)) << "row picture";
    EXPECT_EQ(window.Canvas().Pixel(75, 55), clWhite)
        << "a picture that cannot be had is dropped; the row's does not replace it";
}

} // namespace
} // namespace qv
