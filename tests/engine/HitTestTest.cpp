// Pointing into laid-out pages: the character under a point, where an index is drawn,
// links and titles under the pointer with the hover state, and the keyboard order of links.

#include "tests/engine/HitTestSupport.h"
#include "tests/engine/LayoutSupport.h"

#include "engine/layout/LinkTabOrder.h"

#include <vector>

namespace qv::testing {
namespace {

class HitTest : public TPageTest {};

TEST_F(HitTest, CharIndexAtMeasuresToTheNearerEdge) {
    // "Hello world " at y 0..16; the second paragraph after the 14-pixel margin, at 30..46;
    // the padded one after that, at 60..76, its text 40 pixels in.
    Parse("<p>Hello world</p><p>second</p>"
          "<div style='padding-left: 40px'>indented</div>");
    const int second = IndexOf(u"second");
    const int indented = IndexOf(u"indented");
    ASSERT_EQ(second, 12);
    struct Case {
        int X, Y;
        THit Expected;
    };
    const Case cases[] = {
        {0, 5, {0, 0, 0, 16, true}},
        {3, 15, {0, 0, 0, 16, true}},
        {4, 5, {1, 8, 0, 16, true}}, // half a character rounds up to the next edge
        {43, 5, {5, 40, 0, 16, true}},
        {200, 5, {11, 88, 0, 16, false}}, // past the text: before the closing space
        {400, 5, {11, 88, 0, 16, false}},
        {401, 5, {-1, 0, 0, 0, false}}, // beyond the available width
        {5, 20, {-1, 0, 0, 0, false}},  // in the margin between the paragraphs
        {9, 35, {second + 1, 8, 30, 16, true}},
        {10, 65, {indented, 40, 60, 16, false}}, // left of the line's indent
        {45, 65, {indented + 1, 48, 60, 16, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << c.X << " y " << c.Y);
        const THit h = At(c.X, c.Y);
        EXPECT_EQ(h.Index, c.Expected.Index);
        if (c.Expected.Index >= 0) {
            EXPECT_EQ(h.X, c.Expected.X);
            EXPECT_EQ(h.Y, c.Expected.Y);
            EXPECT_EQ(h.Height, c.Expected.Height);
            EXPECT_EQ(h.InText, c.Expected.InText);
        }
    }
}

TEST_F(HitTest, JustifiedLinesMeasureWithTheirStretchedSpaces) {
    // At 56 pixels the first line is "aa bb " with 16 pixels spread over its one space:
    // a 0, a 8, space 16..40, b 40, b 48. The last line is not stretched.
    Parse("<p style='text-align: justify'>aa bb cc dd</p>", 56);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(doc.IndexToXY(Canvas(), 3, x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(At(26, 5).Index, 2);
    EXPECT_EQ(At(30, 5).Index, 3);
    EXPECT_EQ(At(30, 5).X, 40);
    EXPECT_EQ(At(44, 5).Index, 4);
    ASSERT_TRUE(doc.IndexToXY(Canvas(), 9, x, y)); // "cc dd ": the first d, unstretched
    EXPECT_EQ(x, 24);
    EXPECT_EQ(y, 16);
}

TEST_F(HitTest, EveryCharacterIsFoundWhereItIsDrawn) {
    // Round trip over a page with nested blocks, a list, wrapped, centred and justified
    // text: the left half of each drawn character answers that character.
    Parse("<h1>Title</h1><p>Some text that wraps over a few lines here.</p>"
          "<ul><li>first item<li>second <b>bold</b> item</ul>"
          "<div style='margin-left: 30px; border: 2px solid'>boxed <i>words</i></div>"
          "<p align=center>centred line</p>"
          "<p style='text-align: justify'>justified words that need more than one line</p>",
          160);
    const int length = doc.StartIndex + doc.Length;
    int checkedCount = 0;
    for (int i = 0; i < length; ++i) {
        int x = 0;
        int y = 0;
        int x2 = 0;
        int y2 = 0;
        if (!doc.IndexToXY(Canvas(), i, x, y) || !doc.IndexToXY(Canvas(), i + 1, x2, y2) ||
            y2 != y || x2 <= x + 1) {
            continue; // the last character of a line, or one without width
        }
        SCOPED_TRACE(::testing::Message() << "index " << i);
        const THit h = At(x + 1, y + 1);
        EXPECT_EQ(h.Index, i);
        EXPECT_EQ(h.X, x);
        ++checkedCount;
    }
    EXPECT_GT(checkedCount, 100);
}

TEST_F(HitTest, LinksAndTitlesUnderThePointer) {
    // "go " 0..24, the link "there" 24..64, " now" after it.
    Parse("<body title='page'><p>go <a href='x.htm' title='tip'>there</a> now</p>"
          "<div title='box'>in a box</div></body>");
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 30, 5, link, control, title), LinkFound | TitleFound);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url, "x.htm");
    EXPECT_EQ(title, "tip");
    ASSERT_NE(doc.ActiveLink, nullptr);
    EXPECT_EQ(doc.ActiveLink->Pos, 3);

    // Plain text shows the body's title, a block's text the block's.
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 10, 5, link, control, title), TitleFound);
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(title, "page");
    EXPECT_EQ(doc.ActiveLink, nullptr);
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 10, 500, link, control, title), TitleFound);
    EXPECT_EQ(title, "page"); // below the content
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 10, 35, link, control, title), TitleFound);
    EXPECT_EQ(title, "box");
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 300, 35, link, control, title), TitleFound);
    EXPECT_EQ(title, "box"); // the block's border box spans the line
}

