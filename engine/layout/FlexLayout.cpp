// Laying out the items of a flex container: their sizes along the line from their bases
// and grow and shrink factors, lines when the container wraps, and their places across
// the line.

#include "engine/layout/FlexBlock.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv {
namespace {

using P = TPropIndex;

// Factors and orders beyond these change nothing on a page and keep the sums finite.
constexpr double MaxFactor = 1e6;
constexpr int MaxOrder = 1'000'000;

// Items aligned inside their line are laid out a second time at their place. Nested
// containers would double that at each level, so only the outer levels do it; deeper
// ones leave such items at the top of their line.
constexpr int MaxRelayoutDepth = 6;
thread_local int g_flexDepth = 0;

class TDepthGuard {
public:
    TDepthGuard() { ++g_flexDepth; }
    ~TDepthGuard() { --g_flexDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;
};

bool MayRelayout() {
    return g_flexDepth <= MaxRelayoutDepth;
}

double FactorOf(const TPropValue& v, double fallback) {
    double n = 0;
    std::string_view unit;
    if (!v.IsText() || !SplitNumberUnit(v.Text(), n, unit) || !unit.empty() || !std::isfinite(n)) {
        return fallback;
    }
    return std::clamp(n, 0.0, MaxFactor);
}

struct TItem {
    TSectionBase* S = nullptr;
    TBlock* B = nullptr; // a block the container may size; nullptr for other items
    double Grow = 0;
    double Shrink = 1;
    int Order = 0;
    TFlexAlign Align = TFlexAlign::Auto;
    int Sides = 0; // margins, paddings and borders along the line (automatic margins 0)
    bool AutoBefore = false;
    bool AutoAfter = false;
    bool AutoCross = true; // its size across the line is automatic
    int Hyp = 0;           // outer size along the line before flexing
    int Min = 0;
    int Max = 10 * MaxPageLength;
    int Main = 0; // outer size along the line
    bool Frozen = false;
    int Pos = 0; // outer start along the line, from the content edge
    int Cursor = 0;
    int Cross = 0; // outer size across the line once laid out
};

// Items take part in flexing unless they are out of the flow.
bool IsItem(TSectionBase* s) {
    if (auto* b = dynamic_cast<TBlock*>(s)) {
        return !b->DisplayNone && !b->IsAbsolute() && !b->Flattened;
    }
    return true;
}

// Blocks whose width the container may force; tables and rules size themselves.
TBlock* SizableBlock(TSectionBase* s) {
    const std::string_view kind = s->KindName();
    if (kind == "Block" || kind == "FlexBlock" || kind == "BlockLI") {
        return static_cast<TBlock*>(s);
    }
    return nullptr;
}

void ReadItemStyle(TItem& item) {
    if (item.B == nullptr || !item.B->MargArrayO) {
        return;
    }
    const TProperties& p = *item.B->MargArrayO;
    item.Grow = FactorOf(p[P::FlexGrow], 0);
    item.Shrink = FactorOf(p[P::FlexShrink], 1);
    double order = 0;
    std::string_view unit;
    if (p[P::Order].IsText() && SplitNumberUnit(p[P::Order].Text(), order, unit) &&
        std::isfinite(order)) {
        item.Order = static_cast<int>(std::clamp<double>(order, -MaxOrder, MaxOrder));
    }
    item.Align = FlexAlignOf(p[P::AlignSelf], TFlexAlign::Auto);
    if (item.Align >= TFlexAlign::SpaceBetween) {
        item.Align = TFlexAlign::Auto;
    }
}

// Sizes along a row: the flex base size from flex-basis, else the width, else the content's
// widest; the least size is the content's narrowest (or min-width), never more than a
// given width.
void MeasureRowItem(TItem& item, TCanvas* canvas, int width, int heightBasis) {
    if (item.B == nullptr) {
        int mn = 0;
        int mx = 0;
        item.S->WidthRange(canvas, mn, mx);
        item.Hyp = mx;
        item.Min = std::min(mn, mx);
        return;
    }
    TBlock& b = *item.B;
    const TVMarginArray m = b.ResolveBox(width, heightBasis);
    const TProperties& p = *b.MargArrayO;
    const int padBorder =
        m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    item.AutoBefore = m[P::MarginLeft] == Auto;
    item.AutoAfter = m[P::MarginRight] == Auto;
    item.Sides = NoAuto(m[P::MarginLeft]) + NoAuto(m[P::MarginRight]) + padBorder;
    item.AutoCross = m[P::Height] <= 0;
    int contentMin = 0;
    int contentMax = 0;
    b.MyCell->WidthRange(canvas, contentMin, contentMax);
    const bool borderBox = p[P::BoxSizing].Is("border-box");
    int base = -1;
    if (const TPropValue& basis = p[P::FlexBasis];
        basis.IsText() && !basis.Is("auto") && !basis.Is("content")) {
        base = LengthConv(basis.Text(), false, width, -1, b.EmSize, b.ExSize);
        if (base >= 0 && borderBox) {
            base = std::max(0, base - padBorder);
        }
    }
    const int given = m[P::Width];
    if (base < 0) {
        base = given != Auto ? given : contentMax;
    }
    int least = b.HideOverflow ? 0 : contentMin;
    if (given != Auto) {
        least = std::min(least, given);
    }
    if (const TPropValue& v = p[P::MinWidth]; v.IsText()) {
        const int minWidth = LengthConv(v.Text(), false, width, -1, b.EmSize, b.ExSize);
        if (minWidth >= 0) {
            least = borderBox ? std::max(0, minWidth - padBorder) : minWidth;
        }
    }
    if (const TPropValue& v = p[P::MaxWidth]; v.IsText()) {
        const int maxWidth = LengthConv(v.Text(), false, width, -1, b.EmSize, b.ExSize);
        if (maxWidth >= 0) {
            item.Max = item.Sides + (borderBox ? std::max(0, maxWidth - padBorder) : maxWidth);
        }
    }
    item.Hyp = item.Sides + std::max(0, base);
    item.Min = item.Sides + std::max(0, least);
    item.Max = std::max(item.Max, item.Min);
}

// Grows or shrinks the items of one line to fill `room`, as browsers resolve flexible
// lengths: items that hit their least or greatest size are frozen there and the rest
// shared again.
void ResolveLine(std::vector<TItem*>& line, int room) {
    std::int64_t hypSum = 0;
    for (TItem* it : line) {
        hypSum += it->Hyp;
    }
    const bool growing = hypSum < room;
    for (TItem* it : line) {
        it->Main = std::clamp(it->Hyp, it->Min, it->Max);
        const double factor = growing ? it->Grow : it->Shrink;
        it->Frozen =
            factor <= 0 || (growing && it->Hyp > it->Main) || (!growing && it->Hyp < it->Main);
    }
    for (std::size_t pass = 0; pass <= line.size(); ++pass) {
        double free = room;
        double factors = 0;
        for (const TItem* it : line) {
            if (it->Frozen) {
                free -= it->Main;
            } else {
                free -= it->Hyp;
                factors += growing ? it->Grow : it->Shrink * std::max(1, it->Hyp - it->Sides);
            }
        }
        if (factors <= 0) {
            break;
        }
        if (growing && factors < 1) {
            free *= factors; // factors below one hand out only that share of the room
        }
        double violation = 0;
        std::vector<std::pair<TItem*, int>> targets;
        for (TItem* it : line) {
            if (it->Frozen) {
                continue;
            }
            const double share = growing ? it->Grow / factors
                                         : it->Shrink * std::max(1, it->Hyp - it->Sides) / factors;
            const double target = std::clamp(it->Hyp + free * share, -1e9, 1e9);
            const int clamped = std::clamp(static_cast<int>(std::lround(target)), it->Min, it->Max);
            violation += clamped - target;
            targets.emplace_back(it, clamped);
            it->Main = clamped;
        }
        if (std::fabs(violation) < 0.5) {
            break;
        }
        for (auto [it, clamped] : targets) {
            if ((violation > 0 && clamped == it->Min) || (violation < 0 && clamped == it->Max)) {
                it->Frozen = true;
            }
        }
    }
}

// Where free room goes along a line: the offset of the first item and the extra space
// between two items.
void Distribute(TFlexAlign justify, int free, std::size_t count, int& lead, int& between) {
    lead = 0;
    between = 0;
    const int n = static_cast<int>(count);
    switch (justify) {
    case TFlexAlign::End:
        lead = free;
        break;
    case TFlexAlign::Center:
        lead = free / 2;
        break;
    case TFlexAlign::SpaceBetween:
        if (free > 0 && n > 1) {
            between = free / (n - 1);
        }
        break;
    case TFlexAlign::SpaceAround:
        if (free > 0 && n > 0) {
            between = free / n;
            lead = between / 2;
        }
        break;
    case TFlexAlign::SpaceEvenly:
        if (free > 0 && n > 0) {
            between = free / (n + 1);
            lead = between;
        }
        break;
    default:
        break;
    }
}

std::vector<TItem> CollectItems(TCellBasic& flow, std::vector<TSectionBase*>& others) {
    std::vector<TItem> items;
    items.reserve(flow.Count());
    for (TSectionBase* s : Ptrs(flow)) {
        if (!IsItem(s)) {
            others.push_back(s);
            continue;
        }
        TItem item;
        item.S = s;
        item.B = SizableBlock(s);
        ReadItemStyle(item);
        items.push_back(item);
    }
    // Visual order: by `order`, then as written.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& a, const TItem& b) { return a.Order < b.Order; });
    return items;
}

// Lays one item out at (x, y), `width` wide, in an indent manager of its own; the outer
// height it takes comes back (its floats included, which it then encloses).
int LayoutItem(TItem& item, const TLayoutPlace& at, IndentManager& indents, int x, int y, int width,
               int& cursor, int& itemMax) {
    TLayoutPlace place = at;
    place.X = x;
    place.Y = y;
    place.Width = std::max(0, width);
    indents.Reset();
    indents.Init(x, x + place.Width);
    indents.CurrentID = item.S;
    place.Indents = &indents;
    item.Cursor = cursor;
    itemMax = 0;
    int height = item.S->Layout(place, cursor, itemMax);
    height = std::max({height, indents.GetClearY() - y, item.S->InnerBottom - y});
    if (item.B != nullptr) {
        item.B->StretchTo(y + height);
    }
    return std::max(0, height);
}

} // namespace

int TFlexCell::GivenHeight() const {
    if (OwnerBlock == nullptr) {
        return 0;
    }
    return std::max(0, OwnerBlock->MargArray[P::Height]);
}

int TFlexCell::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    TDepthGuard depth;
    IMgr = at.Indents;
    LayoutY = at.Y;
    StartIndex = cursor;
    const int height =
        Style.Column ? LayoutColumn(at, cursor, maxWidth) : LayoutRow(at, cursor, maxWidth);
    Length = cursor - StartIndex;
    int paintTop = at.Y;
    int paintBottom = at.Y + height;
    for (TSectionBase* s : Ptrs(*this)) {
        paintTop = std::min(paintTop, s->PaintTop);
        paintBottom = std::max(paintBottom, s->PaintBottom);
    }
    InnerBottom = at.Y + height;
    PaintTop = paintTop;
    PaintBottom = paintBottom;
    return height;
}

