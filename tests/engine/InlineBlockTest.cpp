// Inline elements laid out as inline blocks: boxes that sit in the line like pictures,
// as wide as their content, with their own padding, borders and lines.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/InlineBlockObj.h"
#include "engine/layout/LayoutDump.h"
#include "engine/layout/LineGeometry.h"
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

    // Clears the document and sets its styles up again, so each call starts fresh. It then parses
    // and lays out at width; the widest-content result returned in maxWidth is not used.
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
        // Recurses through blocks and table cells, collecting the text sections. Inline boxes sit
        // in a section's Images list, not in these flows, so sections inside a box are never
        // reached.
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            // Ptrs walks the flow's owned sections as raw pointers. Items that are neither
            // section, block nor table are skipped.
            for (TSectionBase* s : Ptrs(flow)) {
                if (auto* section = dynamic_cast<TSection*>(s)) {
                    out.push_back(section);
                } else if (auto* b = dynamic_cast<TBlock*>(s)) {
                    walk(*b->MyCell);
                } else if (auto* t = dynamic_cast<ThtmlTable*>(s)) {
                    for (const auto& row : t->Rows) {
                        for (const auto& cell : row->Cells) {
                            // A table cell may have no content flow, so only cells that have one
                            // are walked.
                            if (cell->Cell) {
                                walk(*cell->Cell);
                            }
                        }
                    }
                }
            }
        };
        walk(doc);
        return out;
    }
    // Gathers the inline boxes that hang directly in the page's text sections, in section order.
    // Boxes nested inside a box are not found.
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
    // Worked sizes: "wxyz" is 4 × 8 = 32 wide and one 16-pixel line tall. Padding 4 + 4 and
    // borders 1 + 1 make 42, and in height 16 + 2 + 2 + 1 + 1 = 22. Margins count in the box as
    // well: 16 + 10 = 26. Two 40-character words need 648 pixels, so the box takes the whole
    // 400-pixel line and wraps into two lines, 32 tall.
    const Case cases[] = {
        {"shrinks to its text", "", "wxyz", 32, 16},
        {"padding and borders count", "padding:2px 4px;border:1px solid", "wxyz", 42, 22},
        {"a given size", "width:100px;height:40px", "x", 100, 40},
        {"margins count", "margin:0 5px", "ab", 26, 16},
        {"long content takes the line and wraps in it", "",
         std::string(40, 'w') + " " + std::string(40, 'w'), 400, 32},
    };
    for (const Case& c : cases) {
        // Each case puts one box between plain words, so exactly one box is expected.
        Parse("<p>ab <span style=\"display:inline-block;" + c.Style + "\">" + c.Content +
              "</span> cd</p>");
        const std::vector<const TInlineBlockObj*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.Name << "\n" << DumpLayout(doc);
        EXPECT_EQ(boxes[0]->ImageWidth, c.Width) << c.Name;
        EXPECT_EQ(boxes[0]->ImageHeight, c.Height) << c.Name;
    }
}

TEST_F(InlineBlockTest, ANavigationBarKeepsItsButtonsOnOneLine) {
    // Two boxes touch with no space between them. All three and the trailing word must still fit
    // one line.
    Parse("<p><b style=\"display:inline-block;padding:0 8px\">One</b>"
          "<b style=\"display:inline-block;padding:0 8px\">Two</b> "
          "<b style=\"display:inline-block;padding:0 8px\">Three</b> after</p>");
    const std::vector<const TInlineBlockObj*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u) << DumpLayout(doc);
    // "One" is 24 pixels wide, plus 8 pixels of padding on each side, giving 40.
    EXPECT_EQ(boxes[0]->ImageWidth, 40);
    // Its text shares the line's baseline: the 4 pixels below it hang under the baseline.
    EXPECT_EQ(boxes[0]->VSpaceB, -4);
    const std::vector<TSection*> sections = Sections();
    ASSERT_EQ(sections.size(), 1u);
    // The three boxes do not break the paragraph into more lines.
    EXPECT_EQ(sections[0]->Lines.Count(), 1u);

    // The text inside is the box's own, not the paragraph's.
    EXPECT_EQ(sections[0]->Buff.find(u"One"), std::u16string::npos);
    EXPECT_NE(sections[0]->Buff.find(u"after"), std::u16string::npos);
}

