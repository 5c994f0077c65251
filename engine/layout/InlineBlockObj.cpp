// Inline-block boxes: laid out in a coordinate space of their own at (0, 0) and painted
// where the line puts them.

#include "engine/layout/InlineBlockObj.h"

#include "engine/layout/InlineAlign.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Lengths.h"

#include <algorithm>
#include <climits>

namespace qv {
namespace {

// The baseline of the last line of text in a flow (document y), or -1 when it has none.
int LastBaseline(const TCellBasic& flow) {
    for (std::size_t i = flow.Count(); i-- > 0;) {
        const TSectionBase* s = flow[i];
        if (const auto* text = dynamic_cast<const TSection*>(s)) {
            if (!text->Lines.Empty()) {
                const LineRec& line = *text->Lines.Last();
                return text->LineTopOf(line.Start) + line.SpaceBefore + line.LineHt - line.Descent;
            }
        } else if (const auto* block = dynamic_cast<const TBlock*>(s)) {
            if (!block->DisplayNone && !block->IsAbsolute() && !block->IsFloating()) {
                if (const int y = LastBaseline(*block->MyCell); y >= 0) {
                    return y;
                }
            }
        }
    }
    return -1;
}

} // namespace

TInlineBlockObj::TInlineBlockObj(TSectionList* document, std::unique_ptr<TBlock> box)
    : Document(document), Inner(std::move(box)) {
    Align = AlignBaseline;
    Measure(nullptr, MaxPageLength);
}

TInlineBlockObj::TInlineBlockObj(TSectionList* document, const TInlineBlockObj& source)
    : Document(document), Inner(std::make_unique<TBlock>(document, *source.Inner)) {
    source.CopyBoxTo(*this);
}

std::unique_ptr<TFloatingObj> TInlineBlockObj::Clone() const {
    return std::make_unique<TInlineBlockObj>(Document, *this);
}

void TInlineBlockObj::Measure(TCanvas* canvas, int widthBasis) {
    int least = 0;
    int widest = 0;
    Inner->WidthRange(canvas, least, widest);
    ImageWidth = std::clamp(std::min(widest, std::max(least, widthBasis)), 0, MaxPageLength);
}

void TInlineBlockObj::Layout(TCanvas* canvas, int heightBasis, int widthBasis, TFontObj*) {
    Measure(canvas, widthBasis);
    Indents.Reset();
    Indents.Init(0, ImageWidth);
    TLayoutPlace place;
    place.Canvas = canvas;
    place.Indents = &Indents;
    place.Width = ImageWidth;
    place.ContainerHeight = heightBasis;
    place.AvailableHeight = heightBasis;
    int cursor = FirstIndex;
    int widest = 0;
    const int height = Inner->Layout(place, cursor, widest);
    IndexCount = std::max(0, cursor - FirstIndex);
    ImageHeight =
        std::clamp(std::max({height, Indents.GetClearY(), Inner->InnerBottom}), 0, MaxPageLength);
    // The box sits on the line with the baseline of its last line of text, as browsers
    // place it; what lies below that hangs under the line's baseline. A clipping box, or
    // one without text, sits on its bottom edge, and a box aligned by its edges has no
    // baseline to offer.
    VSpaceB = 0;
    if (!Inner->HideOverflow && AlignsByBaseline(Align)) {
        const int baseline = LastBaseline(*Inner->MyCell);
        if (baseline > 0 && baseline < ImageHeight) {
            VSpaceB = baseline - ImageHeight;
        }
    }
}

int TInlineBlockObj::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                               TFormControlObj*& control, std::string& title) {
    // The box was laid out at the origin, so the point is already in its coordinates.
    return Inner->GetLinkAt(canvas, x, y, link, control, title);
}

void TInlineBlockObj::Draw(TCanvas& canvas, int x, int y, TColor, bool) {
    if (Document == nullptr) {
        return;
    }
    // The box was laid out at the origin: painting it with the document scrolled up by
    // y puts its top at y.
    const int saved = Document->YOffset;
    Document->YOffset = -y;
    const TRect clip{x - MaxPageLength, y - MaxPageLength, x + MaxPageLength, y + MaxPageLength};
    Inner->Draw(canvas, clip, MaxPageLength, x, x, -y);
    Document->YOffset = saved;
}

} // namespace qv