int TFlexCell::LayoutRow(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    const int width = std::max(0, at.Width);
    const int given = GivenHeight();
    const int columnGap = FlexGapPixels(Style.ColumnGap, width, OwnerBlock);
    const int rowGap = FlexGapPixels(Style.RowGap, given, OwnerBlock);
    std::vector<TSectionBase*> others;
    std::vector<TItem> items = CollectItems(*this, others);
    for (TItem& item : items) {
        MeasureRowItem(item, at.Canvas, width, at.HeightBasis());
    }

    // Lines: one, or as many as the items need when the container wraps.
    std::vector<std::vector<TItem*>> lines(1);
    std::int64_t used = 0;
    for (TItem& item : items) {
        const int size = std::clamp(item.Hyp, item.Min, item.Max);
        if (Style.Wrap && !lines.back().empty() && used + columnGap + size > width) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : columnGap) + size;
        lines.back().push_back(&item);
    }

    maxWidth = width;
    int y = at.Y;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::vector<TItem*>& line = lines[l];
        if (line.empty()) {
            continue;
        }
        const int gaps = columnGap * static_cast<int>(line.size() - 1);
        ResolveLine(line, width - gaps);
        std::int64_t total = gaps;
        int autoMargins = 0;
        for (const TItem* it : line) {
            total += it->Main;
            autoMargins += int{it->AutoBefore} + int{it->AutoAfter};
        }
        int free = static_cast<int>(
            std::clamp<std::int64_t>(width - total, -10 * MaxPageLength, 10 * MaxPageLength));
        int autoShare = 0;
        if (free > 0 && autoMargins > 0) {
            autoShare = free / autoMargins; // automatic margins take the room first
            free = 0;
        }
        int lead = 0;
        int between = 0;
        Distribute(Style.Justify, free, line.size(), lead, between);
        int pos = lead;
        for (TItem* it : line) {
            pos += it->AutoBefore ? autoShare : 0;
            it->Pos = pos;
            pos += it->Main + (it->AutoAfter ? autoShare : 0) + columnGap + between;
        }

        // Lay the line out at its top; its height is the tallest item.
        int cross = 0;
        for (TItem* it : line) {
            const int x = at.X + (Style.Reverse ? width - it->Pos - it->Main : it->Pos);
            if (it->B != nullptr) {
                it->B->ForcedWidth = std::max(0, it->Main - it->Sides);
            }
            int itemMax = 0;
            it->Cross = LayoutItem(*it, at, ItemIndents, x, y, it->Main, cursor, itemMax);
            cross = std::max(cross, it->Cross);
            maxWidth = std::max(maxWidth, x - at.X + itemMax);
        }
        if (lines.size() == 1 && given > 0) {
            cross = given; // a single line fills the container's given height
        }
        // Across the line: stretch (the default) or a place inside it.
        for (TItem* it : line) {
            const TFlexAlign align = it->Align == TFlexAlign::Auto ? Style.AlignItems : it->Align;
            const int room = cross - it->Cross;
            if (align == TFlexAlign::Stretch || room <= 0) {
                if (align == TFlexAlign::Stretch && it->B != nullptr && it->AutoCross) {
                    it->B->StretchTo(y + cross);
                }
                continue;
            }
            const int offset = align == TFlexAlign::Center ? room / 2
                               : align == TFlexAlign::End  ? room
                                                           : 0;
            if (offset > 0 && MayRelayout()) {
                const int x = at.X + (Style.Reverse ? width - it->Pos - it->Main : it->Pos);
                int again = it->Cursor;
                int itemMax = 0;
                LayoutItem(*it, at, ItemIndents, x, y + offset, it->Main, again, itemMax);
            }
        }
        y += cross + (l + 1 < lines.size() ? rowGap : 0);
    }
    // Boxes out of the flow (absolutely placed, or not shown) go where the flow starts.
    for (TSectionBase* s : others) {
        int ignored = 0;
        s->Layout(at, cursor, ignored);
    }
    return std::max(y, at.Y + given) - at.Y;
}

