#pragma once
// The painter of CSS borders: the band between an outer and an inner rectangle, side by side
// with mitred corners, in the eight border styles.

#include "platform/Colors.h"
#include "platform/Geometry.h"

#include <array>

namespace qv {

class TCanvas;
class TProperties;

// Border style codes, as blocks and inline records keep them.
enum TBorderStyleCode : int {
    bssNone = 0,
    bssSolid = 1,
    bssInset = 2,
    bssOutset = 3,
    bssGroove = 4,
    bssRidge = 5,
    bssDashed = 6,
    bssDotted = 7,
    bssDouble = 8,
};

// The code of a border-style keyword; none for anything else.
int BorderStyleCode(const char* keyword);

// Four values in the order left, top, right, bottom.
using TSideColors = std::array<TColor, 4>;
using TSideStyles = std::array<int, 4>;

// The four sides' colours and styles of an element (a side without its own colour takes the
// element's text colour).
void BorderSidesOf(const TProperties& props, TSideColors& colors, TSideStyles& styles);

// A colour with each channel at three quarters, rounded (inset, outset, groove, ridge).
TColor DarkenColor(TColor color);

// Paints the border between `outer` and `inner` (window coordinates). `background` (clNone
// when there is none) fills the band first under dashed, dotted and double sides.
void DrawBorder(TCanvas& canvas, TRect outer, TRect inner, const TSideColors& colors,
                const TSideStyles& styles, TColor background, bool print);

} // namespace qv