// Links inside an inline box answer the pointer; a box inside a link answers with the link.
TEST_F(HitTest, LinksInsideInlineBoxes) {
    // "go " 0..24, the box 24..(24 + 4 + 16 + 4) with "in" at 28..44, " " and the linked
    // box after it.
    Parse("<p>go <span style='display:inline-block;padding:0 4px'>"
          "<a href='in.htm' title='inner'>in</a></span> "
          "<a href='out.htm'><span style='display:inline-block'>box</span></a></p>");
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 32, 5, link, control, title), LinkFound | TitleFound);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url, "in.htm");
    EXPECT_EQ(title, "inner");
    ASSERT_NE(doc.ActiveLink, nullptr);
    EXPECT_EQ(doc.GetLinkAt(Canvas(), 26, 5, link, control, title), 0); // the box's padding
    EXPECT_NE(doc.GetLinkAt(Canvas(), 64, 5, link, control, title) & LinkFound, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Url, "out.htm");
}

TEST_F(HitTest, HoverFollowsTheLinkAndAsksForRepaints) {
    Parse("<p>go <a href='x.htm'>there <b>now</b></a> and <a href='y.htm'>on</a></p>");
    doc.LinksActive = true;
    int repaints = 0;
    doc.OnInvalidate = [&] { ++repaints; };
    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    const auto move = [&](int x) { return doc.GetLinkAt(Canvas(), x, 5, link, control, title); };

    ASSERT_EQ(move(30), LinkFound);
    EXPECT_EQ(repaints, 1);
    ASSERT_EQ(doc.LinkList.size(), 3u);
    EXPECT_TRUE(doc.LinkList[0]->Hover);
    EXPECT_TRUE(doc.LinkList[1]->Hover); // the bold run of the same link
    EXPECT_FALSE(doc.LinkList[2]->Hover);

    move(80); // "now": another run of the same link, nothing to repaint
    EXPECT_EQ(repaints, 1);
    move(10); // off the link
    EXPECT_EQ(repaints, 2);
    EXPECT_FALSE(doc.LinkList[0]->Hover);
    EXPECT_FALSE(doc.LinkList[1]->Hover);

    move(30);
    doc.ClearHover();
    EXPECT_EQ(repaints, 4);
    EXPECT_EQ(doc.ActiveLink, nullptr);
    EXPECT_FALSE(doc.LinkList[0]->Hover);

    // Without hover colouring the run is still tracked, but nothing changes colour.
    doc.LinksActive = false;
    move(30);
    EXPECT_NE(doc.ActiveLink, nullptr);
    EXPECT_FALSE(doc.LinkList[0]->Hover);
    EXPECT_EQ(repaints, 4);
}

