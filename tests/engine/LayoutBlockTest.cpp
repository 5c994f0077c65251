// Block layout: margins and their collapsing, widths, floats and clearing, positioning,
// lists, rules and page breaks.

#include "LayoutSupport.h"

#include "platform/Bitmap.h"

namespace qv::testing {
namespace {

using P = TPropIndex;

// Uses the shared layout fixture. The helpers build blocks and text by hand rather than by parsing
// HTML.
class LayoutBlock : public TLayoutTest {};

// Two default paragraphs, then a 20-pixel bottom margin above a -10-pixel top margin.
TEST_F(LayoutBlock, VerticalMarginsCollapse) {
    TBodyBlock* body = Body();
    TBlock* p1 = Box(In(body), Para());
    Text(In(p1), u"first");
    TBlock* p2 = Box(In(body), Para());
    Text(In(p2), u"second");
    TBlock* a = Box(In(body), Props("div", {{"margin-bottom", "20px"}}));
    Text(In(a), u"above");
    TBlock* b = Box(In(body), Props("div", {{"margin-top", "-10px"}}));
    Text(In(b), u"below");
    Layout(300);
    ExpectDump("margins");
    EXPECT_EQ(p1->MyRect.Top, 0); // the first paragraph in the body has no top margin
    // The paragraphs' facing margins collapse into one 14-pixel gap rather than adding up.
    EXPECT_EQ(p2->MyRect.Top - p1->MyRect.Bottom, 14);
    // A positive margin and a negative one collapse to their sum: 20 - 10 = 10.
    EXPECT_EQ(b->MyRect.Top - a->MyRect.Bottom, 10);
}

TEST_F(LayoutBlock, CollapsingCasesAtCreation) {
    struct Case {
        const char* PrevBottom;
        const char* Top;
        int Expected;
    };
    // Both positive: the larger wins (20 and 10 give 20). Mixed signs: they add up (-5 + 10 = 5).
    // Both negative: the more negative wins (-8).
    const Case cases[] = {
        {"20px", "10px", 20}, {"10px", "30px", 30}, {"20px", "-10px", 10},
        {"-5px", "10px", 5},  {"-5px", "-8px", -8},
    };
    for (const auto& c : cases) {
        doc.Clear();
        TBodyBlock* body = Body();
        Text(In(body), u"text first");
        TBlock* prev = Box(In(body), Props("div", {{"margin-bottom", c.PrevBottom}}));
        TBlock* next = Box(In(body), Props("div", {{"margin-top", c.Top}}));
        Layout(300);
        // The collapsed margin is carried wholly by the next block's top, and the previous block's
        // bottom margin drops to 0.
        EXPECT_EQ(prev->MarginBottom(), 0) << c.PrevBottom << " " << c.Top;
        EXPECT_EQ(next->MarginTop(), c.Expected) << c.PrevBottom << " " << c.Top;
    }
}

TEST_F(LayoutBlock, TrailingDefaultMarginDropsWhenTheFlowEnds) {
    TBodyBlock* body = Body();
    TBlock* cell = Box(In(body), Props("div"));
    TBlock* p = Box(In(cell), Para());
    Text(In(p), u"last paragraph");
    // Marks the end of the cell's flow, so its last paragraph loses its default bottom margin
    // before layout.
    TBlock::DropTrailingMargin(In(cell));
    Layout(300);
    EXPECT_EQ(p->MarginBottom(), 0);
    // One 16-pixel text line and no trailing margin.
    EXPECT_EQ(cell->Height, 16);
}

TEST_F(LayoutBlock, WidthsAndAutomaticMargins) {
    struct Case {
        TCss Css;
        int Width;
        int MarginLeft;
        int MarginRight;
    };
    // In a 600-pixel body, a 200-pixel block has 400 pixels left over. Centring splits it 200/200,
    // while right alignment or a lone auto left margin puts all 400 on the left. With no width,
    // padding 5 + 5 and margin 30 leave 600 - 40 = 560. "wordword" is 64 wide, so a 2-pixel width
    // grows to 64. A percentage max-width takes no padding off: 50% is 300. border-box takes the
    // padding out of the given width: 200 - 40 = 160.
    const std::vector<Case> cases = {
        {{{"width", "200px"}, {"text-align", "center"}}, 200, 200, 200},
        {{{"width", "200px"}, {"text-align", "right"}}, 200, 400, 0},
        {{{"width", "200px"}, {"margin-left", "auto"}}, 200, 400, 0},
        {{{"width", "200px"}, {"margin-left", "auto"}, {"margin-right", "auto"}}, 200, 200, 200},
        {{{"margin-left", "30px"}, {"padding", "5px"}}, 560, 30, 0},
        {{{"width", "50%"}, {"margin-left", "auto"}, {"margin-right", "auto"}}, 300, 150, 150},
        {{{"width", "2px"}}, 64, 0, 0}, // never narrower than its widest word
        {{{"width", "2px"}, {"overflow", "hidden"}}, 64, 0, 0}, // hidden overflow needs > 20
        {{{"width", "30px"}, {"overflow", "hidden"}}, 30, 0, 0},
        // Limits: an automatic width held to max-width centres between automatic margins.
        {{{"max-width", "300px"}, {"margin-left", "auto"}, {"margin-right", "auto"}},
         300, 150, 150},
        {{{"max-width", "300px"}}, 300, 0, 0},
        {{{"max-width", "900px"}}, 600, 0, 0},
        {{{"max-width", "50%"}, {"padding-left", "10px"}, {"padding-right", "10px"}}, 300, 0, 0},
        {{{"width", "500px"}, {"max-width", "200px"}}, 200, 0, 0},
        {{{"width", "100px"}, {"min-width", "150px"}}, 150, 0, 0},
        {{{"min-width", "700px"}}, 700, 0, 0},
        {{{"max-width", "none"}}, 600, 0, 0},
        // box-sizing: the given width includes padding and border.
        {{{"width", "200px"}, {"padding-left", "20px"}, {"padding-right", "20px"},
          {"box-sizing", "border-box"}},
         160, 0, 0},
        {{{"max-width", "200px"}, {"padding-left", "20px"}, {"padding-right", "20px"},
          {"box-sizing", "border-box"}},
         160, 0, 0},
        {{{"width", "100%"}, {"padding-left", "20px"}, {"padding-right", "20px"},
          {"box-sizing", "border-box"}},
         560, 0, 0},
    };
    for (const auto& c : cases) {
        doc.Clear();
        TBodyBlock* body = Body();
        TBlock* div = Box(In(body), Props("div", c.Css));
        Text(In(div), u"wordword");
        Layout(600);
        // NewWidth is the content width, excluding padding and margins.
        EXPECT_EQ(div->NewWidth, c.Width) << DumpLayout(doc);
        EXPECT_EQ(div->MargArray[P::MarginLeft], c.MarginLeft) << DumpLayout(doc);
        EXPECT_EQ(div->MargArray[P::MarginRight], c.MarginRight) << DumpLayout(doc);
    }
}

// A left float 100 by 50, text that wraps beside it, then a block that clears it.
TEST_F(LayoutBlock, FloatsAndClearing) {
    TBodyBlock* body = Body();
    TBlock* fl = Box(In(body), Props("div", {{"float", "left"}, {"width", "100px"}, {"height", "50px"}}));
    Text(In(fl), u"float");
    Text(In(body), u"text beside the float wraps around it");
    TBlock* cleared = Box(In(body), Props("div", {{"clear", "left"}}));
    Text(In(cleared), u"below");
    Layout(200);
    ExpectDump("floats");
    // The float adds nothing to the flow's height but still paints its full 50 pixels.
    EXPECT_EQ(fl->Height, 0);
    EXPECT_EQ(fl->PaintHeight, 50);
    EXPECT_GE(cleared->InnerTop, 50);
}

// The left float is laid out before the right one, yet the text after both must still avoid the
// left float.
TEST_F(LayoutBlock, FloatsLaidOutEarlierStillNarrowTheFlowBesideThem) {
    TBodyBlock* body = Body();
    TBlock* left = Box(In(body), Props("div", {{"float", "left"}, {"width", "40px"}, {"height", "100px"}}));
    Text(In(left), u"a");
    TBlock* right = Box(In(body), Props("div", {{"float", "right"}, {"width", "40px"}}));
    std::u16string tall;
    for (int i = 0; i < 15; ++i) {
        tall += u"b\b";
    }
    Text(In(right), tall);
    TSection* text = Text(In(body), u"beside both floats");
    Layout(200);
    // The right float's content makes 15 lines of 16 pixels each.
    EXPECT_EQ(right->PaintHeight, 15 * 16);
    ASSERT_GE(text->Lines.Count(), 1u);
    // The text starts after the 40-pixel left float, and its width is 200 - 40 - 40 = 120.
    EXPECT_EQ(text->Lines[0]->LineIndent, 40);
    EXPECT_EQ(text->Lines[0]->DrawWidth, 120);
}

// Two right floats inside a block with a 40-pixel left margin.
TEST_F(LayoutBlock, RightFloatsStackInsideTheirContainer) {
    TBodyBlock* body = Body();
    TBlock* box = Box(In(body), Props("div", {{"margin-left", "40px"}}));
    TBlock* r1 = Box(In(box), Props("div", {{"float", "right"}, {"width", "50px"}}));
    Text(In(r1), u"one");
    TBlock* r2 = Box(In(box), Props("div", {{"float", "right"}, {"width", "60px"}}));
    Text(In(r2), u"two");
    Text(In(box), u"flowing text");
    Layout(300);
    ExpectDump("right-floats");
    // The first float reaches the right edge, and the second sits against its left side, inside
    // the container.
    EXPECT_EQ(r1->MyRect.Right, 300);
    EXPECT_EQ(r2->MyRect.Right, r1->MyRect.Left);
    EXPECT_GE(r2->MyRect.Left, 40);
}

// Twelve "line " words; at 40 pixels wide, each word takes a line of its own.
TEST_F(LayoutBlock, HeightAndOverflow) {
    std::u16string text;
    for (int i = 0; i < 12; ++i) {
        text += u"line ";
    }
    TBodyBlock* body = Body();
    TBlock* clipped = Box(In(body), Props("div", {{"height", "50px"}, {"overflow", "hidden"}, {"width", "40px"}}));
    Text(In(clipped), text);
    TBlock* grown = Box(In(body), Props("div", {{"height", "50px"}, {"width", "40px"}}));
    Text(In(grown), text);
    TBlock* tall = Box(In(body), Props("div", {{"height", "100px"}}));
    Text(In(tall), u"short");
    Layout(300);
    // Hidden overflow holds the block to its given height. Without it, the block grows to 12 lines
    // × 16 = 192. A height larger than the content is kept.
    EXPECT_EQ(clipped->Height, 50);
    EXPECT_EQ(grown->Height, 12 * 16);
    EXPECT_EQ(tall->Height, 100);
}

TEST_F(LayoutBlock, BordersAndPaddingSurroundTheContent) {
    TBodyBlock* body = Body({{"margin", "10px"}});
    TBlock* box = Box(In(body), Props("div", {{"border-style", "solid"}, {"border-width", "3px"},
                                               {"padding", "4px"}, {"margin", "5px"}}));
    Text(In(box), u"boxed");
    TBlock* hidden = Box(In(body), Props("div", {{"display", "none"}}));
    Text(In(hidden), u"never laid out");
    Layout(200);
    ExpectDump("borders");
    // Body margin 10, block margin 5, border 3 and padding 4 stack up on the left: 22. The same on
    // the right leaves 200 - 44 = 156.
    EXPECT_EQ(box->InnerLeft, 10 + 5 + 3 + 4);
    EXPECT_EQ(box->NewWidth, 200 - 2 * (10 + 5 + 3 + 4));
    // A display:none block takes no height, and its content is never positioned.
    EXPECT_EQ(hidden->Height, 0);
    EXPECT_EQ((*hidden->MyCell)[0]->PositionY(), NotLaidOut);
}

TEST_F(LayoutBlock, PositionedBlocks) {
    TBodyBlock* body = Body();
    Text(In(body), u"before");
    TBlock* rel = Box(In(body), Props("div", {{"position", "relative"}, {"top", "7px"}, {"left", "9px"}}));
    Text(In(rel), u"relative");
    TBlock* abs = Box(In(body), Props("div", {{"position", "absolute"}, {"top", "100px"},
                                               {"left", "50px"}, {"width", "80px"}}));
    Text(In(abs), u"absolute box");
    Text(In(body), u"after");
    Layout(300);
    ExpectDump("positioned");
    // An absolutely placed block adds no height to the flow, is stacked above it, and is placed by
    // top and left alone.
    EXPECT_EQ(abs->Height, 0);
    EXPECT_EQ(abs->ZIndex, 1);
    EXPECT_EQ(abs->InnerLeft, 50);
    EXPECT_EQ(abs->InnerTop, 100);
}

TEST_F(LayoutBlock, ListsAndMarkers) {
    TBodyBlock* body = Body();
    TBlock* ol = Box(In(body), Props("ol", {{"margin-left", "40px"}}));
    for (int n : {1, 2, 3, 21}) {
        // Ordered items numbered 1, 2, 3 and 21, with type 'I'.
        auto* li = Box<TBlockLI>(In(ol), Props("li"), TListKind::Ordered, 1, n, 'I', false);
        Text(In(li), u"item");
    }
    TBlock* ul1 = Box(In(body), Props("ul", {{"margin-left", "40px"}}));
    auto* a = Box<TBlockLI>(In(ul1), Props("li"), TListKind::Unordered, 1, 1, 0, false);
    Text(In(a), u"one");
    TBlock* ul2 = Box(In(a), Props("ul", {{"margin-left", "40px"}}));
    auto* b = Box<TBlockLI>(In(ul2), Props("li"), TListKind::Unordered, 2, 1, 0, false);
    Text(In(b), u"two");
    TBlock* ul3 = Box(In(b), Props("ul", {{"margin-left", "40px"}}));
    auto* c = Box<TBlockLI>(In(ul3), Props("li"), TListKind::Unordered, 3, 1, 0, false);
    Text(In(c), u"three");
    auto* lone = Box<TBlockLI>(In(body), Props("li"), TListKind::None, 0, 1, 0, false);
    Text(In(lone), u"outside");
    Layout(300);
    ExpectDump("lists");
    // Unordered markers change with nesting level: disc, then circle, then square.
    EXPECT_EQ(a->Marker, TMarkerKind::Disc);
    EXPECT_EQ(b->Marker, TMarkerKind::Circle);
    EXPECT_EQ(c->Marker, TMarkerKind::Square);
    // An item outside any list gets a 16-pixel left margin.
    EXPECT_EQ(lone->MargArray[P::MarginLeft], 16);
    // The first line's baseline lies one ascent, 12 pixels, below the item's content top.
    EXPECT_EQ(a->FirstLineBaseline, a->InnerTop + 12);
}

TEST_F(LayoutBlock, SquareMarkersPaintBesideTheFirstBaseline) {
    TBitmap bitmap(40, 40);
    TBodyBlock* body = Body();
    TBlock* ul = Box(In(body), Props("ul", {{"margin-left", "20px"}}));
    auto* li = Box<TBlockLI>(In(ul), Props("li", {{"color", "red"}}), TListKind::Unordered, 3, 1,
                             0, false);
    Text(In(li), u"x");
    Layout(40);
    ASSERT_EQ(li->FirstLineBaseline, 12);
    // With x = 20 and Y = 12, the square fills pixels 5–9 across and 6–10 down.
    doc.Draw(bitmap.Canvas(), TRect{0, 0, 40, 40}, 40, 0, 0, 0);
    // The square fills (x - 15, Y - 6) .. (x - 10, Y - 1) with x = 20, Y = 12.
    auto red = [&](int px, int py) { return (bitmap.ScanLine(py)[px] & 0xFFFFFF) == 0xFF0000; };
    // Two opposite corners inside the square, then one pixel past its right, bottom and left
    // edges.
    EXPECT_TRUE(red(5, 6));
    EXPECT_TRUE(red(9, 10));
    EXPECT_FALSE(red(10, 10));
    EXPECT_FALSE(red(5, 11));
    EXPECT_FALSE(red(4, 6));
}

TEST_F(LayoutBlock, MarkerTexts) {
    struct Case {
        char Type;
        int Number;
        const char16_t* Text;
    };
    // Type 'I' gives upper-case Roman numerals, 'i' lower-case ones, 'a' and 'A' letters, and 0
    // decimal numbers. A 0 with type 'a' prints "0.".
    const Case cases[] = {
        {'I', 1, u"I."},   {'I', 4, u"IV."},   {'I', 21, u"XX."}, {'i', 9, u"ix."},
        {'a', 2, u"b."},   {'A', 30, u"Z."},   {0, 12, u"12."},   {'a', 0, u"0."},
    };
    for (const auto& c : cases) {
        doc.Clear();
        auto* li = Box<TBlockLI>(doc, Props("li"), TListKind::Ordered, 1, c.Number, c.Type, false);
        EXPECT_EQ(li->MarkerText(), c.Text) << c.Type << c.Number;
    }
    // A list-style-type of square overrides the ordered kind, so the item has a square marker and
    // no marker text.
    auto* styled = Box<TBlockLI>(doc, Props("li", {{"list-style-type", "square"}}),
                                 TListKind::Ordered, 1, 1, 0, false);
    EXPECT_EQ(styled->Marker, TMarkerKind::Square);
    EXPECT_TRUE(styled->MarkerText().empty());
    // With the last argument true, even an unordered item gets no marker.
    auto* plain = Box<TBlockLI>(doc, Props("li"), TListKind::Unordered, 1, 1, 0, true);
    EXPECT_EQ(plain->Marker, TMarkerKind::None);
    // Definition items get no marker.
    auto* dl = Box<TBlockLI>(doc, Props("dd"), TListKind::Definition, 1, 1, 0, false);
    EXPECT_EQ(dl->Marker, TMarkerKind::None);
}

TEST_F(LayoutBlock, RulesAndPageBreaks) {
    TBodyBlock* body = Body({{"margin", "10px"}});
    Box<THRBlock>(In(body), Props("hr", {{"width", "100px"}, {"text-align", "center"}, {"height", "4px"}}),
                  clNone, false);
    Box<THRBlock>(In(body), Props("hr"), clNone, true);
    // A bare 2-pixel red rule, then a page break, before the closing text; the resulting layout is
    // checked against the saved "rules" dump.
    In(body).AddSection(std::make_unique<THorzLine>(&doc, 2, clRed, false));
    In(body).AddSection(std::make_unique<TPage>(&doc));
    Text(In(body), u"after the rules");
    Layout(300);
    ExpectDump("rules");
}

TEST_F(LayoutBlock, ColouredRulesFillTheirBox) {
    TBitmap bitmap(40, 20);
    TBodyBlock* body = Body({{"margin-left", "5px"}, {"margin-right", "5px"}});
    Text(In(body), u"x");
    // The rule follows one 16-pixel text line, so it fills rows 16–18 between the 5-pixel body
    // margins, at x 5–34.
    In(body).AddSection(std::make_unique<THorzLine>(&doc, 3, clRed, false));
    Layout(40);
    doc.Draw(bitmap.Canvas(), TRect{0, 0, 40, 20}, 40, 0, 0, 0);
    auto red = [&](int px, int py) { return (bitmap.ScanLine(py)[px] & 0xFFFFFF) == 0xFF0000; };
    // Two inside corners, one pixel left and right of the rule, and the row just below it.
    EXPECT_TRUE(red(5, 16));
    EXPECT_TRUE(red(34, 18));
    EXPECT_FALSE(red(4, 17));
    EXPECT_FALSE(red(35, 17));
    EXPECT_FALSE(red(10, 19));
}

TEST_F(LayoutBlock, PageBreaksWhenPrinting) {
    TBitmap bitmap(4, 4);
    TBodyBlock* body = Body();
    TBlock* first = Box(In(body), Props("div", {{"page-break-before", "always"}}));
    Text(In(first), u"first on the page");
    TBlock* second = Box(In(body), Props("div", {{"page-break-before", "always"}}));
    Text(In(second), u"second");
    TBlock* third = Box(In(body), Props("div", {{"page-break-inside", "avoid"}, {"height", "60px"}}));
    Text(In(third), u"third");
    Layout(300);
    doc.Printing = true;
    doc.YOffset = 0;
    // Painting while printing records in PageLimitY where the page being drawn has to end.
    doc.Draw(bitmap.Canvas(), TRect{0, 0, 300, 1000}, 300, 0, 0, 0);
    // The first block already starts the page, so its break is ignored. The second block's forced
    // break ends the page.
    EXPECT_EQ(doc.PageLimitY, second->LayoutY); // the first block breaks nothing
    // A block that would cross the page end and fits on a page moves to the next one.
    doc.YOffset = second->LayoutY;
    // A 70-pixel page starting at the second block: the 60-pixel block that avoids inside breaks
    // would cross the page end, so the page ends where that block starts.
    doc.Draw(bitmap.Canvas(), TRect{0, 0, 300, 70}, 300, 0, 0, 0);
    EXPECT_EQ(doc.PageLimitY, third->LayoutY);
}

TEST_F(LayoutBlock, BlockWidthRanges) {
    struct Case {
        TCss Css;
        int Min;
        int Max;
    };
    const std::vector<Case> cases = {
        {{}, 40, 88},
        {{{"padding", "5px"}, {"margin-left", "7px"}}, 57, 105},
        {{{"width", "150px"}}, 150, 150},
        {{{"width", "20px"}}, 40, 40},
        {{{"width", "30px"}, {"overflow", "hidden"}}, 30, 30},
        {{{"position", "absolute"}}, 0, 0},
        {{{"display", "none"}}, 0, 0},
    };
    for (const auto& c : cases) {
        doc.Clear();
        TBlock* div = Box(doc, Props("div", c.Css));
        Text(In(div), u"aaaaa bbbbb");
        int mn = 0;
        int mx = 0;
        // No canvas is needed here; mn and mx come back as the narrowest and widest width the
        // block can take.
        div->WidthRange(nullptr, mn, mx);
        EXPECT_EQ(mn, c.Min);
        EXPECT_EQ(mx, c.Max);
    }
}

TEST_F(LayoutBlock, DeepNestingStaysBoundedAndLinear) {
    TCellBasic* flow = &doc;
    std::vector<TBlock*> blocks;
    // 3000 divs, each nested in the one before, each holding one character.
    for (int i = 0; i < 3000; ++i) {
        TBlock* b = Box(*flow, Props("div", {{"margin-left", "1px"}}));
        blocks.push_back(b);
        Text(*b->ContentFlow(), u"x");
        flow = b->ContentFlow();
    }
    Layout(800);
    // Boxes stop nesting at the limit; the rest of the content still lays out, in order.
    EXPECT_FALSE(blocks[TSectionList::MaxBlockDepth - 1]->Flattened);
    EXPECT_TRUE(blocks[TSectionList::MaxBlockDepth]->Flattened);
    // Every level's content stays in the document: Length counts two per level.
    EXPECT_EQ(doc.Length, 3000 * 2);
    // Each level's line still lays out, 16 pixels apiece, one below the other.
    EXPECT_GT(doc.InnerBottom, 3000 * 16 - 1);
}

} // namespace
} // namespace qv::testing
