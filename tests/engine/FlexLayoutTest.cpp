// Flex containers as documentation themes use them: a sidebar beside the body, navigation
// bars, centred boxes; sizes along the line, places across it, and hostile values.

#include "engine/layout/FlexBlock.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Lays out parsed HTML with fixed text metrics at 96 pixels per inch, then reads the resulting
// block rectangles.
class FlexLayoutTest : public ::testing::Test {
protected:
    // The scoped object takes metrics by reference, which works because metrics is declared, and
    // so constructed, before it.
    FlexLayoutTest() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    // Each call clears the document and resets the styles before parsing, so one fixture serves
    // many cases. The layout uses the given width and a view height of 600.
    int Parse(const std::string& html, int width = 400) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc);
        int maxWidth = 0;
        return doc.DoLayout(nullptr, 0, width, 600, maxWidth);
    }
    std::vector<TBlock*> Blocks(std::string_view kind) {
        std::vector<TBlock*> out;
        // The walk is depth first and descends into every block's cell whatever its kind, so
        // nested blocks follow their parent in the result.
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            for (TSectionBase* s : Ptrs(flow)) {
                if (auto* b = dynamic_cast<TBlock*>(s)) {
                    if (kind == b->KindName()) {
                        out.push_back(b);
                    }
                    walk(*b->MyCell);
                }
            }
        };
        walk(doc);
        return out;
    }
    // The items' border boxes as "left+width" from the container's content edge, or
    // with "@top" from the container's content top too.
    std::string Places(bool withTop = false) {
        // Positions are measured from the first flex container only, so the cases here each use a
        // single container.
        const std::vector<TBlock*> flex = Blocks("FlexBlock");
        if (flex.empty()) {
            return "no flex container";
        }
        std::string out;
        for (TBlock* b : Blocks("Block")) {
            // For example, a 100 px item followed by a 50 px item gives "0+100 100+50".
            out += (out.empty() ? "" : " ") + std::to_string(b->MyRect.Left - flex[0]->InnerLeft) +
                   "+" + std::to_string(b->MyRect.Right - b->MyRect.Left);
            if (withTop) {
                out += "@" + std::to_string(b->MyRect.Top - flex[0]->InnerTop) + "h" +
                       std::to_string(b->MyRect.Bottom - b->MyRect.Top);
            }
        }
        return out;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
};

std::string Row(const std::string& containerStyle, const std::vector<std::string>& items) {
    std::string html = "<div style=\"display:flex;" + containerStyle + "\">";
    for (const std::string& style : items) {
        // Each item contains the single letter "x", so an item without a width takes that letter's
        // width.
        html += "<div style=\"" + style + "\">x</div>";
    }
    return html + "</div>";
}