TEST_F(HitTest, TabOrderPutsNumberedLinksFirst) {
    Parse("<p><a href=a>A</a> <a href=b tabindex=2>B</a> <a href=c tabindex=1>C</a> "
          "<a href=d>D<b>D2</b></a> <a href=e tabindex=2>E</a></p>");
    std::vector<std::string> order;
    for (const TFontObj* run : LinksInTabOrder(doc)) {
        order.push_back(run->UrlTarget->Url);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "e", "a", "d"}));

    TFontObj* d = LinksInTabOrder(doc)[4];
    doc.SetLinkFocus(d, true);
    int focused = 0;
    for (const TFontObj* run : doc.LinkList) {
        focused += run->Focused ? 1 : 0;
        EXPECT_EQ(run->Focused, run->UrlTarget->Url == "d");
    }
    EXPECT_EQ(focused, 2);
    doc.SetLinkFocus(d, false);
    for (const TFontObj* run : doc.LinkList) {
        EXPECT_FALSE(run->Focused);
    }
}

} // namespace
} // namespace qv::testing

namespace qv::testing {
namespace {

// Pictures are placed through the model here: an inline one beside text and a left float.
class HitObjects : public TLayoutTest {
protected:
    TFloatingObj* AddPicture(TSection& s, int align, int width, int height, std::string title) {
        auto obj = std::make_unique<TFloatingObj>();
        obj->Align = align;
        obj->SpecWidth = width;
        obj->SpecHeight = height;
        obj->Title = std::move(title);
        return s.AddFloatingObj(std::move(obj), sourcePos++);
    }
    int At(int x, int y) {
        int cx = 0;
        int cy = 0;
        int height = 0;
        bool inText = false;
        return doc.CharIndexAt(bitmap.Canvas(), x, y, cx, cy, height, inText);
    }
    TBitmap bitmap{4, 4};
};

TEST_F(HitObjects, PicturesAnswerPointAndHover) {
    // A 40 by 40 float at the right (x 160..200, y 0..40), then "ab", a 20 by 30 picture
    // on the baseline and "cd": the line's text is pushed 18 pixels down, so the picture
    // spans x 16..36, y 0..30.
    auto s = std::make_unique<TSection>(&doc, &doc, Props("p"), nullptr, nullptr, true);
    TFloatingObj* right = AddPicture(*s, AlignFloatRight, 40, 40, "");
    right->Alt = u"alt text";
    s->AddText(Token(u"ab", sourcePos));
    sourcePos += 2;
    TFloatingObj* inline_ = AddPicture(*s, AlignBaseline, 20, 30, "inline");
    s->AddText(Token(u"cd", sourcePos));
    sourcePos += 2;
    s->Finish(sourcePos);
    doc.AddSection(std::move(s));
    Layout(200);

    TIDObject* object = nullptr;
    int lx = 0;
    int ly = 0;
    ASSERT_TRUE(doc.GetObjectAt(20, 10, lx, ly, object));
    EXPECT_EQ(object, inline_);
    EXPECT_EQ(lx, 4);
    EXPECT_EQ(ly, 10);
    ASSERT_TRUE(doc.GetObjectAt(165, 39, lx, ly, object));
    EXPECT_EQ(object, right);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 39);
    EXPECT_FALSE(doc.GetObjectAt(40, 10, lx, ly, object));
    // The text after the picture is found where it is drawn.
    EXPECT_EQ(At(37, 25), 4);

    TUrlTarget* link = nullptr;
    TFormControlObj* control = nullptr;
    std::string title;
    EXPECT_EQ(doc.GetLinkAt(bitmap.Canvas(), 20, 10, link, control, title), TitleFound);
    EXPECT_EQ(title, "inline");
    EXPECT_EQ(doc.ActiveImage, inline_);
    EXPECT_EQ(inline_->HoverState, 1);
    doc.LeftButtonDown = true;
    EXPECT_EQ(doc.GetLinkAt(bitmap.Canvas(), 170, 5, link, control, title), TitleFound);
    EXPECT_EQ(title, "alt text");
    EXPECT_EQ(inline_->HoverState, 0);
    EXPECT_EQ(right->HoverState, 2);
    doc.SetActiveImageState(1);
    EXPECT_EQ(right->HoverState, 1);
    doc.ClearHover();
    EXPECT_EQ(right->HoverState, 0);
    EXPECT_EQ(doc.ActiveImage, nullptr);
}

} // namespace
} // namespace qv::testing
