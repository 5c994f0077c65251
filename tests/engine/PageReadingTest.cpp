// Pages as documentation generators write them, read the way browsers read them: white
// space kept where the style asks, absolutely placed content, wide blocks, inline elements
// that hide or float, small capitals and rules.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/layout/LayoutTypes.h"
#include "engine/layout/WhiteSpaceText.h"
#include "engine/parse/EngineSettings.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

class PageReadingTest : public ::testing::Test {
protected:
    PageReadingTest() : scoped(metrics) { SetScreenPixelsPerInch(96); }

    // Lays the page out `width` wide; the document height comes back.
    int Parse(const std::string& html, int width = 400) {
        // Each call starts from an empty document with fresh styles, so a test can parse several
        // pages in turn; MaxWidth, passed to DoLayout, is zeroed first.
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(html, doc);
        MaxWidth = 0;
        return doc.DoLayout(nullptr, 0, width, 600, MaxWidth);
    }
    template <class T> std::vector<T*> Of() {
        std::vector<T*> out;
        // Walks depth first and still descends into a block that matched, so nested items of type
        // T are found too, in document order.
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            for (TSectionBase* s : Ptrs(flow)) {
                if (auto* t = dynamic_cast<T*>(s)) {
                    out.push_back(t);
                }
                if (auto* b = dynamic_cast<TBlock*>(s)) {
                    walk(*b->MyCell);
                }
            }
        };
        walk(doc);
        return out;
    }
    // The section text with line breaks as '|', no-break spaces as '_'.
    static std::string Shown(std::u16string_view text) {
        std::string out;
        for (char16_t c : text) {
            out += c == BreakChar ? '|' : c == NoBreakSpace ? '_' : static_cast<char>(c);
        }
        return out;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (TSection* s : Of<TSection>()) {
            out.push_back(Shown(s->Buff));
        }
        return out;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    int MaxWidth = 0;
};

TEST(WhiteSpaceText, ShapesKeptText) {
    struct Case {
        TWhiteSpace Mode;
        int Column;
        std::u16string In;
        std::string Out;
    };
    // Tab stops fall every 8 columns: a tab after "a" at column 1 becomes 7 no-break spaces, one
    // from column 3 becomes 5, one at column 8 takes a full 8, and after a break the count starts
    // again at 0.
    const Case cases[] = {
        {TWhiteSpace::Pre, 0, u"a\tb", "a_______b"},
        {TWhiteSpace::Pre, 3, u"\tx", "_____x"}, // to the next stop from column 3
        {TWhiteSpace::Pre, 0, u"12345678\tx", "12345678________x"}, // a full stop's width
        {TWhiteSpace::Pre, 0, u"ab\n\tc", "ab|________c"}, // columns count from the line end
        {TWhiteSpace::Pre, 0, u"a  b", "a__b"},
        {TWhiteSpace::PreWrap, 0, u"a  b", "a_ b"}, // the last space of a run breaks
        {TWhiteSpace::PreWrap, 0, u"  a", "_ a"},
        {TWhiteSpace::PreWrap, 0, u"a \nb", "a_|b"},
        {TWhiteSpace::PreLine, 0, u"a b\nc", "a b|c"},
    };
    for (const Case& c : cases) {
        TokenObj in;
        in.AddString(c.In, 0);
        TokenObj out;
        ShapeKeptText(in, c.Mode, c.Column, out);
        std::string shown;
        for (char16_t u : out.Text()) {
            shown += u == BreakChar ? '|' : u == NoBreakSpace ? '_' : static_cast<char>(u);
        }
        EXPECT_EQ(shown, c.Out) << std::string(c.In.begin(), c.In.end());
    }
    // ColumnAtEnd counts the characters after the last break: "cde" gives 3.
    EXPECT_EQ(ColumnAtEnd(std::u16string(u"ab") + BreakChar + u"cde"), 3);
}

TEST_F(PageReadingTest, PreTextExpandsTabsAndDropsTheFirstLineEnd) {
    Parse("<pre>\ncol\tnext\tlast\nlonger1\t2\n<b>ab</b>\tc</pre>");
    // The newline right after the PRE tag adds no line. "col" plus 5 spaces reaches column 8 and
    // "next" plus 4 reaches 16, while "longer1" needs one. Bold markup does not disturb the
    // columns, and each line becomes its own section.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"col     next    last ", "longer1 2 ", "ab      c "}));
    // Plain text files are shown the same way.
    doc.Clear();
    doc.Styles.Initialize(TDefaultStyleSettings{});
    ParsePlainText("a\tb\n", doc);
    EXPECT_EQ(Texts().at(0), "a       b ");
}