TEST_F(FlexLayoutTest, ItemsShareTheRowAsBrowsersShareIt) {
    struct Case {
        const char* Name;
        std::string Html;
        std::string Places;
    };
    const std::string w100 = "width:100px";
    const std::string w50 = "width:50px";
    const std::string wide = "width:300px;overflow:hidden";
    // The container is 400 px wide. With flex 1 and 3 the basis is 0 and 400 splits 100/300. With
    // grow 0.5 the item gets half of the free 200, so 100 + 100 = 200. With shrink, the 200 excess
    // is divided by shrink times basis, 1:3, giving 300 − 50 and 300 − 150. For space-evenly, 200
    // / 3 ≈ 66.67, so the second item starts at 66 + 100 + 66 = 232.
    const Case cases[] = {
        {"packed at the start", Row("", {w100, w50}), "0+100 100+50"},
        {"grow shares the room", Row("", {"flex:1", "flex:3"}), "0+100 100+300"},
        {"grow adds to the basis", Row("", {w100 + ";flex-grow:1", w50}), "0+350 350+50"},
        {"grow below one hands out a share", Row("", {"flex-basis:100px;flex-grow:0.5", w100}),
         "0+200 200+100"},
        {"shrink by basis", Row("", {wide, wide + ";flex-shrink:3"}), "0+250 250+150"},
        {"no shrink", Row("", {wide + ";flex-shrink:0", wide}), "0+300 300+100"},
        {"shrink stops at the least size", Row("", {wide + ";min-width:280px", wide}),
         "0+280 280+120"},
        {"centred", Row("justify-content:center", {w100, w100}), "100+100 200+100"},
        {"at the end", Row("justify-content:flex-end", {w100, w100}), "200+100 300+100"},
        {"space between", Row("justify-content:space-between", {w100, w100}), "0+100 300+100"},
        {"space around", Row("justify-content:space-around", {w100, w100}), "50+100 250+100"},
        {"space evenly", Row("justify-content:space-evenly", {w100, w100}), "66+100 232+100"},
        {"gap", Row("gap:10px", {w100, w100}), "0+100 110+100"},
        {"gap taken from the room", Row("column-gap:20px", {"flex:1", "flex:1"}), "0+190 210+190"},
        {"order", Row("", {w100, w50 + ";order:-1"}), "50+100 0+50"},
        {"reversed", Row("flex-direction:row-reverse", {w100, w50}), "300+100 250+50"},
        {"automatic margin pushes right", Row("", {w100, w50 + ";margin-left:auto"}),
         "0+100 350+50"},
        {"margins and padding count", Row("", {"margin:0 10px;padding:0 5px;flex:1", w100}),
         "10+280 300+100"},
        {"percent basis", Row("", {"flex:0 0 25%", "flex:0 0 50%"}), "0+100 100+200"},
        {"box sizing", Row("", {"flex:0 0 100px;padding:0 10px;box-sizing:border-box"}), "0+100"},
        {"unknown values keep the defaults",
         Row("justify-content:bogus;flex-direction:sideways", {w100, "flex-grow:x"}),
         "0+100 100+8"},
    };
    for (const Case& c : cases) {
        Parse(c.Html);
        EXPECT_EQ(Places(), c.Places) << c.Name << "\n" << DumpLayout(doc);
    }
}

TEST_F(FlexLayoutTest, ItemsAlignAcrossTheLine) {
    struct Case {
        const char* Name;
        std::string Html;
        std::string Places;
    };
    // These heights are set against the 16 px height of a single text line.
    const std::string tall = "width:50px;height:100px";
    const std::string small = "width:50px;height:40px";
    const Case cases[] = {
        {"stretch makes every item as tall as the line", Row("", {tall, "width:50px"}),
         "0+50@0h100 50+50@0h100"},
        {"a given height is not stretched", Row("", {tall, small}), "0+50@0h100 50+50@0h40"},
        {"start", Row("align-items:flex-start", {tall, "width:50px"}), "0+50@0h100 50+50@0h16"},
        {"centre", Row("align-items:center", {tall, small}), "0+50@0h100 50+50@30h40"},
        {"end", Row("align-items:flex-end", {tall, small}), "0+50@0h100 50+50@60h40"},
        {"align-self wins", Row("align-items:center", {tall, small + ";align-self:flex-end"}),
         "0+50@0h100 50+50@60h40"},
        {"the container's height is the line's", Row("height:200px", {small, "width:50px"}),
         "0+50@0h40 50+50@0h200"},
        {"wrapped lines stack",
         Row("flex-wrap:wrap;row-gap:5px", {"width:250px;height:20px", "width:250px;height:30px"}),
         "0+250@0h20 0+250@25h30"},
    };
    for (const Case& c : cases) {
        Parse(c.Html);
        EXPECT_EQ(Places(true), c.Places) << c.Name << "\n" << DumpLayout(doc);
    }
}

