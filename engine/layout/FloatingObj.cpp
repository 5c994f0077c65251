/*
 * Reads a floating object's ALIGN and ALT attributes, sizes its box and paints a placeholder
 * frame, and copies the fields that every clone shares. Layout turns SpecWidth and SpecHeight into
 * ImageWidth and ImageHeight. Draw and the header's FullWidth and FullHeight then read those two
 * fields.
 */
#include "engine/layout/FloatingObj.h"

#include "engine/parse/UrlHelpers.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace qv {

void TFloatingObj::ReadAlign(std::string_view value) {
    // Only ASCII letters are upper-cased, so " left " matches as "LEFT" and gives AlignFloatLeft.
    // BOTTOM and BASELINE have no case here and leave Align unchanged.
    std::string v = TrimAscii(value);
    for (char& c : v) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (v == "TOP") {
        Align = AlignTop;
    } else if (v == "MIDDLE" || v == "ABSMIDDLE") {
        Align = AlignMiddle;
    } else if (v == "LEFT") {
        Align = AlignFloatLeft;
    } else if (v == "RIGHT") {
        Align = AlignFloatRight;
    }
}

std::string TFloatingObj::ReadAlt(std::string value, int codePage) {
    // Only trailing CR and LF bytes are removed; leading line ends and inner ones stay.
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) {
        value.pop_back();
    }
    Alt = DecodeCodePage(value, codePage);
    return value;
}

void TFloatingObj::Layout(TCanvas*, int heightBasis, int widthBasis, TFontObj*) {
    // A negative spec means unset, and the size already in ImageWidth or ImageHeight is kept.
    // Example: a 50 percent width on a 400 pixel basis gives 200; a negative basis counts as 0.
    if (SpecWidth >= 0) {
        ImageWidth = PercentWidth ? std::max(0, widthBasis) * SpecWidth / 100 : SpecWidth;
    }
    if (SpecHeight >= 0) {
        ImageHeight = PercentHeight ? std::max(0, heightBasis) * SpecHeight / 100 : SpecHeight;
    }
}

void TFloatingObj::Draw(TCanvas& canvas, int x, int y, TColor, bool) {
    // An object without a picture of its own shows where it sits.
    canvas.Brush.Color = clSilver;
    canvas.FrameRect(Bounds(x, y, ImageWidth, ImageHeight));
}

std::unique_ptr<TFloatingObj> TFloatingObj::Clone() const {
    auto copy = std::make_unique<TFloatingObj>();
    CopyBoxTo(*copy);
    return copy;
}

// FloatX, LineY, DrawX, DrawYY, SizeFixed and HoverState are not copied, so the copy starts with
// their default values.
void TFloatingObj::CopyBoxTo(TFloatingObj& copy) const {
    copy.Pos = Pos;
    copy.ImageHeight = ImageHeight;
    copy.ImageWidth = ImageWidth;
    copy.Align = Align;
    copy.Raise = Raise;
    copy.HSpaceL = HSpaceL;
    copy.HSpaceR = HSpaceR;
    copy.VSpaceT = VSpaceT;
    copy.VSpaceB = VSpaceB;
    copy.SpecWidth = SpecWidth;
    copy.SpecHeight = SpecHeight;
    copy.PercentWidth = PercentWidth;
    copy.PercentHeight = PercentHeight;
    copy.Title = Title;
    copy.Alt = Alt;
    copy.NoBorder = NoBorder;
    copy.BorderSize = BorderSize;
}

} // namespace qv
