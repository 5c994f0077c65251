/*
 * Paints the tree's 16-unit icons in code and loads them into an image list. PaintTreeImage fills
 * a bitmap with the mask colour, then draws the picture for an index through TArt, which scales a
 * 16-unit grid by a whole factor so one drawing gives both the 16- and the 32-pixel image. Indexes
 * 1 to 8 are closed and open books and folders; from 9 on, each picture comes in a plain and a
 * starred form. AddTreeImages paints every index at scales 1 and 2 and puts both under one list
 * position, with kTreeImageMask as the see-through colour.
 */
#include "navpane/TreeImageArt.h"

#include "navpane/TreeImages.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ImageList.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qv {

namespace {

constexpr TColor kOutline = RGBColor(64, 64, 64);
constexpr TColor kPaper = RGBColor(255, 255, 255);
constexpr TColor kPaperEdge = RGBColor(128, 128, 128);
constexpr TColor kInk = RGBColor(96, 96, 96);
constexpr TColor kBlue = RGBColor(40, 90, 190);
constexpr TColor kDarkBlue = RGBColor(20, 50, 120);
constexpr TColor kFolder = RGBColor(240, 200, 80);
constexpr TColor kFolderDark = RGBColor(190, 140, 30);
constexpr TColor kFolderLight = RGBColor(255, 228, 140);
constexpr TColor kGreen = RGBColor(40, 150, 60);
constexpr TColor kStar = RGBColor(220, 30, 30);
constexpr TColor kStarEdge = RGBColor(130, 0, 0);
constexpr TColor kMetal = RGBColor(150, 155, 165);
constexpr TColor kMetalDark = RGBColor(90, 95, 105);

// Drawing on a 16-unit grid, each unit `s` pixels: fills and shapes land on whole device
// pixels, outlines are one unit thick.
class TArt {
public:
    // Holds a reference to the canvas, which must outlive the TArt; `scale` is pixels per grid
    // unit.
    TArt(TCanvas& canvas, int scale) : c_(canvas), s_(scale) {}

    // Right and bottom are exclusive and scaled as given: Fill(2, 3, 4, 5) at scale 2 covers
    // pixels 4 to 7 across and 6 to 9 down.
    void Fill(int l, int t, int r, int b, TColor color) {
        c_.Brush = {color, TBrushStyle::bsSolid};
        c_.FillRect({l * s_, t * s_, r * s_, b * s_});
    }
    // A filled rectangle with a one-unit outline.
    void Box(int l, int t, int r, int b, TColor fill, TColor outline) {
        // The interior is painted over the outline inset by one unit, so the outline is exactly
        // one unit thick at any scale.
        Fill(l, t, r, b, outline);
        Fill(l + 1, t + 1, r - 1, b - 1, fill);
    }
    // Both ends are inclusive: HLine(4, 8, y) covers the five units 4 to 8.
    void HLine(int x0, int x1, int y, TColor color) { Fill(x0, y, x1 + 1, y + 1, color); }
    void VLine(int x, int y0, int y1, TColor color) { Fill(x, y0, x + 1, y1 + 1, color); }
    // The points are taken by value, so scaling them leaves the caller's list untouched.
    void Poly(std::vector<TPoint> points, TColor fill, TColor outline) {
        for (TPoint& p : points) {
            p = {p.X * s_, p.Y * s_};
        }
        Shape(fill, outline);
        c_.Polygon(points);
    }
    void Disc(int l, int t, int r, int b, TColor fill, TColor outline) {
        Shape(fill, outline);
        c_.Ellipse(l * s_, t * s_, r * s_, b * s_);
    }
    // A five-pointed star around (cx, cy) in grid units.
    void Star(double cx, double cy, double radius, TColor fill, TColor outline) {
        std::vector<TPoint> points;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between the full radius and 0.45 of it, starting straight up
            // (−π/2) and stepping π/5; points are scaled before rounding, so the 32-pixel star is
            // finer than a doubled 16-pixel one.
            const double r = (i % 2 == 0 ? radius : radius * 0.45) * s_;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            points.push_back({static_cast<int>(std::lround(cx * s_ + r * std::cos(a))),
                              static_cast<int>(std::lround(cy * s_ + r * std::sin(a)))});
        }
        Shape(fill, outline);
        c_.Polygon(points);
    }

private:
    // The pen is one unit wide and drawn inside the figure's bounds, so outlined shapes stay
    // within the rectangle or points given.
    void Shape(TColor fill, TColor outline) {
        c_.Brush = {fill, TBrushStyle::bsSolid};
        c_.Pen.Color = outline;
        c_.Pen.Width = s_;
        c_.Pen.Style = TPenStyle::psInsideFrame;
    }

    TCanvas& c_;
    int s_;
};

void Page(TArt& a) {
    // The second polygon is the folded corner laid over the sheet, so it must be drawn after it.
    a.Poly({{2, 1}, {10, 1}, {14, 5}, {14, 15}, {2, 15}}, kPaper, kPaperEdge);
    a.Poly({{10, 1}, {10, 5}, {14, 5}}, RGBColor(220, 220, 220), kPaperEdge);
}