TEST_F(FlexLayoutTest, ColumnsStackTheirItems) {
    struct Case {
        const char* Name;
        std::string Html;
        std::string Places;
    };
    const std::string h50 = "height:50px";
    const Case cases[] = {
        {"stacked and stretched", Row("flex-direction:column;gap:10px", {h50, h50}),
         "0+400@0h50 0+400@60h50"},
        {"centred across", Row("flex-direction:column;align-items:center", {"width:100px", ""}),
         "150+100@0h16 196+8@16h16"},
        {"grow fills a given height",
         Row("flex-direction:column;height:300px", {h50 + ";flex-grow:1", h50}),
         "0+400@0h250 0+400@250h50"},
        {"justified to the end",
         Row("flex-direction:column;height:300px;justify-content:flex-end", {h50, h50}),
         "0+400@200h50 0+400@250h50"},
        {"reversed", Row("flex-direction:column-reverse", {h50, "height:20px"}),
         "0+400@20h50 0+400@0h20"},
    };
    for (const Case& c : cases) {
        Parse(c.Html);
        EXPECT_EQ(Places(true), c.Places) << c.Name << "\n" << DumpLayout(doc);
    }
}

// The row of a documentation theme: a fixed sidebar beside the body, text after it below
// the taller of the two, and the sidebar as tall as the body.
TEST_F(FlexLayoutTest, SidebarBesideTheBody) {
    const std::string body(300, 'w');
    Parse("<div style=\"display:flex\">"
          "<div style=\"width:100px;background:#eee\">nav</div>"
          "<div style=\"flex:1\"><p>" +
          [&] {
              std::string words;
              for (int i = 0; i < 30; ++i) {
                  words += "word ";
              }
              return words;
          }() +
          "</p></div></div><p>after</p>");
    const std::vector<TBlock*> items = Blocks("Block");
    ASSERT_GE(items.size(), 4u);
    // The first two blocks found are the two flex items, in source order; the last is the
    // paragraph after the row.
    TBlock* nav = items[0];
    TBlock* main = items[1];
    EXPECT_EQ(nav->MyRect.Right - nav->MyRect.Left, 100);
    EXPECT_EQ(main->MyRect.Left, 100);
    EXPECT_EQ(main->MyRect.Right, 400);
    // 30 words in 300 px take more than three 16 px lines.
    EXPECT_GT(main->MyRect.Bottom - main->MyRect.Top, 16 * 3); // the text wraps in 300 px
    // The shorter sidebar stretches to the body's bottom.
    EXPECT_EQ(nav->MyRect.Bottom, main->MyRect.Bottom);
    TBlock* after = items.back();
    EXPECT_GE(after->MyRect.Top, main->MyRect.Bottom);
    EXPECT_LT(after->MyRect.Top, main->MyRect.Bottom + 40);
}

// Sphinx's sidebar is as tall as the view (100vh) and clips the rest; a view of another
// height lays it out again at that height.
TEST_F(FlexLayoutTest, ViewHeightsFollowTheView) {
    std::string links;
    for (int i = 0; i < 100; ++i) {
        links += "<p>link</p>";
    }
    Parse("<div style=\"display:flex\"><div style=\"width:100px;height:100vh;overflow:hidden\">" +
          links + "</div><div style=\"flex:1\">body</div></div><div style=\"height:10vw\">x</div>");
    std::vector<TBlock*> items = Blocks("Block");
    ASSERT_GE(items.size(), 2u);
    // At a view of 400 by 600, 100vh is 600 and 10vw is 40.
    EXPECT_EQ(items.front()->MyRect.Bottom - items.front()->MyRect.Top, 600);
    EXPECT_EQ(items.back()->MyRect.Bottom - items.back()->MyRect.Top, 40);
    int maxWidth = 0;
    // The document is laid out again at 500 by 300 without parsing, so view units must be resolved
    // at layout time.
    doc.DoLayout(nullptr, 0, 500, 300, maxWidth);
    items = Blocks("Block");
    EXPECT_EQ(items.front()->MyRect.Bottom - items.front()->MyRect.Top, 300);
    EXPECT_EQ(items.back()->MyRect.Bottom - items.back()->MyRect.Top, 50);

    // Sphinx's sidebar scrolls in a browser; without scroll bars inside a page it grows to
    // hold all its links rather than hiding the last ones.
    Parse("<div style=\"display:flex\"><div style=\"width:100px;height:100vh;overflow-y:auto\">" +
          links + "</div><div style=\"flex:1\">body</div></div>");
    items = Blocks("Block");
    ASSERT_GE(items.size(), 2u);
    // A hundred paragraphs come to well over 1000 px, which shows that overflow-y:auto does not
    // clip the item to 100vh.
    EXPECT_GT(items.front()->MyRect.Bottom - items.front()->MyRect.Top, 1000);
}

