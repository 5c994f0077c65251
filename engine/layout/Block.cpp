// Block boxes: creation from the style, margin collapsing, widths and page breaks.

#include "engine/layout/Block.h"

#include "engine/layout/FlexBlock.h"

#include "engine/layout/SectionList.h"
#include "engine/layout/SpecialBlocks.h"
#include "engine/parse/Attributes.h"

#include <algorithm>

namespace qv {
namespace {

using P = TPropIndex;

// "right" and "center" are recognised; any other value means left.
TTextAlign BlockAlignOf(const TPropValue& v) {
    if (v.Is("right")) {
        return TTextAlign::Right;
    }
    return v.Is("center") ? TTextAlign::Center : TTextAlign::Left;
}

// Two adjoining vertical margins become one.
int CollapsePair(int t, int b) {
    // Both non-negative: the larger wins. Both negative: the more negative wins. Mixed signs: they
    // add, so 20 and -5 give 15.
    if (t >= 0 && b >= 0) {
        return std::max(t, b);
    }
    if (t < 0 && b < 0) {
        return std::min(t, b);
    }
    return t + b;
}

} // namespace

namespace {

// A box as tall as the view that scrolls in a browser (Sphinx's sticky sidebar, "height:
// 100vh; overflow-y: auto"). Pages show no scroll bars inside them here, so clipping it
// would hide its end for good: it grows to its content instead, the view's height its least.
bool ScrollsToViewHeight(const TProperties& props) {
    // True only when overflow is auto or scroll and the height text contains vh, vmin or vmax.
    const TPropValue& overflow = props[TPropIndex::Overflow];
    if (!overflow.Is("auto") && !overflow.Is("scroll")) {
        return false;
    }
    const std::string& height = props[TPropIndex::Height].Text();
    return height.find("vh") != std::string::npos || height.find("vmin") != std::string::npos ||
           height.find("vmax") != std::string::npos;
}

} // namespace

TBlock::TBlock(TSectionList* document, const TAttributeList* attributes, TCellBasic* containingFlow,
               TProperties& props)
    : TSectionBase(document), OwnerCell(containingFlow) {
    MyCell = std::make_unique<TBlockCell>(document, this);
    MyCell->OwnerTag = props.ElemTag;
    // One deeper than the containing flow, or 1 when there is none. Blocks past MaxBlockDepth are
    // flattened.
    const int depth = containingFlow != nullptr ? containingFlow->Depth() + 1 : 1;
    MyCell->NestDepth = depth;
    Flattened = depth > TSectionList::MaxBlockDepth;

    props.Font(); // settles the em and ex sizes
    EmSize = props.EmPixels;
    ExSize = props.ExPixels;
    // A copy of the properties is kept so ResolveBox can resolve margins later against any base
    // size.
    MargArrayO = std::make_unique<TProperties>();
    MargArrayO->Copy(props);
    WidthIsPercent = props[P::Width].Text().find('%') != std::string::npos;

    if (const auto clear = props.GetClear()) {
        ClearAttr = static_cast<int>(*clear);
    }
    if (const auto fl = props.GetFloat()) {
        FloatLR = static_cast<int>(*fl);
    }
    // The four border-style properties are read as consecutive indices from BorderTopStyle. Any
    // side with a style other than none sets the flag.
    for (int side = 0; side < 4; ++side) {
        const TPropValue& style = props[static_cast<TPropIndex>(Idx(P::BorderTopStyle) + side)];
        if (style.IsText() && !style.Is("none")) {
            HasBorderStyle = true;
        }
    }
    Hidden = props.IsHidden();
    DisplayNone = props.DisplayNone();
    HideOverflow = props.IsOverflowHidden() && !ScrollsToViewHeight(props);
    Effects = PaintEffectsOf(props, EmSize, ExSize);
    BreakBefore = props.BreakBefore();
    BreakAfter = props.BreakAfter();
    KeepIntact = props.AvoidPageBreakInside();
    BGImageName = props.GetBackgroundImage();
    BGPos = props.GetBackground();
    // This cast relies on the two position enums having matching values.
    Positioning = static_cast<TBlockPosition>(static_cast<int>(props.GetPosition()));
    const int z = props.GetZIndex();
    // Positioned blocks get ten times their z-index, so z 2 becomes 20. Absolute blocks and floats
    // with z 0 get 1, so they paint after static content in DrawList.
    if (Positioning != TBlockPosition::Static) {
        ZIndex = 10 * z;
    }
    if (Positioning == TBlockPosition::Absolute) {
        if (z == 0) {
            ZIndex = 1;
        }
        FloatLR = 0;
        MyIMgr = std::make_unique<IndentManager>();
    } else if (FloatLR != 0 && z == 0) {
        ZIndex = 1;
    }
    TagClass = props.ElemTag + "." + props.ElemClass;
    BlockTitle = props.ElemTitle;
    BlockAlign = BlockAlignOf(props[P::TextAlign]);
    if (Flattened) {
        // No box of its own: what follows lands in the containing flow.
        FloatLR = 0;
        Positioning = TBlockPosition::Static;
        MyIMgr.reset();
    }
    // A block is a flex item only when its containing flow is a flex cell and the block is not
    // flattened.
    FlexItem = !Flattened && dynamic_cast<const TFlexCell*>(containingFlow) != nullptr;
    if (FlexItem) {
        // The container places its items; their margins never collapse.
        FloatLR = 0;
        if (!IsAbsolute() && ZIndex == 1) {
            ZIndex = 0;
        }
        // Flex items record only the collapse flags and get no margin overrides.
        const TVMarginArray m = ResolveBox(400, 400);
        DefaultTop = m.CollapseTop;
        DefaultBottom = m.CollapseBottom;
    } else {
        CollapseMargins();
    }
    if (attributes != nullptr && document != nullptr) {
        ID = attributes->GetID();
        if (!ID.empty()) {
            // A block with a non-empty id is registered in the document's id list.
            document->IDNameList.AddObject(ID, this);
        }
    }
}

// The copy gets no owner flow and a fresh indent manager. Children are duplicated into a new cell.
TBlock::TBlock(TSectionList* document, const TBlock& source)
    : TSectionBase(document, source), EmSize(source.EmSize), ExSize(source.ExSize),
      OwnerCell(nullptr), FloatLR(source.FloatLR), ClearAttr(source.ClearAttr),
      Positioning(source.Positioning), Hidden(source.Hidden), DisplayNone(source.DisplayNone),
      HideOverflow(source.HideOverflow), BreakBefore(source.BreakBefore),
      BreakAfter(source.BreakAfter), KeepIntact(source.KeepIntact),
      HasBorderStyle(source.HasBorderStyle), Effects(source.Effects), BlockAlign(source.BlockAlign),
      BGBitmap(source.BGBitmap), BGImageName(source.BGImageName), BGPos(source.BGPos),
      TagClass(source.TagClass), BlockTitle(source.BlockTitle),
      WidthIsPercent(source.WidthIsPercent), Flattened(source.Flattened),
      TopOverride(source.TopOverride), BottomOverride(source.BottomOverride),
      DefaultTop(source.DefaultTop), DefaultBottom(source.DefaultBottom),
      FlexItem(source.FlexItem) {
    MargArrayO = std::make_unique<TProperties>();
    MargArrayO->Copy(*source.MargArrayO);
    MyCell = std::make_unique<TBlockCell>(document, this);
    MyCell->OwnerTag = source.MyCell->OwnerTag;
    MyCell->NestDepth = source.MyCell->NestDepth;
    if (source.MyIMgr) {
        MyIMgr = std::make_unique<IndentManager>();
    }
    for (const TSectionBase* child : Ptrs(*source.MyCell)) {
        // Children whose Duplicate returns null are left out.
        if (auto copy = child->Duplicate(document)) {
            MyCell->Add(std::move(copy));
        }
    }
}

TBlock::~TBlock() = default;

std::unique_ptr<TSectionBase> TBlock::Duplicate(TSectionList* document) const {
    return std::make_unique<TBlock>(document, *this);
}

TVMarginArray TBlock::ResolveBox(int baseWidth, int baseHeight) const {
    TVMarginArray m = MargArrayO->GetBoxValues(baseWidth, baseHeight, EmSize, ExSize);
    if (TopOverride) {
        m[P::MarginTop] = *TopOverride;
    }
    if (BottomOverride) {
        m[P::MarginBottom] = *BottomOverride;
    }
    // A flattened block zeroes every value from MarginTop through BorderLeftWidth and gets an
    // automatic width and zero height, so it takes no space of its own.
    if (Flattened) {
        for (int i = Idx(P::MarginTop); i <= Idx(P::BorderLeftWidth); ++i) {
            m.V[static_cast<std::size_t>(i)] = 0;
        }
        m[P::Width] = Auto;
        m[P::Height] = 0;
        m.AutoCount = 1;
    }
    return m;
}

void TBlock::CollapseMargins() {
    const TVMarginArray m = ResolveBox(400, 400);
    DefaultTop = m.CollapseTop;
    DefaultBottom = m.CollapseBottom;
    int top = m[P::MarginTop];
    // Absolute blocks never collapse with neighbours; their top margin is only zeroed when
    // DefaultTop is set.
    if (IsAbsolute()) {
        if (DefaultTop) {
            TopOverride = 0;
        }
        return;
    }
    if (IsFloating() || OwnerCell == nullptr) {
        return;
    }
    TSectionBase* previous = nullptr;
    // Scans the owner flow backwards for the latest section other than this block, skipping
    // absolute blocks.
    for (std::size_t i = OwnerCell->Count(); i-- > 0;) {
        TSectionBase* s = (*OwnerCell)[i];
        if (s == this) {
            continue;
        }
        if (const auto* b = dynamic_cast<const TBlock*>(s); b != nullptr && b->IsAbsolute()) {
            continue;
        }
        previous = s;
        break;
    }
    if (auto* prevBlock = dynamic_cast<TBlock*>(previous)) {
        // No collapsing takes place after a floating table block.
        if (prevBlock->IsFloating() && std::string_view(prevBlock->KindName()) == "TableBlock") {
            if (DefaultTop) {
                TopOverride = 0;
            }
            return;
        }
        // The previous block's bottom margin moves into this block's top margin and is then
        // zeroed. For example, a bottom of 20 and a top of 30 give a top of 30 and a bottom of 0.
        const int bottom = prevBlock->ResolveBox(400, 400)[P::MarginBottom];
        prevBlock->BottomOverride = 0;
        TopOverride = CollapsePair(top, bottom);
        return;
    }
    // After a non-block section the margins stay, except that a ul or ol directly inside an li
    // drops its top margin when DefaultTop is set.
    if (previous != nullptr) {
        if (OwnerCell->OwnerTag == "li" && DefaultTop &&
            (TagClass.rfind("ul.", 0) == 0 || TagClass.rfind("ol.", 0) == 0)) {
            TopOverride = 0;
        }
        return;
    }
    // For the first block in a flow: DefaultTop zeroes the top margin. Otherwise, in a default or
    // body flow, the owner block's top margin is subtracted from it, never going below 0, so 16
    // against 8 gives 8.
    if (DefaultTop) {
        TopOverride = 0;
    } else if (OwnerCell->OwnerTag == "default" || OwnerCell->OwnerTag == "body") {
        const auto* flow = dynamic_cast<const TBlockCell*>(OwnerCell);
        const int ownerTop = (flow != nullptr && flow->OwnerBlock != nullptr)
                                 ? flow->OwnerBlock->ResolveBox(400, 400)[P::MarginTop]
                                 : 0;
        TopOverride = std::max(0, top - ownerTop);
    }
}

// Walks down through the last non-absolute block of each flow, zeroing its bottom margin when
// DefaultBottom is set. It continues inward only while that block is a list item.
void TBlock::DropTrailingMargin(TCellBasic& flow) {
    TCellBasic* current = &flow;
    while (current != nullptr) {
        TBlock* last = nullptr;
        for (std::size_t i = current->Count(); i-- > 0;) {
            auto* b = dynamic_cast<TBlock*>((*current)[i]);
            if (b != nullptr && !b->IsAbsolute()) {
                last = b;
                break;
            }
        }
        if (last == nullptr) {
            return;
        }
        if (last->DefaultBottom) {
            last->BottomOverride = 0;
        }
        current = dynamic_cast<TBlockLI*>(last) != nullptr ? last->MyCell.get() : nullptr;
    }
}

// autoCount selects how the width and the horizontal margins share the available width.
int TBlock::ResolveWidth(TCanvas* canvas, int availableWidth, int, int autoCount) {
    TVMarginArray& m = MargArray;
    const int w = availableWidth;
    const int h =
        m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    int contentMin = 0;
    int contentMax = 0;
    MyCell->WidthRange(canvas, contentMin, contentMax);
    int width = m[P::Width];
    // An explicit width over 20 with hidden overflow is kept even when it is below the content's
    // minimum.
    const bool hideApplies = HideOverflow && width != Auto && width > 20;
    int& ml = m[P::MarginLeft];
    int& mr = m[P::MarginRight];
    const auto automatic = [&] {
        const int margins = NoAuto(ml) + NoAuto(mr);
        // Absolute blocks fill the space right of LeftP but never go below contentMin. Floats
        // shrink to their content's maximum, limited to the space available.
        if (IsAbsolute()) {
            return std::max(contentMin, w - h - margins - LeftP);
        }
        if (!IsFloating()) {
            // Content wider than the line (a long PRE line, a wide table) overflows this
            // box and widens the scroll range; the box and its other children keep the
            // width they are given.
            return std::max(0, w - h - margins);
        }
        return std::min(contentMax, w - h - margins);
    };
    switch (autoCount) {
    case 0:
        if (!hideApplies) {
            width = std::max(width, contentMin);
        }
        // Static blocks with zero margins are centred or right-aligned through their margins. For
        // example, w 600, width 400 and h 20 leave 180, so centring gives 90 on each side.
        if (Positioning == TBlockPosition::Static && !IsFloating() &&
            (BlockAlign == TTextAlign::Center || BlockAlign == TTextAlign::Right) && ml == 0 &&
            mr == 0) {
            const int free = std::max(0, w - width - h);
            if (BlockAlign == TTextAlign::Center) {
                ml = free / 2;
                mr = free / 2;
            } else {
                ml = free;
            }
        }
        break;
    case 1:
        if (width == Auto) {
            width = automatic();
        } else {
            if (!hideApplies) {
                width = std::max(width, contentMin);
            }
            // A fixed width keeps the margin that is not Auto and gives the remaining space to the
            // other one. A floating block's right margin becomes 0.
            if (mr != Auto) {
                ml = std::max(0, w - h - mr - width);
            } else {
                mr = IsFloating() ? 0 : std::max(0, w - h - ml - width);
            }
        }
        break;
    case 2:
        if (width == Auto) {
            if (ml == Auto) {
                ml = 0;
            }
            if (mr == Auto) {
                mr = 0;
            }
            width = automatic();
        } else {
            // A fixed width with two automatic margins is centred with equal halves.
            ml = mr = std::max(0, w - width - h) / 2;
        }
        break;
    // When width and both margins are automatic, the margins become 0.
    default:
        ml = mr = 0;
        width = automatic();
        break;
    }
    ml = NoAuto(ml);
    mr = NoAuto(mr);
    // An automatic width is reported as 0.
    return width == Auto ? 0 : width;
}

void TBlock::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    minWidth = maxWidth = 0;
    // Hidden, absolute and flattened blocks add nothing to their flow's width range.
    if (DisplayNone || IsAbsolute() || Flattened) {
        return;
    }
    const TVMarginArray m = ResolveBox(0, 400);
    const int width = m[P::Width];
    int contentMin = 0;
    int contentMax = 0;
    if (HideOverflow && width != Auto && width > 20) {
        contentMin = contentMax = width;
    } else {
        MyCell->WidthRange(canvas, contentMin, contentMax);
    }
    const int sides = NoAuto(m[P::MarginLeft]) + NoAuto(m[P::MarginRight]) + m[P::PaddingLeft] +
                      m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    const int given = NoAuto(width);
    minWidth = sides + std::max(contentMin, given);
    // A fixed width makes the minimum and the maximum equal.
    maxWidth = width != Auto ? minWidth : sides + std::max(contentMax, given);
}

