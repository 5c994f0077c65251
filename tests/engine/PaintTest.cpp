// Painting checked pixel by pixel on small documents laid out with the fixed-metrics font:
// at 12 points a character cell is 8 by 16 pixels with the baseline 12 pixels down.

#include "engine/layout/BorderPainter.h"
#include "engine/layout/WindowPaint.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tests/engine/LayoutSupport.h"

#include <functional>

namespace qv::testing {
namespace {

constexpr TColor Black = RGBColor(0, 0, 0);
constexpr TColor White = RGBColor(255, 255, 255);
constexpr TColor Red = RGBColor(255, 0, 0);
constexpr TColor Orange = RGBColor(200, 100, 0);
constexpr TColor DarkOrange = RGBColor(150, 75, 0);

class Paint : public TLayoutTest {
protected:
    std::unique_ptr<TBitmap> PaintWindow(int width, int height, int yOffset = 0) {
        auto picture = std::make_unique<TBitmap>(width, height);
        doc.YOffset = yOffset;
        PaintDocumentWindow(picture->Canvas(), doc, TRect{0, 0, width, height}, 0, width, height,
                            MaxWidth, Height);
        return picture;
    }
    static TColor At(TBitmap& b, int x, int y) { return b.Canvas().Pixel(x, y); }
    // How many pixels of a rectangle have the colour (or, with `invert`, have another one).
    static int Count(TBitmap& b, const TRect& r, TColor color, bool invert = false) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            for (int x = r.Left; x < r.Right; ++x) {
                n += (At(b, x, y) == color) != invert ? 1 : 0;
            }
        }
        return n;
    }
    // The leftmost and rightmost columns of a rectangle holding anything but `paper`.
    static std::pair<int, int> InkColumns(TBitmap& b, const TRect& r, TColor paper) {
        int first = -1;
        int last = -1;
        for (int x = r.Left; x < r.Right; ++x) {
            for (int y = r.Top; y < r.Bottom; ++y) {
                if (At(b, x, y) != paper) {
                    if (first < 0) {
                        first = x;
                    }
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
};

TEST_F(Paint, SelectedTextShowsInvertedAndTheRestStaysAsItWas) {
    TBodyBlock* body = Body();
    TSection* s = Text(In(body), u"Hello world");
    Layout(200);
    doc.SelStart = s->StartIndex;
    doc.SelEnd = s->StartIndex + 5; // "Hello"
    auto picture = PaintWindow(200, 32);
    // The selected cells: black behind white glyphs.
    const TRect selected{0, 0, 40, 16};
    EXPECT_GT(Count(*picture, selected, Black), 40 * 16 / 2);
    EXPECT_GT(Count(*picture, selected, Black, true), 10);
    // "world" keeps its ink on white.
    const TRect plain{48, 0, 88, 16};
    EXPECT_GT(Count(*picture, plain, White), 40 * 16 / 2);
    EXPECT_GT(Count(*picture, plain, White, true), 10);
    // Nothing of the selection leaks below the line.
    EXPECT_EQ(Count(*picture, TRect{0, 16, 200, 32}, White), 200 * 16);
}

TEST_F(Paint, FoundTextIsMarkedTheCurrentFindStrongerAndTheSelectionOnTop) {
    TBodyBlock* body = Body();
    TSection* s = Text(In(body), u"abcd efgh ijkl");
    Layout(200);
    constexpr TColor Marker = RGBColor(0xFF, 0xEB, 0x3B);
    constexpr TColor Current = RGBColor(0xFF, 0x96, 0x32);
    const int at = s->StartIndex;
    doc.Marks = {{at, at + 4}, {at + 5, at + 9}};
    doc.CurrentMark = 1;
    auto marked = PaintWindow(200, 16);
    // "abcd" on the marker, "efgh" on the stronger colour, "ijkl" and the rest untouched.
    EXPECT_GT(Count(*marked, TRect{0, 0, 32, 16}, Marker), 32 * 16 / 2);
    EXPECT_GT(Count(*marked, TRect{40, 0, 72, 16}, Current), 32 * 16 / 2);
    EXPECT_EQ(Count(*marked, TRect{80, 0, 200, 16}, Marker), 0);
    EXPECT_EQ(Count(*marked, TRect{80, 0, 200, 16}, Current), 0);
    EXPECT_GT(Count(*marked, TRect{80, 0, 112, 16}, White), 32 * 16 / 2);

    // A selection over a find shows as a selection; the marks stay for the rest.
    doc.SelStart = at;
    doc.SelEnd = at + 2;
    auto selected = PaintWindow(200, 16);
    EXPECT_EQ(Count(*selected, TRect{0, 0, 16, 16}, Marker), 0);
    EXPECT_GT(Count(*selected, TRect{0, 0, 16, 16}, Black), 16 * 16 / 2);
    EXPECT_GT(Count(*selected, TRect{16, 0, 32, 16}, Marker), 16 * 16 / 2);

    // A print copy carries no marks.
    doc.SelStart = doc.SelEnd = 0;
    doc.IsCopy = true;
    auto copy = PaintWindow(200, 16);
    doc.IsCopy = false;
    EXPECT_EQ(Count(*copy, TRect{0, 0, 200, 16}, Marker), 0);
    EXPECT_EQ(Count(*copy, TRect{0, 0, 200, 16}, Current), 0);
}

TEST_F(Paint, TextBackgroundShowsAndTurnsIntoTheTextColourWhenSelected) {
    TBodyBlock* body = Body();
    TSection* s = Text(In(body), u"abcd efgh");
    s->Fonts[0]->FontDesc.BgColor = Red;
    Layout(200);
    auto plain = PaintWindow(200, 16);
    // The text cells are red behind black ink; the rest of the line stays white.
    EXPECT_GT(Count(*plain, TRect{0, 0, 72, 16}, Red), 72 * 16 / 2);
    EXPECT_EQ(Count(*plain, TRect{80, 0, 200, 16}, White), 120 * 16);

    doc.SelStart = s->StartIndex;
    doc.SelEnd = s->StartIndex + 4;
    auto selected = PaintWindow(200, 16);
    // Selected: the text colour behind glyphs drawn in the background colour.
    const TRect cells{0, 0, 32, 16};
    EXPECT_GT(Count(*selected, cells, Black), 32 * 16 / 2);
    EXPECT_GT(Count(*selected, cells, Black, true), 10);
    EXPECT_EQ(Count(*selected, cells, White), 0);
}

TEST_F(Paint, AJustifiedLineKeepsItsStretchWhenPartOfItIsSelected) {
    TBodyBlock* body = Body();
    TSection* s =
        Text(In(body), u"aa bb cc dd ee ff gg hh ii jj", &Para({{"text-align", "justify"}}));
    Layout(100); // 12 characters fit: "aa bb cc dd " then the rest
    ASSERT_GE(s->Lines.Count(), 2u);
    ASSERT_GT(s->Lines[0]->Extra, 0);
    auto whole = PaintWindow(100, 16);
    // The line reaches the right edge.
    const auto [first, last] = InkColumns(*whole, TRect{0, 0, 100, 16}, White);
    EXPECT_EQ(first >= 0 && first < 8, true);
    EXPECT_GE(last, 100 - 8);

    doc.SelStart = s->StartIndex + 3; // "bb"
    doc.SelEnd = s->StartIndex + 5;
    auto part = PaintWindow(100, 16);
    // Outside the selection every column of ink is where it was.
    for (int x = 48; x < 100; ++x) {
        for (int y = 0; y < 16; ++y) {
            ASSERT_EQ(At(*part, x, y), At(*whole, x, y)) << "at " << x << "," << y;
        }
    }
}

TEST_F(Paint, TrailingSpaceSoftHyphenAndCaret) {
    TBodyBlock* body = Body();
    TSection* s = Text(In(body), u"ab cd");
    Layout(200);
    // The closing space Finish appended is never drawn, even selected.
    doc.SelStart = s->StartIndex;
    doc.SelEnd = s->StartIndex + s->Length;
    auto selected = PaintWindow(200, 16);
    EXPECT_EQ(Count(*selected, TRect{40, 0, 48, 16}, White), 8 * 16);

    // The dummy caret: a line in the text colour before the character at SelStart.
    doc.SelStart = doc.SelEnd = s->StartIndex + 2;
    doc.ShowDummyCaret = true;
    auto caret = PaintWindow(200, 16);
    EXPECT_EQ(Count(*caret, TRect{16, 0, 17, 16}, Black), 16);
    EXPECT_EQ(Count(*caret, TRect{17, 0, 24, 16}, White), 7 * 16);
    // After the last character of the document too.
    doc.SelStart = doc.SelEnd = s->StartIndex + s->Length;
    auto atEnd = PaintWindow(200, 16);
    EXPECT_EQ(Count(*atEnd, TRect{40, 0, 41, 16}, Black), 16);
}

TEST_F(Paint, AFocusedLinkRunGetsADottedFrame) {
    TBodyBlock* body = Body();
    TSection* s = Text(In(body), u"xxxx");
    s->Fonts[0]->Focused = true;
    Layout(200);
    auto picture = PaintWindow(200, 20);
    // Every other pixel of the top and bottom rows of the run's box is inverted.
    EXPECT_EQ(Count(*picture, TRect{0, 0, 32, 1}, Black), 16);
    EXPECT_EQ(Count(*picture, TRect{0, 15, 32, 16}, Black), 16);
    EXPECT_EQ(Count(*picture, TRect{32, 0, 200, 16}, Black), 0);
}

// A 40 by 30 block with 6-pixel borders of each style, painted at (10, 10).
struct TBorderCase {
    const char* Style;
    // Expected colours across the left side (x 10..15) and the right side (x 54..59), y 25.
    std::array<TColor, 6> Left;
    std::array<TColor, 6> Right;
};

TEST_F(Paint, EachBorderStyleHasItsShape) {
    const TColor O = Orange;
    const TColor D = DarkOrange;
    const TColor W = White;
    const std::vector<TBorderCase> cases = {
        {"solid", {O, O, O, O, O, O}, {O, O, O, O, O, O}},
        {"inset", {D, D, D, D, D, D}, {O, O, O, O, O, O}},
        {"outset", {O, O, O, O, O, O}, {D, D, D, D, D, D}},
        {"groove", {D, D, D, O, O, O}, {O, O, O, D, D, D}},
        {"ridge", {O, O, O, D, D, D}, {D, D, D, O, O, O}},
        {"double", {O, O, W, W, O, O}, {O, O, W, W, O, O}},
    };
    for (const TBorderCase& c : cases) {
        SCOPED_TRACE(c.Style);
        auto picture = std::make_unique<TBitmap>(80, 60);
        const TRect outer{10, 10, 60, 50};
        DrawBorder(picture->Canvas(), outer, outer.Inflate(-6, -6), {O, O, O, O},
                   {BorderStyleCode(c.Style), BorderStyleCode(c.Style), BorderStyleCode(c.Style),
                    BorderStyleCode(c.Style)},
                   clNone, false);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(At(*picture, 10 + i, 30), c.Left[static_cast<std::size_t>(i)])
                << "left " << i;
            // The right side listed from the outside in.
            EXPECT_EQ(At(*picture, 59 - i, 30), c.Right[static_cast<std::size_t>(i)])
                << "right " << i;
        }
        // Inside and outside stay untouched; the top side, two pixels in, is shaded like the
        // left one (the light comes from the bottom right).
        EXPECT_EQ(At(*picture, 35, 30), W);
        EXPECT_EQ(At(*picture, 9, 30), W);
        EXPECT_EQ(
            At(*picture, 35, 12),
            c.Left[2] == W
                ? W
                : (std::string(c.Style) == "inset" || std::string(c.Style) == "groove" ? D : O));
    }
}

TEST_F(Paint, DashedAndDottedSidesBreakUpAndFillTheBackgroundFirst) {
    for (const char* style : {"dashed", "dotted"}) {
        SCOPED_TRACE(style);
        auto picture = std::make_unique<TBitmap>(120, 60);
        const TRect outer{10, 10, 110, 50};
        const int code = BorderStyleCode(style);
        DrawBorder(picture->Canvas(), outer, outer.Inflate(-4, -4),
                   {Orange, Orange, Orange, Orange}, {code, code, code, code}, Red, false);
        // Along the middle of the top side: pieces of the colour with background between.
        const TRect row{20, 12, 100, 13};
        EXPECT_GT(Count(*picture, row, Orange), 10);
        EXPECT_GT(Count(*picture, row, Red), 4);
        EXPECT_EQ(Count(*picture, row, White), 0);
        EXPECT_EQ(At(*picture, 60, 30), White);
    }
}

TEST_F(Paint, ABorderFarAboveTheWindowStillShowsItsSidesAlongTheWindow) {
    TBodyBlock* body = Body();
    TBlock* tall = Box(In(body), Props("div", {{"border-style", "solid"},
                                               {"border-width", "3px"},
                                               {"border-color", "#ff0000"},
                                               {"height", "20000px"}}));
    Text(In(tall), u"top");
    Layout(100);
    auto picture = PaintWindow(100, 50, 10000);
    // The left and right sides run down the whole window; top and bottom are far away.
    EXPECT_EQ(Count(*picture, TRect{0, 0, 3, 50}, Red), 3 * 50);
    EXPECT_EQ(Count(*picture, TRect{97, 0, 100, 50}, Red), 3 * 50);
    EXPECT_EQ(Count(*picture, TRect{3, 0, 97, 50}, White), 94 * 50);
}

TEST_F(Paint, BlockBackgroundAndHiddenOverflow) {
    TBodyBlock* body = Body();
    TBlock* box = Box(In(body), Props("div", {{"background-color", "#ff0000"},
                                              {"padding", "4px"},
                                              {"height", "20px"},
                                              {"overflow", "hidden"},
                                              {"width", "60px"}}));
    Text(In(box), u"aaaaaa bbbbbb cccccc dddddd");
    Layout(200);
    auto picture = PaintWindow(200, 100);
    // The padding box is red; nothing of the text shows below it.
    EXPECT_EQ(At(*picture, 1, 1), Red);
    EXPECT_EQ(At(*picture, 67, 27), Red);
    EXPECT_EQ(At(*picture, 68, 10), White);
    EXPECT_EQ(Count(*picture, TRect{0, 28, 200, 100}, White), 200 * 72);
}

// Round corners leave the corner pixels of the background and border unpainted; opacity
// lets the page show through everything the box paints, its text included.
TEST_F(Paint, RoundCornersAndOpacity) {
    struct TCase {
        const char* Radius;
        const char* Opacity;
        TColor Middle;      // the background inside the box
        bool CornerPainted; // the outermost corner pixel
        bool SidePainted;   // the left border halfway down
    };
    const TCase cases[] = {
        {"", "", Red, true, true},
        {"10px", "", Red, false, true},
        {"50%", "", Red, false, true},
        {"10px 10px 0 0", "", Red, false, true}, // the first radius serves every corner
        {"", "0.5", RGBColor(255, 128, 128), true, true},
        {"", "50%", RGBColor(255, 128, 128), true, true},
        {"", "0", White, false, false},
        {"", "nonsense", Red, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Radius) + " / " + c.Opacity);
        doc.Clear();
        TBodyBlock* body = Body();
        TCss css = {
            {"background-color", "#ff0000"}, {"border-width", "2px"}, {"border-style", "solid"},
            {"border-color", "#000000"},     {"height", "40px"},      {"width", "60px"}};
        if (*c.Radius != 0) {
            css.emplace_back("border-radius", c.Radius);
        }
        if (*c.Opacity != 0) {
            css.emplace_back("opacity", c.Opacity);
        }
        TBlock* box = Box(In(body), Props("div", css));
        Text(In(box), u"x");
        Layout(200);
        auto picture = PaintWindow(200, 100);
        const auto channel = [](TColor color, int shift) { return int((color >> shift) & 0xFF); };
        const TColor middle = At(*picture, 30, 30);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(channel(middle, shift), channel(c.Middle, shift), 1) << shift;
        }
        EXPECT_EQ(At(*picture, 0, 0) != White, c.CornerPainted);
        EXPECT_EQ(At(*picture, 0, 22) != White, c.SidePainted);
    }
}

TEST_F(Paint, ScrollingBoxesClipLikeHiddenOnes) {
    for (const char* overflow : {"auto", "scroll", "clip"}) {
        doc.Clear();
        TBodyBlock* body = Body();
        TBlock* box = Box(In(body), Props("div", {{"height", "20px"},
                                                  {"overflow", overflow},
                                                  {"width", "60px"}}));
        Text(In(box), u"aaaaaa bbbbbb cccccc dddddd");
        Layout(200);
        auto picture = PaintWindow(200, 100);
        EXPECT_EQ(Count(*picture, TRect{0, 20, 200, 100}, White), 200 * 80) << overflow;
    }
}

// A word too long for its clipping box ends in "..." inside the box when asked to.
TEST_F(Paint, TextOverflowEllipsisEndsTheLineInsideTheBox) {
    std::vector<std::pair<int, int>> ink;
    for (const char* mode : {"clip", "ellipsis"}) {
        doc.Clear();
        TBodyBlock* body = Body();
        TBlock* box = Box(In(body), Props("div", {{"overflow", "hidden"},
                                                  {"text-overflow", mode},
                                                  {"width", "60px"}}));
        Text(In(box), u"aaaaaaaaaaaaaaaaaaaa");
        Layout(200);
        auto picture = PaintWindow(200, 16);
        ink.push_back(InkColumns(*picture, TRect{0, 0, 200, 16}, White));
    }
    EXPECT_GE(ink[0].second, 57); // clipped text runs to the box's edge
    EXPECT_LT(ink[0].second, 60);
    EXPECT_LE(ink[1].second, 56); // six letters and the dots fit in 60 pixels
    EXPECT_GT(ink[1].second, 48); // the dots show after the letters
}

TEST_F(Paint, TheWindowBackgroundTilesThePagePictureAndScrollsWithIt) {
    Body();
    Layout(40);
    doc.Background = RGBColor(0, 0, 255);
    auto tile = std::make_shared<TBitmap>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            tile->Canvas().SetPixel(x, y, RGBColor(x * 60, y * 60, 0));
        }
    }
    doc.BackgroundBitmap = tile;
    auto first = PaintWindow(40, 40, 0);
    EXPECT_EQ(At(*first, 0, 0), RGBColor(0, 0, 0));
    EXPECT_EQ(At(*first, 37, 22), RGBColor(60, 120, 0));
    // Scrolled down by 1 the picture moves up by 1.
    auto scrolled = PaintWindow(40, 40, 1);
    EXPECT_EQ(At(*scrolled, 37, 22), RGBColor(60, 180, 0));
    // Without repeat and centred, it lies once in the middle of the page; the colour shows
    // elsewhere.
    doc.BackgroundPos.RepeatX = doc.BackgroundPos.RepeatY = false;
    doc.BackgroundPos.X.Kind = doc.BackgroundPos.Y.Kind = TBackgroundPos::TKind::Center;
    auto once = PaintWindow(40, 40, 0);
    EXPECT_EQ(At(*once, 0, 0), RGBColor(0, 0, 255));
    EXPECT_EQ(At(*once, 18, 18), RGBColor(0, 0, 0));
    EXPECT_EQ(At(*once, 21, 21), RGBColor(180, 180, 0));
    EXPECT_EQ(At(*once, 22, 22), RGBColor(0, 0, 255));
}

} // namespace
} // namespace qv::testing