// A flex item is its own formatting context: its floats stay inside it and it grows to
// hold them; items never share margins; boxes out of the flow are not items.
TEST_F(FlexLayoutTest, ItemsKeepTheirOwnFloatsAndMargins) {
    Parse("<div style=\"display:flex\">"
          "<div style=\"width:100px\"><div style=\"float:left;width:50px;height:80px\"></div>"
          "a</div><div style=\"width:100px\">b</div></div>");
    std::vector<TBlock*> items = Blocks("Block");
    ASSERT_EQ(items.size(), 3u);
    // The item grows to the 80 px float even though its text needs only one line.
    EXPECT_EQ(items[0]->MyRect.Bottom - items[0]->MyRect.Top, 80);
    EXPECT_EQ(items[2]->MyRect.Left, 100); // the float narrows nothing beside its item

    Parse("<div style=\"display:flex;flex-direction:column\"><p style=\"margin:10px 0\">a</p>"
          "<p style=\"margin:10px 0\">b</p>"
          "<div style=\"display:none\">c</div><div style=\"position:absolute\">d</div></div>");
    items = Blocks("Block");
    ASSERT_EQ(items.size(), 4u);
    // The 10 px bottom and 10 px top margins add up to 20 instead of collapsing into 10.
    EXPECT_EQ(items[1]->MyRect.Top - items[0]->MyRect.Bottom, 20);
}

TEST_F(FlexLayoutTest, HostileValuesStayBounded) {
    const std::vector<std::string> pages = {
        Row("", {"flex-grow:1e308", "flex-grow:1e308;flex-shrink:1e308", "flex:-5 -5 -50px"}),
        Row("gap:-10px;order:99999999999999",
            {"order:-99999999999999;width:-40px", "margin-left:auto;margin-right:auto"}),
        Row("flex-wrap:wrap;gap:100000px", {"width:100000px", "width:100000px"}),
        Row("flex-direction:column;height:100000px;justify-content:space-evenly",
            {"flex-grow:1e308", "flex-grow:nan", "flex-basis:1e308px"}),
    };
    // Grow and shrink near the double limit, NaN, negative sizes and huge orders or gaps must keep
    // every item width between 0 and 200000.
    for (const std::string& page : pages) {
        Parse(page);
        for (TBlock* b : Blocks("Block")) {
            EXPECT_GE(b->MyRect.Right - b->MyRect.Left, 0) << page;
            EXPECT_LE(b->MyRect.Right - b->MyRect.Left, 200'000) << page;
        }
    }

    // Containers nested far beyond any page, centring every level, lay out in bounded time.
    std::string deep;
    // 400 containers, alternating row and column and centring on both axes, must lay out within
    // the 10-second limit below.
    for (int i = 0; i < 400; ++i) {
        deep += "<div style=\"display:flex;align-items:center;justify-content:center;"
                "flex-direction:" +
                std::string(i % 2 == 0 ? "row" : "column") + "\">";
    }
    deep += "x";
    const auto start = std::chrono::steady_clock::now();
    Parse(deep);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(Blocks("FlexBlock").empty());
}

} // namespace
} // namespace qv