void TBlock::StretchTo(int bottom) {
    const int grow = bottom - InnerBottom;
    // Only ever grows the block: a bottom at or above InnerBottom changes nothing.
    if (grow <= 0 || DisplayNone || Flattened) {
        return;
    }
    ContentBot += grow;
    InnerBottom += grow;
    PaintBottom += grow;
    MyRect.Bottom += grow;
    Height += grow;
    PaintHeight = std::max(PaintHeight, Height);
}

void TBlock::RegisterPosition() {
    for (TSectionBase* s : Ptrs(*MyCell)) {
        s->RegisterPosition();
    }
}

int TBlock::SourcePosOf(int index) const {
    // -1 when the block is not displayed.
    return DisplayNone ? -1 : MyCell->SourcePosOf(index);
}

int TBlock::IndexOfSourcePos(int sourcePosition, bool backwards) const {
    return DisplayNone ? -1 : MyCell->IndexOfSourcePos(sourcePosition, backwards);
}

bool TBlock::CharAt(int index, char16_t& ch, TIDObject*& object) {
    return !DisplayNone && MyCell->CharAt(index, ch, object);
}

void TBlock::BuildDrawList() {
    DrawList.clear();
    DrawList.reserve(MyCell->Count());
    for (TSectionBase* s : Ptrs(*MyCell)) {
        // Sets each child's owner block. The stable sort keeps source order among children with
        // the same ZIndex.
        s->OwnerBlock = this;
        DrawList.push_back(s);
    }
    std::stable_sort(
        DrawList.begin(), DrawList.end(),
        [](const TSectionBase* a, const TSectionBase* b) { return a->ZIndex < b->ZIndex; });
}

} // namespace qv
