// Inline-block boxes: laid out in a coordinate space of their own at (0, 0) and painted
// where the line puts them.

#include "engine/layout/InlineBlockObj.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Lengths.h"

#include <algorithm>
#include <climits>

namespace qv {
namespace {

// The text inside the box takes document indices far beyond any page's, so selection
// and the caret never land in it.
constexpr int PrivateIndexBase = INT_MAX / 2;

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
    int cursor = PrivateIndexBase;
    int widest = 0;
    const int height = Inner->Layout(place, cursor, widest);
    ImageHeight = std::clamp(std::max({height, Indents.GetClearY(), Inner->InnerBottom}), 0,
                             MaxPageLength);
}

void TInlineBlockObj::Draw(TCanvas& canvas, int x, int y, TColor, bool) {
    if (Document == nullptr) {
        return;
    }
    // The box was laid out at the origin: painting it with the document scrolled up by
    // y puts its top at y.
    const int saved = Document->YOffset;
    Document->YOffset = -y;
    const TRect clip{x - MaxPageLength, y - MaxPageLength, x + MaxPageLength,
                     y + MaxPageLength};
    Inner->Draw(canvas, clip, MaxPageLength, x, x, -y);
    Document->YOffset = saved;
}

} // namespace qv
