/*
 * Pixel-exact tests of TCanvas drawing onto TBitmap: rectangles, lines, origin and clipping with
 * saved states, focus rectangles, text under fixed and real font metrics, right-to-left and
 * joining scripts, and bitmap copying, transparency and resizing. The CanvasTest fixture supplies
 * a white bitmap and Mask, which renders where one colour landed as rows of '#' and '.' so
 * expectations read as pictures. CanvasTextTest installs fixed text metrics for the duration of
 * each test, so glyph boxes and pen advances can be predicted exactly; InkBox then measures where
 * anything was drawn.
 */
#include "platform/Canvas.h"
#include "platform/Bitmap.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// A white bitmap to draw on, and a picture of where a colour landed.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : bitmap(24, 24) {}

    TCanvas& Canvas() { return bitmap.Canvas(); }

    // One character per device pixel: '#' for `color`, '.' for anything else.
    std::string Mask(TColor color, int width = 12, int height = 12) {
        // The colour's channels are reassembled as red << 16 | green << 8 | blue so they compare
        // directly with the low 24 bits of each scanline word; the top byte is ignored on both
        // sides.
        const std::uint32_t rgb = (static_cast<std::uint32_t>(RedOf(color)) << 16) |
                                  (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
                                  static_cast<std::uint32_t>(BlueOf(color));
        std::string out;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < width; ++x)
                out += (row[x] & 0xFFFFFF) == rgb ? '#' : '.';
            out += '\n';
        }
        return out;
    }

    TBitmap bitmap;
};

TEST_F(CanvasTest, RectanglesFillAndOutlineExactPixels) {
    TCanvas& c = Canvas();
    c.Brush.Color = clBlue;
    c.Pen.Color = clRed;
    // Right and bottom are exclusive: the pen outline covers x 1..5 and y 1..4, and the brush
    // fills only the interior, x 2..4 and y 2..3.
    c.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Mask(clRed, 8, 6), "........\n"
                                 ".#####..\n"
                                 ".#...#..\n"
                                 ".#...#..\n"
                                 ".#####..\n"
                                 "........\n");
    EXPECT_EQ(Mask(clBlue, 8, 6), "........\n"
                                  "........\n"
                                  "..###...\n"
                                  "..###...\n"
                                  "........\n"
                                  "........\n");
    // Without a pen the filled area is one pixel smaller; FillRect covers right/bottom-open.
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clLime;
    // With no pen, Rectangle(0, 7, 4, 10) fills x 0..2 and y 7..8, while FillRect(6, 7, 8, 9)
    // fills x 6..7 and y 7..8.
    c.Rectangle(0, 7, 4, 10);
    c.FillRect(Rect(6, 7, 8, 9));
    // Each mask row is 9 characters plus a newline, so skipping 7 * 10 characters starts at row 7.
    EXPECT_EQ(Mask(clLime, 9, 11).substr(7 * 10), "###...##.\n"
                                                  "###...##.\n"
                                                  ".........\n"
                                                  ".........\n");
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPoint) {
    TCanvas& c = Canvas();
    c.Pen.Color = clBlack;
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    // The first segment stops at x = 4 and the second starts at (5, 1), so the corner is drawn
    // once, while (5, 4) itself stays white.
    c.LineTo(5, 4);
    EXPECT_EQ(Mask(clBlack, 7, 5), ".......\n"
                                   ".#####.\n"
                                   ".....#.\n"
                                   ".....#.\n"
                                   ".......\n");
    EXPECT_EQ(c.PenPos(), (TPoint{5, 4}));
}

