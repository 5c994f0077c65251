// Flex containers: reading their style, building them, and their width range.

#include "engine/layout/FlexBlock.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Lengths.h"

#include <algorithm>
#include <vector>

namespace qv {

using P = TPropIndex;

// A value that is not text, or a keyword not in the table, gives the fallback. A leading "safe "
// or "unsafe " is dropped first, so "safe center" gives Center.
TFlexAlign FlexAlignOf(const TPropValue& value, TFlexAlign fallback) {
    if (!value.IsText()) {
        return fallback;
    }
    const std::string& v = value.Text();
    // "safe" and "unsafe" only say what to do when items overflow; the place stays.
    const std::string_view word = v.rfind("safe ", 0) == 0     ? std::string_view(v).substr(5)
                                  : v.rfind("unsafe ", 0) == 0 ? std::string_view(v).substr(7)
                                                               : std::string_view(v);
    struct TName {
        std::string_view Name;
        TFlexAlign Align;
    };
    // Searched in order, first match wins. Both baseline forms map to a plain edge, and "normal"
    // maps to Stretch, which callers remap where that does not fit.
    static constexpr TName kNames[] = {
        {"flex-start", TFlexAlign::Start},
        {"start", TFlexAlign::Start},
        {"self-start", TFlexAlign::Start},
        {"left", TFlexAlign::Start},
        {"normal", TFlexAlign::Stretch},
        {"baseline", TFlexAlign::Start},
        {"first baseline", TFlexAlign::Start},
        {"flex-end", TFlexAlign::End},
        {"end", TFlexAlign::End},
        {"self-end", TFlexAlign::End},
        {"right", TFlexAlign::End},
        {"last baseline", TFlexAlign::End},
        {"center", TFlexAlign::Center},
        {"stretch", TFlexAlign::Stretch},
        {"space-between", TFlexAlign::SpaceBetween},
        {"space-around", TFlexAlign::SpaceAround},
        {"space-evenly", TFlexAlign::SpaceEvenly},
        {"auto", TFlexAlign::Auto},
    };
    for (const TName& n : kNames) {
        if (word == n.Name) {
            return n.Align;
        }
    }
    return fallback;
}

int FlexGapPixels(const std::string& text, int base, const TBlock* owner) {
    if (text.empty() || text == "normal") {
        return 0;
    }
    // With no owner block, em and ex fall back to 16 and 8. A negative converted length is raised
    // to 0.
    const int em = owner != nullptr ? owner->EmSize : 16;
    const int ex = owner != nullptr ? owner->ExSize : 8;
    return std::max(0, LengthConv(text, false, base, 0, em, ex));
}

bool IsFlexDisplay(const TPropValue& display) {
    return display.Is("flex") || display.Is("inline-flex");
}

namespace {

TFlexStyle ReadFlexStyle(const TProperties& props) {
    TFlexStyle s;
    const TPropValue& direction = props[P::FlexDirection];
    s.Column = direction.Is("column") || direction.Is("column-reverse");
    s.Reverse = direction.Is("row-reverse") || direction.Is("column-reverse");
    s.Wrap = props[P::FlexWrap].Is("wrap") || props[P::FlexWrap].Is("wrap-reverse");
    s.Justify = FlexAlignOf(props[P::JustifyContent], TFlexAlign::Start);
    if (s.Justify == TFlexAlign::Stretch || s.Justify == TFlexAlign::Auto) {
        s.Justify = TFlexAlign::Start; // "normal" along the line packs items at its start
    }
    s.AlignItems = FlexAlignOf(props[P::AlignItems], TFlexAlign::Stretch);
    // This relies on the enum order: SpaceBetween, SpaceAround and SpaceEvenly come last. So any
    // distribution keyword, like auto, falls back to Stretch.
    if (s.AlignItems == TFlexAlign::Auto || s.AlignItems >= TFlexAlign::SpaceBetween) {
        s.AlignItems = TFlexAlign::Stretch;
    }
    // The gaps stay as text because percentages need a basis known only at layout.
    s.RowGap = props[P::RowGap].Text();
    s.ColumnGap = props[P::ColumnGap].Text();
    return s;
}

// A flex block is made as a block; only its content flow differs. The parser adds the
// children after this, so swapping the empty flow is safe.
void UseFlexFlow(TBlock& block, const TFlexStyle& style) {
    auto flow = std::make_unique<TFlexCell>(block.Document, &block, style);
    flow->OwnerTag = block.MyCell->OwnerTag;
    flow->NestDepth = block.MyCell->NestDepth;
    std::vector<std::unique_ptr<TSectionBase>> children;
    // Children are taken from the end so each Extract removes the last one. Re-adding them in
    // reverse restores the order: A, B, C come out as C, B, A and go back as A, B, C.
    while (!block.MyCell->Empty()) {
        children.push_back(block.MyCell->Extract(block.MyCell->Count() - 1));
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        flow->Add(std::move(*it));
    }
    block.MyCell = std::move(flow);
}

} // namespace

TFlexBlock::TFlexBlock(TSectionList* document, const TAttributeList* attributes,
                       TCellBasic* containingFlow, TProperties& props)
    : TBlock(document, attributes, containingFlow, props) {
    // A flattened block keeps its plain flow.
    if (!Flattened) {
        UseFlexFlow(*this, ReadFlexStyle(props));
    }
}

TFlexBlock::TFlexBlock(TSectionList* document, const TFlexBlock& source)
    : TBlock(document, source) {
    // The style is reused only when the source's flow is a flex flow. Otherwise the copy keeps the
    // flow built by the TBlock copy.
    if (const auto* flow = dynamic_cast<const TFlexCell*>(source.MyCell.get())) {
        UseFlexFlow(*this, flow->Style);
    }
}

std::unique_ptr<TSectionBase> TFlexBlock::Duplicate(TSectionList* document) const {
    return std::make_unique<TFlexBlock>(document, *this);
}

void TFlexCell::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    // Cached per layout cycle like any flow, so nested containers stay linear.
    const int cycle = Document != nullptr ? Document->CycleNumber : -1;
    // The cache is keyed on the document's cycle number. With no document the cycle is -1, so
    // nothing is ever served from the cache.
    if (cycle >= 0 && cycle == RangeCycle) {
        minWidth = CachedMin;
        maxWidth = CachedMax;
        return;
    }
    std::int64_t sumMin = 0;
    std::int64_t sumMax = 0;
    int widestMin = 0;
    int widestMax = 0;
    int items = 0;
    for (TSectionBase* s : Ptrs(*this)) {
        int mn = 0;
        int mx = 0;
        s->WidthRange(canvas, mn, mx);
        widestMin = std::max(widestMin, mn);
        widestMax = std::max(widestMax, mx);
        sumMin += mn;
        sumMax += mx;
        // Only children with a positive greatest width count as items, so only those get gaps
        // between them.
        if (mx > 0) {
            ++items;
        }
    }
    // A column sets children one below the other, so its range is that of the widest child.
    if (Style.Column) {
        minWidth = widestMin;
        maxWidth = widestMax;
    } else {
        // Gaps in percent count as nothing here: they resolve against the width sought.
        const int gap = std::max(0, FlexGapPixels(Style.ColumnGap, 0, OwnerBlock));
        // Sums are kept in 64 bits and capped at 10 * MaxPageLength. Example: minima 50, 80, 30,
        // maxima 100, 200, 60 and a gap of 10 give a range of 180 to 380. With wrapping the least
        // width is just 80.
        const std::int64_t gaps = static_cast<std::int64_t>(gap) * std::max(0, items - 1);
        const auto clamp = [](std::int64_t v) {
            return static_cast<int>(std::min<std::int64_t>(v, 10 * MaxPageLength));
        };
        minWidth = Style.Wrap ? widestMin : clamp(sumMin + gaps);
        // The greatest width is raised to at least the least width.
        maxWidth = std::max(minWidth, clamp(sumMax + gaps));
    }
    CachedMin = minWidth;
    CachedMax = maxWidth;
    RangeCycle = cycle;
}

} // namespace qv