void TextLines(TArt& a, int top, int bottom) {
    for (int y = top; y <= bottom; y += 2) {
        // Lines on every other row; the first ends at unit 8, shorter than the rest.
        a.HLine(4, y == top ? 8 : 11, y, kInk);
    }
}

void Book(TArt& a, bool open) {
    if (!open) {
        a.Box(3, 1, 14, 15, kBlue, kDarkBlue);
        a.Fill(4, 2, 6, 14, kDarkBlue);
        a.Fill(12, 2, 13, 14, kPaper);
        a.HLine(7, 10, 5, kPaper);
        return;
    }
    // The open book is two pages drawn as polygons with a spine filled between them at units 7 and
    // 8.
    a.Poly({{0, 3}, {7, 4}, {7, 14}, {0, 13}}, kPaper, kDarkBlue);
    a.Poly({{15, 3}, {8, 4}, {8, 14}, {15, 13}}, kPaper, kDarkBlue);
    a.Fill(7, 4, 9, 15, kBlue);
    for (int y = 6; y <= 11; y += 2) {
        a.HLine(2, 5, y, kInk);
        a.HLine(10, 13, y, kInk);
    }
}

void Folder(TArt& a, bool open) {
    a.Poly({{1, 3}, {6, 3}, {7, 4}, {14, 4}, {14, 14}, {1, 14}}, kFolder, kFolderDark);
    if (open) {
        a.Poly({{3, 7}, {15, 7}, {13, 14}, {1, 14}}, kFolderLight, kFolderDark);
    } else {
        a.HLine(2, 13, 6, kFolderLight);
    }
}

void QuestionMark(TArt& a) {
    a.Disc(3, 4, 14, 15, kBlue, kDarkBlue);
    a.Fill(7, 6, 10, 7, kPaper);
    a.Fill(10, 7, 11, 9, kPaper);
    a.Fill(8, 9, 10, 10, kPaper);
    a.Fill(8, 10, 9, 11, kPaper);
    a.Fill(8, 12, 9, 13, kPaper);
    a.Fill(6, 7, 7, 8, kPaper);
}

void Globe(TArt& a, bool meridians) {
    a.Disc(3, 4, 14, 15, RGBColor(90, 160, 230), kDarkBlue);
    a.Poly({{5, 7}, {8, 6}, {9, 8}, {7, 10}, {5, 9}}, kGreen, kGreen);
    a.Poly({{9, 10}, {12, 9}, {12, 12}, {10, 13}}, kGreen, kGreen);
    if (meridians) {
        a.VLine(8, 5, 13, kDarkBlue);
        a.HLine(4, 12, 9, kDarkBlue);
    }
}

void Info(TArt& a) {
    a.Disc(3, 4, 14, 15, kBlue, kDarkBlue);
    a.Fill(8, 6, 9, 7, kPaper);
    a.Fill(7, 8, 9, 9, kPaper);
    a.Fill(8, 9, 9, 12, kPaper);
    a.Fill(7, 12, 10, 13, kPaper);
}

void TurnedArrow(TArt& a) {
    a.Fill(5, 6, 7, 13, kGreen);
    a.Fill(5, 6, 10, 8, kGreen);
    a.Poly({{10, 4}, {13, 7}, {10, 10}}, kGreen, kGreen);
}

void SmallOpenBook(TArt& a) {
    a.Poly({{3, 7}, {8, 8}, {8, 14}, {3, 13}}, kPaper, kDarkBlue);
    a.Poly({{13, 7}, {8, 8}, {8, 14}, {13, 13}}, kPaper, kDarkBlue);
    a.HLine(4, 6, 10, kInk);
    a.HLine(10, 12, 10, kInk);
}

void Envelope(TArt& a, bool open) {
    constexpr TColor body = RGBColor(245, 238, 215);
    constexpr TColor flap = RGBColor(235, 225, 200);
    if (open) {
        // Drawn back to front: the rear flap, the letter, the body over the letter's lower part,
        // then the front flap, so the letter shows above the body.
        a.Poly({{1, 7}, {8, 2}, {15, 7}}, flap, kOutline);
        a.Fill(4, 4, 12, 10, kPaper);
        TextLines(a, 5, 8);
        a.Box(1, 7, 16, 15, body, kOutline);
        a.Poly({{1, 14}, {8, 9}, {15, 14}}, flap, kOutline);
    } else {
        a.Box(1, 4, 16, 14, body, kOutline);
        a.Poly({{1, 4}, {8, 10}, {15, 4}}, flap, kOutline);
    }
}

void Person(TArt& a) {
    a.Disc(5, 1, 11, 7, RGBColor(240, 195, 150), kOutline);
    a.Poly({{2, 15}, {3, 10}, {6, 8}, {10, 8}, {13, 10}, {14, 15}}, kBlue, kDarkBlue);
}

