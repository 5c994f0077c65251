// Borders side by side. Each side is the four-cornered band between the outer and the inner
// rectangle, so neighbouring sides meet on the diagonal of their corner.

#include "engine/layout/BorderPainter.h"

#include "engine/parse/Properties.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qv {
namespace {

enum : int { SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };

// The band of one side between rectangle a (further out) and b (further in).
std::vector<TPoint> SideBand(int side, const TRect& a, const TRect& b) {
    switch (side) {
    case SideLeft:
        return {{a.Left, a.Top}, {b.Left, b.Top}, {b.Left, b.Bottom}, {a.Left, a.Bottom}};
    case SideTop:
        return {{a.Left, a.Top}, {a.Right, a.Top}, {b.Right, b.Top}, {b.Left, b.Top}};
    case SideRight:
        return {{a.Right, a.Top}, {a.Right, a.Bottom}, {b.Right, b.Bottom}, {b.Right, b.Top}};
    default:
        return {{a.Left, a.Bottom}, {b.Left, b.Bottom}, {b.Right, b.Bottom}, {a.Right, a.Bottom}};
    }
}

// Widths of the four sides.
std::array<int, 4> SideWidths(const TRect& outer, const TRect& inner) {
    return {inner.Left - outer.Left, inner.Top - outer.Top, outer.Right - inner.Right,
            outer.Bottom - inner.Bottom};
}

// `r` moved inward by the given amounts per side.
TRect Shrink(const TRect& r, const std::array<int, 4>& by) {
    return {r.Left + by[SideLeft], r.Top + by[SideTop], r.Right - by[SideRight],
            r.Bottom - by[SideBottom]};
}

void FillBand(TCanvas& canvas, int side, const TRect& a, const TRect& b, TColor color) {
    canvas.Brush.Color = color;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Polygon(SideBand(side, a, b));
}

// A side one pixel wide, as a line along its outer edge.
void SideLine(TCanvas& canvas, int side, const TRect& outer, TColor color) {
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = color;
    switch (side) {
    case SideLeft:
        canvas.MoveTo(outer.Left, outer.Top);
        canvas.LineTo(outer.Left, outer.Bottom);
        break;
    case SideTop:
        canvas.MoveTo(outer.Left, outer.Top);
        canvas.LineTo(outer.Right, outer.Top);
        break;
    case SideRight:
        canvas.MoveTo(outer.Right - 1, outer.Top);
        canvas.LineTo(outer.Right - 1, outer.Bottom);
        break;
    default:
        canvas.MoveTo(outer.Left, outer.Bottom - 1);
        canvas.LineTo(outer.Right, outer.Bottom - 1);
        break;
    }
}

// Inset lights come from the bottom right: the left and top sides lie in shadow.
TColor Shaded(int side, TColor color, bool leftTopDark) {
    const bool leftTop = side == SideLeft || side == SideTop;
    return leftTop == leftTopDark ? DarkenColor(color) : color;
}

bool IsLineStyle(int style) {
    return style == bssDashed || style == bssDotted;
}

// Dashed and dotted sides: a pen as wide as the side along its middle. Neighbouring sides
// that look alike are one path, so their dashes run on round the corner.
void StrokeSides(TCanvas& canvas, const TRect& outer, const std::array<int, 4>& widths,
                 const TSideColors& colors, const TSideStyles& styles) {
    const TRect mid{outer.Left + widths[SideLeft] / 2, outer.Top + widths[SideTop] / 2,
                    outer.Right - (widths[SideRight] + 1) / 2,
                    outer.Bottom - (widths[SideBottom] + 1) / 2};
    // Corner k starts side k when walking round: bottom-left, top-left, top-right, bottom-right.
    const std::array<TPoint, 4> corner = {TPoint{mid.Left, mid.Bottom}, TPoint{mid.Left, mid.Top},
                                          TPoint{mid.Right, mid.Top},
                                          TPoint{mid.Right, mid.Bottom}};
    const auto same = [&](int a, int b) {
        return styles[a] == styles[b] && colors[a] == colors[b] && widths[a] == widths[b];
    };
    const auto usePen = [&](int side) {
        canvas.Pen.Color = colors[side];
        canvas.Pen.Width = widths[side];
        canvas.Pen.Style = styles[side] == bssDashed ? TPenStyle::psDash : TPenStyle::psDot;
        canvas.Pen.Join = TPenJoin::pjMiter;
        canvas.Pen.EndCap = styles[side] == bssDashed ? TPenEndCap::peSquare : TPenEndCap::peFlat;
        canvas.Brush.Style = TBrushStyle::bsClear;
    };
    const auto drawn = [&](int side) { return IsLineStyle(styles[side]) && widths[side] > 0; };
    if (drawn(0) && same(0, 1) && same(1, 2) && same(2, 3)) {
        usePen(0);
        canvas.Polygon({corner.begin(), corner.end()});
        return;
    }
    // Start the walk after a side that differs from its successor, so no path is cut in two.
    int start = 0;
    for (int k = 0; k < 4; ++k) {
        if (!same((k + 3) % 4, k)) {
            start = k;
            break;
        }
    }
    int k = 0;
    while (k < 4) {
        const int side = (start + k) % 4;
        int count = 1;
        while (k + count < 4 && same(side, (start + k + count) % 4)) {
            ++count;
        }
        if (drawn(side)) {
            usePen(side);
            std::vector<TPoint> path;
            for (int i = 0; i <= count; ++i) {
                path.push_back(corner[static_cast<std::size_t>((side + i) % 4)]);
            }
            canvas.Polyline(path);
        }
        k += count;
    }
}

} // namespace