TEST_F(CanvasTest, OriginClipAndSavedStates) {
    TCanvas& c = Canvas();
    c.Brush.Color = clRed;
    const int level = c.SaveState();
    // The origin shifts logical (0, 0) to device (2, 1), so the clip 0..3 x 0..2 lands on device
    // columns 2..4 and rows 1..2.
    c.SetOrigin({2, 1});
    c.IntersectClipRect(Rect(0, 0, 3, 2));
    // The oversized fill shows that the clip, not the rectangle, bounds what is painted.
    c.FillRect(Rect(-5, -5, 20, 20));
    EXPECT_EQ(Mask(clRed, 6, 4), "......\n"
                                 "..###.\n"
                                 "..###.\n"
                                 "......\n");
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 3, 2));
    EXPECT_TRUE(c.RectVisible(Rect(2, 1, 4, 4)));
    // x = 3 equals the clip's exclusive right edge, so this rectangle does not overlap the clip.
    EXPECT_FALSE(c.RectVisible(Rect(3, 0, 5, 5)));

    // Restoring to the level SaveState returned drops both the clip and the origin set after it.
    c.RestoreState(level);
    EXPECT_FALSE(c.HasClip());
    EXPECT_EQ(c.Origin(), (TPoint{0, 0}));
    c.Brush.Color = clBlue;
    // Excluding 1..23 leaves only a one-pixel frame paintable, so (3, 1), red from the earlier
    // fill, and (5, 5), never painted, keep their colours.
    c.ExcludeClipRect(Rect(1, 1, 23, 23));
    c.FillRect(Rect(0, 0, 24, 24));
    EXPECT_EQ(c.Pixel(0, 0), clBlue);
    EXPECT_EQ(c.Pixel(1, 23), clBlue);
    EXPECT_EQ(c.Pixel(3, 1), clRed) << "excluded area untouched";
    EXPECT_EQ(c.Pixel(5, 5), clWhite);
}

TEST_F(CanvasTest, FocusRectInvertsAndUndoes) {
    TCanvas& c = Canvas();
    c.DrawFocusRect(Rect(0, 0, 5, 3));
    EXPECT_EQ(Mask(clBlack, 6, 4), "#.#.#.\n"
                                   "......\n"
                                   "#.#.#.\n"
                                   "......\n");
    // The focus rectangle inverts pixels, so drawing it a second time restores the all-white
    // bitmap.
    c.DrawFocusRect(Rect(0, 0, 5, 3));
    EXPECT_EQ(Mask(clWhite, 6, 4), "######\n"
                                   "######\n"
                                   "######\n"
                                   "######\n");
}

// With fixed metrics the text's box is known exactly: 8 pixels per glyph, 16 high.
class CanvasTextTest : public CanvasTest {
protected:
    // scope takes fixed by reference and is declared after it, so fixed is constructed first;
    // reordering the two members would hand scope an unconstructed object.
    CanvasTextTest() : scope(fixed) {
        bitmap.SetSize(64, 40);
        Canvas().Font.SetName("Arial");
        Canvas().Font.SetHeight(-16);
        Canvas().Font.SetColor(clBlack);
    }

    // The bounding box of pixels that are not `background`.
    TRect InkBox(TColor background) {
        // The box starts inverted so that the first ink pixel sets every side; with no ink it
        // stays inverted and has a width below zero.
        TRect box{1000, 1000, -1, -1};
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (Canvas().Pixel(x, y) != background) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
            }
        }
        return box;
    }

    TFixedTextMetrics fixed;
    TScopedTextMetrics scope;
};

TEST_F(CanvasTextTest, TextLiesInItsMeasuredBox) {
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    // Two glyphs at 8 pixels each give 16 wide and 16 high.
    EXPECT_EQ(c.TextExtent(u"HH"), (TSize{16, 16}));
    c.TextOut(4, 2, u"HH");
    const TRect ink = InkBox(clWhite);
    EXPECT_GE(ink.Left, 4);
    EXPECT_LE(ink.Right, 4 + 16);
    EXPECT_GE(ink.Top, 2);
    EXPECT_LE(ink.Bottom, 2 + 12) << "capitals stand on the baseline, ascent 12";
    EXPECT_GT(ink.Width(), 8) << "both letters drawn";
}