int TFlexCell::LayoutColumn(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    const int width = std::max(0, at.Width);
    const int given = GivenHeight();
    const int rowGap = FlexGapPixels(Style.RowGap, given, OwnerBlock);
    std::vector<TSectionBase*> others;
    std::vector<TItem> items = CollectItems(*this, others);
    if (Style.Reverse) {
        std::reverse(items.begin(), items.end());
    }

    // Across: stretched items take the whole width, others their content's widest.
    std::vector<int> xs(items.size());
    std::vector<int> outers(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        TItem& it = items[i];
        const TFlexAlign align = it.Align == TFlexAlign::Auto ? Style.AlignItems : it.Align;
        int outer = width;
        if (it.B != nullptr) {
            const TVMarginArray m = it.B->ResolveBox(width, at.HeightBasis());
            const int sides = NoAuto(m[P::MarginLeft]) + NoAuto(m[P::MarginRight]) +
                              m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] +
                              m[P::BorderRightWidth];
            it.B->ForcedWidth = -1;
            if (m[P::Width] != Auto) {
                outer = std::min(width, sides + m[P::Width]);
            } else if (align != TFlexAlign::Stretch) {
                int mn = 0;
                int mx = 0;
                it.B->MyCell->WidthRange(at.Canvas, mn, mx);
                outer = std::min(width, sides + std::max(mn, mx));
                it.B->ForcedWidth = std::max(0, outer - sides);
            }
            if (m[P::MarginLeft] == Auto && m[P::MarginRight] == Auto) {
                xs[i] = std::max(0, width - outer) / 2;
                outers[i] = outer;
                continue;
            }
        } else if (align != TFlexAlign::Stretch) {
            int mn = 0;
            int mx = 0;
            it.S->WidthRange(at.Canvas, mn, mx);
            outer = std::min(width, mx);
        }
        const int room = std::max(0, width - outer);
        xs[i] = align == TFlexAlign::Center ? room / 2 : align == TFlexAlign::End ? room : 0;
        outers[i] = outer;
        it.Grow = it.B != nullptr ? it.Grow : 0;
    }

    maxWidth = width;
    const auto layAll = [&](const std::vector<int>& offsets, const std::vector<int>& extra,
                            bool again) {
        int y = at.Y;
        for (std::size_t i = 0; i < items.size(); ++i) {
            TItem& it = items[i];
            y += offsets[i];
            int itemMax = 0;
            int c = again ? it.Cursor : cursor;
            const int height =
                LayoutItem(it, at, ItemIndents, at.X + xs[i], y, outers[i], c, itemMax);
            if (!again) {
                cursor = c;
            }
            it.Cross = height;
            if (extra[i] > 0 && it.B != nullptr) {
                it.B->StretchTo(y + height + extra[i]);
            }
            maxWidth = std::max(maxWidth, xs[i] + itemMax);
            y += height + extra[i] + (i + 1 < items.size() ? rowGap : 0);
        }
        return y;
    };
    std::vector<int> offsets(items.size(), 0);
    std::vector<int> extra(items.size(), 0);
    int bottom = layAll(offsets, extra, false);

    // With a given height, room left over grows the items or spreads them out.
    const int free = given - (bottom - at.Y);
    if (given > 0 && free > 0 && !items.empty() && MayRelayout()) {
        double grow = 0;
        for (const TItem& it : items) {
            grow += it.Grow;
        }
        bool moved = false;
        if (grow > 0) {
            const double share = free * std::min(1.0, grow) / grow;
            for (std::size_t i = 0; i < items.size(); ++i) {
                extra[i] = static_cast<int>(share * items[i].Grow);
                moved = moved || (extra[i] > 0 && i + 1 < items.size());
                if (i + 1 == items.size() && extra[i] > 0 && items[i].B != nullptr) {
                    items[i].B->StretchTo(items[i].S->InnerBottom + extra[i]);
                }
            }
        } else {
            int lead = 0;
            int between = 0;
            Distribute(Style.Justify, free, items.size(), lead, between);
            for (std::size_t i = 0; i < items.size(); ++i) {
                offsets[i] = i == 0 ? lead : between;
                moved = moved || offsets[i] > 0;
            }
        }
        if (moved) {
            bottom = layAll(offsets, extra, true);
        }
    }
    for (TSectionBase* s : others) {
        int ignored = 0;
        s->Layout(at, cursor, ignored);
    }
    return std::max(bottom, at.Y + given) - at.Y;
}

} // namespace qv