void Speaker(TArt& a) {
    a.Box(1, 6, 5, 11, kMetal, kOutline);
    a.Poly({{4, 6}, {9, 2}, {9, 15}, {4, 11}}, kMetal, kOutline);
    a.VLine(11, 6, 10, kOutline);
    a.VLine(13, 4, 12, kOutline);
}

void CompactDisc(TArt& a) {
    a.Disc(1, 1, 16, 16, RGBColor(200, 205, 215), kMetalDark);
    a.Disc(4, 4, 13, 13, RGBColor(225, 230, 240), RGBColor(225, 230, 240));
    a.Disc(6, 6, 11, 11, kMetal, kMetalDark);
    // The centre hole is filled with the mask colour, so it shows through once the image is added
    // masked.
    a.Disc(7, 7, 10, 10, kTreeImageMask, kMetalDark);
}

void Plug(TArt& a) {
    a.Fill(5, 1, 6, 5, kMetalDark);
    a.Fill(10, 1, 11, 5, kMetalDark);
    a.Box(3, 5, 13, 11, RGBColor(60, 60, 60), kOutline);
    a.Fill(7, 11, 9, 16, RGBColor(60, 60, 60));
}

void NumberedList(TArt& a) {
    for (int row = 0; row < 3; ++row) {
        const int y = 5 + row * 3;
        a.Fill(4, y, 6, y + 2, kBlue);
        a.HLine(7, 12, y + 1, kInk);
    }
}

void Bulb(TArt& a) {
    a.Disc(3, 1, 13, 11, RGBColor(255, 235, 90), RGBColor(170, 140, 0));
    a.Box(5, 10, 11, 15, kMetal, kMetalDark);
    a.HLine(6, 9, 12, kMetalDark);
}

void PenAndPaper(TArt& a) {
    TextLines(a, 6, 12);
    a.Poly({{13, 3}, {15, 5}, {8, 12}, {5, 13}, {6, 10}}, RGBColor(230, 160, 40), kOutline);
}

void Wrench(TArt& a) {
    a.Poly({{2, 13}, {9, 6}, {8, 3}, {11, 1}, {12, 4}, {14, 3}, {15, 5}, {12, 8}, {10, 8},
            {4, 15}},
           kMetal, kMetalDark);
}

// Pictures 0 to 15 each have a drawing; any higher number draws the wrench.
void DrawPagePicture(TArt& a, int picture) {
    switch (picture) {
    case 0: Page(a); QuestionMark(a); break;
    case 1: Page(a); TextLines(a, 4, 12); break;
    case 2: Page(a); Globe(a, false); break;
    case 3: Page(a); Globe(a, true); break;
    case 4: Page(a); Info(a); break;
    case 5: Page(a); TurnedArrow(a); break;
    case 6: Page(a); SmallOpenBook(a); break;
    case 7: Envelope(a, true); break;
    case 8: Envelope(a, false); break;
    case 9: Person(a); break;
    case 10: Speaker(a); break;
    case 11: CompactDisc(a); break;
    case 12: Plug(a); break;
    case 13: Page(a); NumberedList(a); break;
    case 14: Bulb(a); break;
    case 15: Page(a); PenAndPaper(a); break;
    default: Wrench(a); break;
    }
}

} // namespace

void PaintTreeImage(TBitmap& bitmap, int index, int scale) {
    bitmap.SetSize(16 * scale, 16 * scale);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush = {kTreeImageMask, TBrushStyle::bsSolid};
    canvas.FillRect({0, 0, 16 * scale, 16 * scale});
    // Index 0 and indexes out of range are left as the mask colour, which shows as empty.
    if (index <= 0 || index >= kTreeImageCount) {
        return;
    }
    TArt art(canvas, scale);
    bool starred = false;
    if (index <= 8) {
        // Closed and open pairs: books 1 to 4, folders 5 to 8, the second pair starred.
        const bool open = index % 2 == 0;
        starred = index == 3 || index == 4 || index == 7 || index == 8;
        if (index <= 4) {
            Book(art, open);
        } else {
            Folder(art, open);
        }
    } else {
        // Indexes from 9 pair up: index 12 gives picture (12 − 9) / 2 = 1, a page with text lines,
        // starred because 12 is even; index 11 gives the same picture plain.
        starred = index % 2 == 0;
        DrawPagePicture(art, (index - 9) / 2);
    }
    if (starred) {
        // The star is drawn last, over the lower right of the picture.
        art.Star(11.5, 11.5, 4.4, kStar, kStarEdge);
    }
}

void AddTreeImages(TImageList& list) {
    TBitmap normal;
    TBitmap sharp;
    // The two bitmaps are reused; PaintTreeImage sets the size and refills each one, so nothing of
    // the previous image remains.
    for (int i = 0; i < kTreeImageCount; ++i) {
        PaintTreeImage(normal, i, 1);
        const int added = list.AddMasked(normal, kTreeImageMask);
        PaintTreeImage(sharp, i, 2);
        // The 32-pixel image is tied to the position AddMasked returned for its 16-pixel form.
        list.SetDoubleSize(added, sharp, kTreeImageMask);
    }
}

} // namespace qv