TEST_F(CanvasTextTest, OpaqueBackgroundAlignmentAndCurrentPosition) {
    TCanvas& c = Canvas();
    c.Brush.Color = clYellow;
    c.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    c.MoveTo(3, 20);
    c.TextOut(0, 0, u"ab");
    // With TA_UPDATECP the x and y arguments are ignored and text starts at the pen: 3 + 2 * 8 =
    // 19, and the pen keeps y = 20.
    EXPECT_EQ(c.PenPos(), (TPoint{19, 20}));
    c.TextOut(0, 0, u"c");
    EXPECT_EQ(c.PenPos(), (TPoint{27, 20}));
    // The background box runs from the ascent above the baseline to the descent below it.
    const TRect box = InkBox(clWhite);
    // Ascent 12 above baseline 20 gives the top 8; descent 16 - 12 = 4 gives the bottom 24; x runs
    // from 3 to the final pen position 27.
    EXPECT_EQ(box, Rect(3, 8, 27, 24));

    c.SetTextAlign(TA_RIGHT | TA_TOP);
    c.Brush.Color = clBlue;
    c.TextOut(60, 26, u"x");
    // TA_RIGHT ends the text at x = 60, so the 8-pixel "x" cell spans 52..59 and column 51 stays
    // white.
    EXPECT_EQ(c.Pixel(52, 26), clBlue);
    EXPECT_EQ(c.Pixel(51, 26), clWhite);
}

TEST_F(CanvasTextTest, JustificationCarriesItsRemainderAcrossCalls) {
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    c.SetTextAlign(TA_UPDATECP);
    c.MoveTo(0, 0);
    // Per the expected numbers, the 5 extra pixels go to break characters as 2, 2, 1, and the
    // remainder is carried into the next call.
    c.SetTextJustification(5, 3); // 1 each, the first two get 2
    c.TextOut(0, 0, u"a b");
    // Three glyphs give 24, plus 2 for the single space.
    EXPECT_EQ(c.PenPos().X, 24 + 2);
    c.TextOut(0, 0, u"\u00A0c d");
    // Four glyphs give 32; this call has two break characters, the no-break space and the space,
    // which take the remaining shares 2 and 1: 26 + 32 + 3 = 61.
    EXPECT_EQ(c.PenPos().X, 26 + 32 + 2 + 1);
    c.SetTextJustification(0, 0);
    c.SetTextCharacterExtra(1);
    c.TextOut(0, 0, u"e");
    // Character extra adds 1 after each glyph, including the last: 61 + 8 + 1 = 70, and "ee"
    // measures 2 * 9 = 18.
    EXPECT_EQ(c.PenPos().X, 61 + 9);
    EXPECT_EQ(c.TextWidth(u"ee"), 18);
}

