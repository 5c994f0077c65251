/*
 * Reads a style vertical-align into an object's Align and Raise, and turns an alignment into the
 * object's top relative to the line's baseline. ObjectTopFromBaseline needs the line's height and
 * descent to be set already. FitLineEdgeObjects runs last and grows SpaceBefore or SpaceAfter for
 * objects at the line's top or bottom, whose own place then depends on those spaces.
 */
#include "engine/layout/InlineAlign.h"

#include "engine/layout/FloatingObj.h"
#include "engine/layout/FontObj.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionMeasure.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// The ascent and descent of the text run the object stands in.
void RunExtent(const TSection& s, const TFloatingObj& obj, int& ascent, int& descent) {
    // A section without font runs gives zero extents, so text-top and text-bottom align against
    // the baseline itself.
    ascent = 0;
    descent = 0;
    if (s.Fonts.Empty()) {
        return;
    }
    const TFontObj* run = s.Fonts[RunIndexAt(s, obj.Pos)];
    ascent = run->tmHeight - run->Descent;
    descent = run->Descent;
}

} // namespace

void ReadVerticalAlign(TFloatingObj& obj, const TProperties& props) {
    if (!props.IsAssigned(TPropIndex::VerticalAlign)) {
        return;
    }
    const TPropValue& v = props[TPropIndex::VerticalAlign];
    // em is at least 1, so the sub, super and percentage bases stay positive.
    const int em = std::max(props.EmPixels, 1);
    auto raise = [&obj](int pixels) {
        obj.Align = AlignRaised;
        obj.Raise = pixels;
    };
    if (v.IsNumber()) {
        raise(ClampPageLength(std::llround(v.AsDouble())));
        return;
    }
    const std::string t = TrimAscii(v.Text());
    if (t == "top") {
        obj.Align = AlignLineTop;
    } else if (t == "bottom") {
        obj.Align = AlignLineBottom;
    } else if (t == "middle") {
        obj.Align = AlignMiddle;
    } else if (t == "text-top") {
        obj.Align = AlignTextTop;
    } else if (t == "text-bottom") {
        obj.Align = AlignTextBottom;
    } else if (t == "baseline") {
        obj.Align = AlignBaseline;
    } else if (t == "sub") {
        // Where browsers put subscripts and superscripts of the element's font size.
        raise(-(em / 5 + 1));
    } else if (t == "super") {
        // With em 16, sub lowers by 4 pixels and super raises by 6.
        raise(em / 3 + 1);
    } else if (!t.empty() &&
               ((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+' || t[0] == '.')) {
        // Percentages are of the element's own line height ("normal" is about 1.2 em).
        const int normal = em * 6 / 5;
        // With em 16, normal is 16*6/5 = 19 pixels.
        const int lineHeight = props.GetLineHeight(normal);
        // A fallback below every valid length marks unreadable text, so real results such as 0 or
        // a negative raise still apply.
        constexpr int Unreadable = -MaxPageLength - 1;
        const int n = LengthConv(t, false, lineHeight > 0 ? lineHeight : normal, Unreadable, em,
                                 props.ExPixels);
        if (n != Unreadable) {
            raise(n);
        }
    }
}

bool AlignsByBaseline(int align) {
    return align == AlignBaseline || align == AlignBottom || align == AlignNone ||
           align == AlignRaised;
}

int ObjectTopFromBaseline(const TSection& s, const TFloatingObj& obj, const LineRec& line) {
    const int textAbove = line.LineHt - line.Descent; // from the text's top to the baseline
    int ascent = 0;
    int descent = 0;
    switch (obj.Align) {
    case AlignTop:
        // With LineHt 20 and Descent 4, textAbove is 16, so a top-aligned object with VSpaceT 2
        // has its top at -14.
        return obj.VSpaceT - textAbove;
    case AlignMiddle:
        // Middle centres the box in the line height: LineHt 20 and ImageHeight 10 give 10 - 5 - 16
        // = -11.
        return line.LineHt / 2 - obj.ImageHeight / 2 - textAbove;
    case AlignTextTop:
        RunExtent(s, obj, ascent, descent);
        return obj.VSpaceT - ascent;
    case AlignTextBottom:
        RunExtent(s, obj, ascent, descent);
        return descent - obj.VSpaceB - obj.ImageHeight;
    case AlignLineTop:
        return obj.VSpaceT - textAbove - line.SpaceBefore;
    case AlignLineBottom:
        return line.Descent + line.SpaceAfter - obj.VSpaceB - obj.ImageHeight;
    case AlignRaised:
        // Raised and default alignments rest the box bottom plus VSpaceB on the baseline, with
        // Raise lifting it further.
        return -obj.ImageHeight - obj.VSpaceB - obj.Raise;
    default:
        return -obj.ImageHeight - obj.VSpaceB;
    }
}

void FitLineEdgeObjects(const TSection& s, int start, int end, LineRec& line) {
    // For line-top or line-bottom objects in [start, end), any height beyond the line's advance
    // goes to the opposite space, so a line-top object stretches the line downward.
    for (std::size_t k = ObjectIndexFrom(s, start); k < s.Images.Count() && s.Images[k]->Pos < end;
         ++k) {
        const TFloatingObj& obj = *s.Images[k];
        if (obj.Align != AlignLineTop && obj.Align != AlignLineBottom) {
            continue;
        }
        const int room = line.Advance();
        const int need = obj.FullHeight();
        if (need > room) {
            (obj.Align == AlignLineTop ? line.SpaceAfter : line.SpaceBefore) += need - room;
        }
    }
}

} // namespace qv
