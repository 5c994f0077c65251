// Inline elements laid out as inline blocks: boxes that sit in the line like pictures,
// as wide as their content, with their own padding, borders and lines.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/InlineBlockObj.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

class InlineBlockTest : public ::testing::Test {
protected:
    InlineBlockTest() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    void Parse(const std::string& html, int width = 400) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, 600, maxWidth);
    }
    // The text sections of the page, outside inline boxes.
    std::vector<TSection*> Sections() {
        std::vector<TSection*> out;
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            for (TSectionBase* s : Ptrs(flow)) {
                if (auto* section = dynamic_cast<TSection*>(s)) {
                    out.push_back(section);
                } else if (auto* b = dynamic_cast<TBlock*>(s)) {
                    walk(*b->MyCell);
                }
            }
        };
        walk(doc);
        return out;
    }
    std::vector<const TInlineBlockObj*> Boxes() {
        std::vector<const TInlineBlockObj*> out;
        for (TSection* section : Sections()) {
            for (const TFloatingObj* obj : Ptrs(section->Images)) {
                if (auto* box = dynamic_cast<const TInlineBlockObj*>(obj)) {
                    out.push_back(box);
                }
            }
        }
        return out;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
};

TEST_F(InlineBlockTest, BoxesSitInTheLineAsWideAsTheirContent) {
    struct Case {
        const char* Name;
        std::string Style;
        std::string Content;
        int Width;
        int Height;
    };
    const Case cases[] = {
        {"shrinks to its text", "", "wxyz", 32, 16},
        {"padding and borders count", "padding:2px 4px;border:1px solid", "wxyz", 42, 22},
        {"a given size", "width:100px;height:40px", "x", 100, 40},
        {"margins count", "margin:0 5px", "ab", 26, 16},
        {"long content takes the line and wraps in it", "",
         std::string(40, 'w') + " " + std::string(40, 'w'), 400, 32},
    };
    for (const Case& c : cases) {
        Parse("<p>ab <span style=\"display:inline-block;" + c.Style + "\">" + c.Content +
              "</span> cd</p>");
        const std::vector<const TInlineBlockObj*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.Name << "\n" << DumpLayout(doc);
        EXPECT_EQ(boxes[0]->ImageWidth, c.Width) << c.Name;
        EXPECT_EQ(boxes[0]->ImageHeight, c.Height) << c.Name;
    }
}

TEST_F(InlineBlockTest, ANavigationBarKeepsItsButtonsOnOneLine) {
    Parse("<p><b style=\"display:inline-block;padding:0 8px\">One</b>"
          "<b style=\"display:inline-block;padding:0 8px\">Two</b> "
          "<b style=\"display:inline-block;padding:0 8px\">Three</b> after</p>");
    const std::vector<const TInlineBlockObj*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u) << DumpLayout(doc);
    EXPECT_EQ(boxes[0]->ImageWidth, 40);
    // Its text shares the line's baseline: the 4 pixels below it hang under the baseline.
    EXPECT_EQ(boxes[0]->VSpaceB, -4);
    const std::vector<TSection*> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]->Lines.Count(), 1u);

    // The text inside is the box's own, not the paragraph's.
    EXPECT_EQ(sections[0]->Buff.find(u"One"), std::u16string::npos);
    EXPECT_NE(sections[0]->Buff.find(u"after"), std::u16string::npos);
}

TEST_F(InlineBlockTest, NestedBoxesStayBounded) {
    std::string html;
    for (int i = 0; i < 300; ++i) {
        html += "<span style=\"display:inline-block;padding:1px\">";
    }
    Parse(html + "x");
    const std::vector<const TInlineBlockObj*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0]->ImageWidth, 400);
}

} // namespace
} // namespace qv