TEST(CanvasRealFontTest, DrawnGlyphsStandWhereTheyWereMeasured) {
    // Drawing a word at once or letter by letter at the measured offsets must give the same
    // pixels: painting follows the measured advances, not the font system's own placement.
    const std::u16string word = u"Waffle fi AVA";
    TBitmap whole(200, 30);
    TBitmap pieces(200, 30);
    for (TBitmap* b : {&whole, &pieces}) {
        b->Canvas().Font.SetName("Times New Roman");
        b->Canvas().Font.SetHeight(-18);
        b->Canvas().Font.SetColor(clBlack);
        b->Canvas().Brush.Style = TBrushStyle::bsClear;
    }
    whole.Canvas().TextOut(2, 2, word);
    int x = 2;
    for (char16_t ch : word) {
        const std::u16string one(1, ch);
        pieces.Canvas().TextOut(x, 2, one);
        // Each letter is placed at the sum of the measured single-letter widths.
        x += pieces.Canvas().TextWidth(one);
    }
    // Summed single-letter widths must equal the word's width, so the kerning pairs and the "fi"
    // in the sample neither shrink nor widen the measured word.
    EXPECT_EQ(x - 2, whole.Canvas().TextWidth(word));
    int differing = 0;
    for (int y = 0; y < 30; ++y) {
        const std::uint32_t* a = whole.ScanLine(y);
        const std::uint32_t* b = pieces.ScanLine(y);
        for (int i = 0; i < 200; ++i)
            differing += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

TEST(BitmapDrawTest, TransparentBitmapsKeepTheBackground) {
    TBitmap sprite(3, 2);
    sprite.Canvas().Brush.Color = clWhite;
    sprite.Canvas().FillRect(Rect(0, 0, 3, 2));
    sprite.Canvas().SetPixel(1, 0, clRed);
    // Per the comment, the transparent colour comes from the bottom-left pixel, here white.
    sprite.SetTransparent(true); // bottom-left pixel: white

    TBitmap target(4, 3);
    target.Canvas().Brush.Color = clBlue;
    target.Canvas().FillRect(Rect(0, 0, 4, 3));
    target.Canvas().Draw(1, 1, sprite);
    // Sprite pixel (1, 0) drawn at offset (1, 1) lands on (2, 1); the white pixels around it leave
    // the blue target showing, as at (1, 1) and (3, 2).
    EXPECT_EQ(target.Canvas().Pixel(2, 1), clRed);
    EXPECT_EQ(target.Canvas().Pixel(1, 1), clBlue);
    EXPECT_EQ(target.Canvas().Pixel(3, 2), clBlue);

    sprite.SetTransparent(false);
    // Without transparency the stretched sprite covers the target, so its white top-left reaches
    // (0, 0).
    target.Canvas().StretchDraw(Rect(0, 0, 4, 3), sprite);
    EXPECT_EQ(target.Canvas().Pixel(0, 0), clWhite);

    // Copying between canvases, and the mask of a shaped picture.
    TBitmap copy(4, 3);
    copy.Canvas().CopyRect(Rect(0, 0, 4, 3), target.Canvas(), Rect(0, 0, 4, 3));
    EXPECT_EQ(copy.Canvas().Pixel(0, 0), clWhite);
    const TRegion shape = sprite.MaskRegion(clWhite);
    // MaskRegion keeps pixels that are not the given colour; only the red pixel qualifies.
    EXPECT_EQ(shape.Rects(), (std::vector<TRect>{Rect(1, 0, 2, 1)}));
}

TEST(BitmapDrawTest, ResizingKeepsPixelsAndRefusesAbsurdSizes) {
    TBitmap b(2, 2);
    b.Canvas().SetPixel(1, 1, clRed);
    // Growing keeps existing pixels and fills the new area with white.
    b.SetSize(3, 3);
    EXPECT_EQ(b.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(b.Canvas().Pixel(2, 2), clWhite);
    // An oversized request leaves the bitmap empty; reading gives clNone and drawing does nothing.
    b.SetSize(100000, 100000);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Canvas().Pixel(0, 0), clNone);
    b.Canvas().FillRect(Rect(0, 0, 5, 5)); // drawing on nothing does nothing
}

} // namespace
// Right-to-left and joining scripts are drawn as whole runs: a Hebrew word reads from the
// right (its first letter drawn rightmost), Arabic letters join unless told not to.
TEST_F(CanvasTextTest, RightToLeftRunsReadInOrderAndArabicJoins) {
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    // The lambda clears to white, draws at (4, 2) and returns all 64 x 40 pixels row by row, so
    // results from separate draws can be compared index by index.
    auto draw = [&](std::u16string_view text) {
        c.Brush.Color = clWhite;
        c.Brush.Style = TBrushStyle::bsSolid;
        c.FillRect(Rect(0, 0, 64, 40));
        c.Brush.Style = TBrushStyle::bsClear;
        c.TextOut(4, 2, text);
        std::vector<TColor> pixels;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x) {
                pixels.push_back(c.Pixel(x, y));
            }
        }
        return pixels;
    };
    // The first draw only measures where a lone bet lands; an empty box means the font drew no
    // Hebrew glyph.
    draw(u"\u05D1"); // bet alone
    const TRect bet = InkBox(clWhite);
    ASSERT_GT(bet.Width(), 0) << "no Hebrew glyphs";
    const std::vector<TColor> alone = draw(u"\u05D1");
    const std::vector<TColor> word = draw(u"\u05D0\u05D1"); // alef bet
    int differing = 0;
    for (int y = 0; y < 40; ++y) {
        // Only columns left of the lone bet's right edge are compared; if the word puts bet
        // leftmost, these columns match apart from a tolerance of 4 pixels.
        for (int x = 0; x < bet.Right; ++x) {
            differing += alone[static_cast<std::size_t>(y * 64 + x)] !=
                         word[static_cast<std::size_t>(y * 64 + x)];
        }
    }
    EXPECT_LE(differing, 4) << "bet, the last letter, is drawn leftmost";

    const std::vector<TColor> joined = draw(u"\u0628\u0628");
    // The zero-width non-joiner stops the two letters joining, so the pixels must differ from the
    // joined pair.
    const std::vector<TColor> apart = draw(u"\u0628\u200C\u0628"); // a non-joiner between
    EXPECT_NE(joined, apart);
}

} // namespace qv