TEST_F(PageReadingTest, WhiteSpaceValuesKeepWhatTheyPromise) {
    struct Case {
        const char* Value;
        std::string Text;
        bool NoBreak;
    };
    // Brk[1] is the flag of the first space, and only pre and nowrap mark it unbreakable. pre
    // keeps all three spaces and the newline, pre-wrap leaves its last space breakable, and
    // pre-line folds the spaces but keeps the newline.
    const Case cases[] = {
        {"pre", "a___b|c ", true},  {"pre-wrap", "a__ b|c ", false}, {"pre-line", "a b|c ", false},
        {"nowrap", "a b c ", true}, {"normal", "a b c ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        Parse(std::string("<div style=\"white-space:") + c.Value + "\">a   b\nc</div>");
        const std::vector<TSection*> sections = Of<TSection>();
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(Shown(sections[0]->Buff), c.Text);
        EXPECT_EQ(sections[0]->Brk[1] == BrkNo, c.NoBreak);
    }
    // Text after the element folds again.
    Parse("<div style=\"white-space:pre\">a  b</div><p>c   d</p>");
    // The PRE block's style ends with it: "c   d" in the next paragraph folds to one space.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a__b ", "c d "}));
}

TEST_F(PageReadingTest, AbsolutelyPlacedContentMakesTheDocumentTall) {
    const int height = Parse("<div style=\"position:absolute;top:20px;left:10px\">"
                             "<p>one</p><p>two</p><p>three</p></div>");
    const std::vector<TBlock*> p = Of<TBlock>();
    ASSERT_FALSE(p.empty());
    int lowest = 0;
    for (TSection* s : Of<TSection>()) {
        lowest = std::max(lowest, s->InnerBottom);
    }
    // Three paragraphs below a 20-pixel top reach past 60, and the document height must reach the
    // lowest of them even though the block is placed absolutely.
    EXPECT_GT(lowest, 60);
    EXPECT_GE(height, lowest) << DumpLayout(doc);
}

TEST_F(PageReadingTest, AWideBlockWidensOnlyItself) {
    Parse("<p>before</p><pre>" + std::string(100, 'x') + "</pre><p>after " + std::string(10, 'y') +
          "</p>");
    // 100 characters of 8 pixels give 800, so the page is wider than 400, yet every block stays
    // within 400 and each line outside the PRE is drawn 400 wide.
    EXPECT_GT(MaxWidth, 400); // the page scrolls sideways to the long line
    for (TBlock* b : Of<TBlock>()) {
        EXPECT_LE(b->NewWidth, 400) << b->TagClass;
    }
    for (TSection* s : Of<TSection>()) {
        if (dynamic_cast<TPreFormated*>(s) == nullptr) {
            for (const auto& line : s->Lines) {
                EXPECT_EQ(line->DrawWidth, 400) << Shown(s->Buff);
            }
        }
    }
}

TEST_F(PageReadingTest, InlineElementsHideAndFloat) {
    Parse("<p>shown <span style=\"display:none\">HIDDEN <b>gone</b></span>text"
          "<img src=x.gif style=\"display:none\"> end</p>");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"shown text end "}));

    // A hidden span left open ends with its table cell.
    Parse("<table><tr><td><span style=\"display:none\">x</td><td>y</td></tr></table>");
    // Had the hidden span swallowed the rest of the table, "y " would be missing from the dump.
    EXPECT_NE(DumpLayout(doc).find("\"y \""), std::string::npos);

    // A floated span becomes a floating block before the text it sits in.
    Parse("<h2>Title<span style=\"float:right\">[src]</span> more</h2>");
    std::vector<TBlock*> floats;
    for (TBlock* b : Of<TBlock>()) {
        if (b->IsFloating()) {
            floats.push_back(b);
        }
    }
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0]->FloatLR, 6);
    // The floated span becomes a block whose right edge meets the 400-pixel page edge, and its
    // text comes before the heading's own.
    EXPECT_EQ(floats[0]->MyRect.Right, 400);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"[src] ", "Title more "}));
}

TEST_F(PageReadingTest, SmallCapsShowLowerCaseLettersAsSmallCapitals) {
    Parse("<p style=\"font-variant:small-caps\">Ab <b>cD</b></p><p>after</p>");
    const std::vector<TSection*> s = Of<TSection>();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(Shown(s[0]->Buff), "AB CD ");
    std::vector<int> heights;
    for (const auto& run : s[0]->Fonts) {
        heights.push_back(run->tmHeight);
    }
    // A, small B and space, bold C (small) and D.
    ASSERT_GE(heights.size(), 3u);
    // The second run, a lowercase letter shown as a small capital, is lower than the first, which
    // holds the capital A.
    EXPECT_LT(heights[1], heights[0]);
    // The small element never outlives its paragraph.
    EXPECT_EQ(s[1]->Fonts[0]->tmHeight, s[0]->Fonts[0]->tmHeight);
}

TEST_F(PageReadingTest, NarrowRulesSitInTheMiddle) {
    struct Case {
        const char* Html;
        int Left;
    };
    // The page is 400 wide. A centred 200-pixel rule starts at 100 and a 100-pixel one at 150;
    // aligned left it starts at 0, aligned right at 300. A DIV's align=left does not move the rule
    // from the middle.
    const Case cases[] = {
        {"<hr width=50%>", 100},
        {"<hr width=100>", 150},
        {"<hr width=100 align=left>", 0},
        {"<hr width=100 align=right>", 300},
        {"<div align=left><hr width=100></div>", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Html);
        Parse(c.Html);
        std::vector<THRBlock*> rules = Of<THRBlock>();
        ASSERT_EQ(rules.size(), 1u);
        EXPECT_EQ(rules[0]->MyRect.Left, c.Left);
    }
}

} // namespace
} // namespace qv