// Boxes and pictures placed by vertical-align against a line of 16-pixel text (ascent 12,
// descent 4): where the 30-pixel object's top lies against the baseline, and how tall the
// line becomes to hold it.
TEST_F(InlineBlockTest, VerticalAlignPlacesBoxesAndPicturesInTheLine) {
    struct Case {
        const char* Align;
        int TopFromBaseline;
        int LineHeight;
    };
    // Tops are measured from the baseline, and negative means above it. For "10px" the box's
    // bottom rises 10 pixels to -10, its top is at -40, and the line is 40 + 4 (descent) = 44
    // tall. "-0.5em" lowers it by 8, putting the top at -22. "top" lines its top up with the
    // text's ascent at -12. "bottom" puts its bottom at the descent, 4 - 30 = -26.
    const Case cases[] = {
        {"baseline", -30, 34},    {"top", -12, 30},    {"bottom", -26, 30}, {"text-top", -12, 30},
        {"text-bottom", -26, 30}, {"middle", -19, 30}, {"sub", -26, 30},    {"super", -36, 40},
        {"10px", -40, 44},        {"-50%", -20, 30},   {"-0.5em", -22, 30},
    };
    const std::string objects[] = {
        "<span style=\"display:inline-block;width:20px;height:30px;vertical-align:%\"></span>",
        "<img width=20 height=30 style=\"vertical-align:%\">",
    };
    for (const std::string& object : objects) {
        for (const Case& c : cases) {
            std::string html = object;
            // Puts the alignment value in place of the % in the object's template.
            html.replace(html.find('%'), 1, c.Align);
            Parse("<p>ab " + html + " cd</p>");
            const std::vector<TSection*> sections = Sections();
            ASSERT_EQ(sections.size(), 1u) << c.Align;
            TSection& s = *sections[0];
            ASSERT_EQ(s.Images.Count(), 1u) << c.Align;
            // Finds the line holding the object's position in the text. A null line means the
            // object was not placed on any line.
            const TLineAt at = LineOfOffset(s, s.Images[0]->Pos);
            ASSERT_NE(at.Line, nullptr) << c.Align;
            // Baseline y: the line's top, plus the space before it, plus its height, minus the
            // descent below the baseline.
            const int baseline = at.Top + at.Line->SpaceBefore + at.Line->LineHt - at.Line->Descent;
            const TRect box = ObjectBox(s, *s.Images[0]);
            EXPECT_EQ(box.Top - baseline, c.TopFromBaseline) << object << " " << c.Align;
            EXPECT_EQ(at.Line->Advance(), c.LineHeight) << object << " " << c.Align;
        }
    }
}

// A table cell's vertical-align is the cell's: a box inside sits on the baseline unless it
// asks otherwise, and Doxygen's file list puts its top-aligned folder icons level with
// their names.
TEST_F(InlineBlockTest, ACellsAlignmentDoesNotPassToTheBoxesInIt) {
    // A top-aligned 24×18 icon with a 4-pixel bottom margin, before a link in a top-aligned cell.
    const std::string icon = "<span style=\"display:inline-block;width:24px;height:18px;"
                             "margin-bottom:4px;vertical-align:top\"></span>";
    Parse("<table><tr><td style=\"vertical-align:middle\">"
          "<span style=\"display:inline-block;width:20px;height:30px\"></span>ab</td></tr>"
          "<tr><td style=\"vertical-align:top\">" +
          icon + "<a href=x>doc</a></td></tr></table>");
    const std::vector<TSection*> sections = Sections();
    ASSERT_EQ(sections.size(), 2u) << DumpLayout(doc);
    // The middle-aligned cell leaves its box at the default baseline alignment.
    EXPECT_EQ(sections[0]->Images[0]->Align, AlignBaseline);
    TSection& s = *sections[1];
    const TLineAt at = LineOfOffset(s, s.Images[0]->Pos);
    ASSERT_NE(at.Line, nullptr);
    // The icon's top meets the top of the line's content.
    EXPECT_EQ(ObjectBox(s, *s.Images[0]).Top, at.Top + at.Line->SpaceBefore);
    // 18 + 4 of bottom margin = 22. The line is as tall as the icon with its margin.
    EXPECT_EQ(at.Line->Advance(), 22);
}

TEST_F(InlineBlockTest, NestedBoxesStayBounded) {
    std::string html;
    // 300 boxes, each opened inside the one before, to check that deep nesting still lays out
    // within the page width.
    for (int i = 0; i < 300; ++i) {
        html += "<span style=\"display:inline-block;padding:1px\">";
    }
    Parse(html + "x");
    const std::vector<const TInlineBlockObj*> boxes = Boxes();
    // Only the outermost box sits in a page section; the rest are inside it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0]->ImageWidth, 400);
}

} // namespace
} // namespace qv