int BorderStyleCode(const char* keyword) {
    static constexpr const char* Names[] = {"none",   "solid",  "inset",  "outset", "groove",
                                            "ridge",  "dashed", "dotted", "double"};
    for (int i = 0; i < 9; ++i) {
        if (std::strcmp(keyword, Names[i]) == 0) {
            return i;
        }
    }
    return bssNone;
}

void BorderSidesOf(const TProperties& props, TSideColors& colors, TSideStyles& styles) {
    // The properties run top, right, bottom, left; the painter takes left, top, right, bottom.
    static constexpr std::array<int, 4> FromSide = {3, 0, 1, 2};
    const TPropValue& text = props[TPropIndex::Color];
    const TColor textColor = text.IsInt() && !text.IsIntValue(IntNull) ? text.AsColor() : clBlack;
    for (std::size_t s = 0; s < 4; ++s) {
        const int k = FromSide[s];
        const TPropValue& c =
            props[static_cast<TPropIndex>(Idx(TPropIndex::BorderTopColor) + k)];
        colors[s] = c.IsInt() && !c.IsIntValue(IntNull) && c.AsColor() != clNone ? c.AsColor()
                                                                                  : textColor;
        const TPropValue& st =
            props[static_cast<TPropIndex>(Idx(TPropIndex::BorderTopStyle) + k)];
        styles[s] = st.IsText() ? BorderStyleCode(st.Text().c_str()) : bssNone;
    }
}

TColor DarkenColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    const auto scale = [](int c) { return static_cast<int>(std::lround(c * 0.75)); };
    return RGBColor(scale(RedOf(rgb)), scale(GreenOf(rgb)), scale(BlueOf(rgb)));
}

void DrawBorder(TCanvas& canvas, TRect outer, TRect inner, const TSideColors& colors,
                const TSideStyles& styles, TColor background, [[maybe_unused]] bool print) {
    // A box far longer than the window would overflow the platform's coordinates; what lies
    // beyond these limits is never on screen anyway.
    const auto clampY = [](int y) { return std::clamp(y, -200, 5000); };
    outer.Top = clampY(outer.Top);
    outer.Bottom = clampY(outer.Bottom);
    inner.Top = clampY(inner.Top);
    inner.Bottom = clampY(inner.Bottom);
    if (outer.IsEmpty()) {
        return;
    }
    const std::array<int, 4> widths = SideWidths(outer, inner);
    TSideColors rgb{};
    for (int s = 0; s < 4; ++s) {
        rgb[s] = ColorToRGB(colors[s]);
    }
    const int saved = canvas.SaveState();
    bool needsBackground = false;
    for (int s = 0; s < 4; ++s) {
        needsBackground |= widths[s] > 0 && (IsLineStyle(styles[s]) || styles[s] == bssDouble);
    }
    if (needsBackground && background != clNone) {
        for (int s = 0; s < 4; ++s) {
            FillBand(canvas, s, outer, inner, ColorToRGB(background, clWhite));
        }
    }
    std::array<int, 4> half{};
    std::array<int, 4> third{};
    for (int s = 0; s < 4; ++s) {
        half[s] = widths[s] / 2;
        third[s] = widths[s] / 3 + (widths[s] % 3 == 2 ? 1 : 0);
    }
    const TRect middle = Shrink(outer, half);
    for (int s = 0; s < 4; ++s) {
        const int w = widths[s];
        const int style = styles[s];
        if (w <= 0 || style <= bssNone || style > bssDouble || IsLineStyle(style)) {
            continue;
        }
        const TColor c = rgb[s];
        switch (style) {
        case bssSolid:
        case bssInset:
        case bssOutset: {
            const TColor shown = style == bssSolid ? c : Shaded(s, c, style == bssInset);
            if (w == 1) {
                SideLine(canvas, s, outer, shown);
            } else {
                FillBand(canvas, s, outer, inner, shown);
            }
            break;
        }
        case bssGroove:
        case bssRidge: {
            const bool outerDark = style == bssGroove;
            if (w == 1) {
                SideLine(canvas, s, outer, Shaded(s, c, outerDark));
                break;
            }
            FillBand(canvas, s, outer, middle, Shaded(s, c, outerDark));
            FillBand(canvas, s, middle, inner, Shaded(s, c, !outerDark));
            break;
        }
        case bssDouble: {
            if (w < 3) {
                // Too thin for two lines with a gap: one solid side.
                if (w == 1) {
                    SideLine(canvas, s, outer, c);
                } else {
                    FillBand(canvas, s, outer, inner, c);
                }
                break;
            }
            std::array<int, 4> in{};
            std::array<int, 4> out{};
            for (int k = 0; k < 4; ++k) {
                in[k] = third[k];
                out[k] = -third[k];
            }
            FillBand(canvas, s, outer, Shrink(outer, in), c);
            FillBand(canvas, s, Shrink(inner, out), inner, c);
            break;
        }
        default:
            break;
        }
    }
    bool anyLine = false;
    for (int s = 0; s < 4; ++s) {
        anyLine |= widths[s] > 0 && IsLineStyle(styles[s]);
    }
    if (anyLine) {
        StrokeSides(canvas, outer, widths, rgb, styles);
    }
    canvas.RestoreState(saved);
}

} // namespace qv
