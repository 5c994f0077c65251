// The table's box: its width from the table's column widths, its alignment, its place
// between floats, the raised border of BORDER, and the caption block around it.

#include "engine/layout/TableBlock.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/Colors.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace qv {
namespace {

using P = TPropIndex;

} // namespace

// Hands the table to the block's own content flow and keeps a raw pointer to it. Alignment 2
// becomes center, 3 right, and any other value left. A BGCOLOR attribute and a BORDER attribute
// are turned into style values unless the style already gives them.
TTableBlock::TTableBlock(TSectionList* document, const TAttributeList* attributes,
                         TCellBasic* containingFlow, TProperties& props,
                         std::unique_ptr<ThtmlTable> table, int align)
    : TBlock(document, attributes, containingFlow, props), TableAlign(align) {
    // The pointer is taken before the move, because after it MyCell owns the table; it stays valid
    // for as long as MyCell holds it.
    Table = table.get();
    MyCell->Add(std::move(table));
    // A null containing flow marks a block that goes into a caption block. ResolveWidth then
    // zeroes all its margins, and Layout uses plain block layout for it.
    InCaption = containingFlow == nullptr;
    if (align == 2) {
        BlockAlign = TTextAlign::Center;
    } else if (align == 3) {
        BlockAlign = TTextAlign::Right;
    } else {
        BlockAlign = TTextAlign::Left;
    }
    // The width is the table's to resolve: a percentage is not capped like a box's.
    const TPropValue& w = props[P::Width];
    // Only a text value with a '%' counts as a percentage. strtod stops at the '%', so "55.5%"
    // gives 55.5 and 555 thousandths. Values above 100% clamp to 1000 and negative ones to 0.
    if (w.IsText() && w.Text().find('%') != std::string::npos) {
        WidthIsPercentGiven = true;
        WidthGiven =
            std::clamp(static_cast<int>(std::strtod(w.Text().c_str(), nullptr) * 10), 0, 1000);
    }
    // Turns off the base block's own percentage handling; BoxWidth and ResolveWidth use WidthGiven
    // instead.
    WidthIsPercent = false;
    if (attributes != nullptr) {
        if (const TAttribute* a = attributes->Find(TSymbol::HSpace)) {
            // HSPACE is clamped to 0..40 pixels and VSPACE to 0..200. ResolveWidth uses them only
            // as the margins of a floating table that has none of its own.
            HSpace = std::clamp<int>(a->NumValue, 0, 40);
        }
        if (const TAttribute* a = attributes->Find(TSymbol::VSpace)) {
            VSpace = std::clamp<int>(a->NumValue, 0, 200);
        }
        // c is read only when ColorFromString succeeds, so a bad BGCOLOR leaves BgColor at clNone.
        TColor c;
        if (const TAttribute* a = attributes->Find(TSymbol::BgColor);
            a != nullptr && ColorFromString(a->Value, false, c)) {
            BgColor = c;
        }
    }
    // BGCOLOR fills in the background colour only when the style gave no integer value, so a style
    // colour wins over the attribute.
    if (BgColor != clNone && !props[P::BackgroundColor].IsInt()) {
        MargArrayO->SetValue(P::BackgroundColor, TPropValue(static_cast<std::int32_t>(BgColor)));
    }
    // The table paints its own background colour only when a colour is set and there is no
    // background picture.
    const TPropValue& bg = MargArrayO->operator[](P::BackgroundColor);
    if (bg.IsInt() && bg.AsColor() != clNone && BGImageName.empty()) {
        Table->BkGnd = true;
        Table->BkColor = bg.AsColor();
    }
    // BORDER with no style border becomes an outset border of that width on all four sides.
    // BorderFromAttribute then makes DrawBorders paint the raised bevel. The side offset relies on
    // the four width properties, and the four style properties, following each other in
    // TPropIndex.
    if (Table->BorderWidth > 0 && !HasBorderStyle) {
        BorderFromAttribute = true;
        HasBorderStyle = true;
        for (int side = 0; side < 4; ++side) {
            MargArrayO->SetValue(static_cast<P>(Idx(P::BorderTopWidth) + side),
                                 TPropValue(static_cast<std::int32_t>(Table->BorderWidth)));
            MargArrayO->SetValue(static_cast<P>(Idx(P::BorderTopStyle) + side),
                                 TPropValue("outset"));
        }
    }
    // Copied after the base constructor has set up floating, so the table knows whether it floats.
    Table->Float = IsFloating();
}

// The base copy duplicates the content flow, so Table must be found again among the copied
// sections; if there are several, the last table found wins.
TTableBlock::TTableBlock(TSectionList* document, const TTableBlock& source)
    : TBlock(document, source), WidthGiven(source.WidthGiven),
      WidthIsPercentGiven(source.WidthIsPercentGiven), HSpace(source.HSpace), VSpace(source.VSpace),
      BgColor(source.BgColor), BorderFromAttribute(source.BorderFromAttribute),
      TableAlign(source.TableAlign), InCaption(source.InCaption) {
    for (TSectionBase* s : Ptrs(*MyCell)) {
        if (auto* t = dynamic_cast<ThtmlTable*>(s)) {
            Table = t;
        }
    }
    // When no table was copied, an empty one built from the source's margin properties is added,
    // so Table is never null after construction.
    if (Table == nullptr) {
        // Every table block holds its table; a copy keeps that true.
        auto empty = std::make_unique<ThtmlTable>(document, nullptr, *source.MargArrayO);
        Table = empty.get();
        MyCell->Add(std::move(empty));
    }
}

std::unique_ptr<TSectionBase> TTableBlock::Duplicate(TSectionList* document) const {
    return std::make_unique<TTableBlock>(document, *this);
}

// Percentages give available × WidthGiven / 1000, computed in long long; for example 800 and 500
// give 400, whatever the content minimum. A given pixel width is raised to at least the minimum
// plus the sides. With an automatic width, mn 200, mx 900, sides 10 and 600 available: 910 does
// not fit, so the result is max(210, 600) = 600.
int TTableBlock::BoxWidth(TCanvas* canvas, int available) {
    const TVMarginArray m = ResolveBox(available, 0);
    const int sides =
        m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    if (WidthIsPercentGiven) {
        return static_cast<int>(static_cast<long long>(available) * WidthGiven / 1000);
    }
    int mn = 0;
    int mx = 0;
    Table->WidthRange(canvas, mn, mx);
    if (m[P::Width] != Auto && m[P::Width] > 0) {
        return std::max(m[P::Width], mn + sides);
    }
    return mx + sides <= available ? mx + sides : std::max(mn + sides, available);
}

// Returns the content width and sets the side margins as they are used. It also passes the given
// width (tblWidth, 0 when automatic) and the given height to the table.
int TTableBlock::ResolveWidth(TCanvas* canvas, int availableWidth, int, int) {
    TVMarginArray& m = MargArray;
    int& ml = m[P::MarginLeft];
    int& mr = m[P::MarginRight];
    // Inside a caption block the wrapper carries the margins, so this block keeps none.
    if (InCaption) {
        ml = mr = 0;
        m[P::MarginTop] = 0;
        m[P::MarginBottom] = 0;
    } else {
        ml = NoAuto(ml);
        mr = NoAuto(mr);
        // A floating table with no side margins gets HSPACE on both sides, and with no top and
        // bottom margins it gets VSPACE.
        if (IsFloating()) {
            if (ml == 0 && mr == 0) {
                ml = mr = HSpace;
            }
            if (m[P::MarginTop] == 0 && m[P::MarginBottom] == 0) {
                m[P::MarginTop] = VSpace;
                m[P::MarginBottom] = VSpace;
            }
        }
    }
    // Decided before any alignment, so only a block whose side margins are both zero is aligned
    // through its margins; margins that are given are kept.
    const bool noMargins = ml == 0 && mr == 0;
    const int hs =
        m[P::PaddingLeft] + m[P::PaddingRight] + m[P::BorderLeftWidth] + m[P::BorderRightWidth];
    const int avail = availableWidth - hs - ml - mr;
    // A negative height becomes 0, which the table reads as no given height.
    Table->AvailableHeight = std::max(0, m[P::Height]);
    int width = 0;
    // The percentage is taken of the full width, margins included, and the sides and margins are
    // then taken off. For example 1000 at 500 thousandths with 4 pixels of sides gives 496. The
    // floor of 1 keeps tblWidth non-zero, which marks the width as given.
    if (WidthIsPercentGiven) {
        width = static_cast<int>(static_cast<long long>(availableWidth) * WidthGiven / 1000) - hs -
                ml - mr;
        Table->tblWidth = std::max(1, width);
    } else if (m[P::Width] != Auto && m[P::Width] > 0) {
        width = m[P::Width] - hs;
        Table->tblWidth = std::max(1, width);
    } else {
        Table->tblWidth = 0;
    }
    int mn = 0;
    int mx = 0;
    Table->WidthRange(canvas, mn, mx);
    // A given width never goes below the table's minimum. An automatic one uses the maximum when
    // it fits and the minimum otherwise, so the table can be wider than avail.
    if (Table->tblWidth > 0) {
        width = std::max(width, mn);
        Table->tblWidth = width;
    } else {
        width = mx <= avail ? mx : std::max(mn, avail);
    }
    // Centering gives the left margin the smaller half: avail 601 and width 400 give 100 on the
    // left and 101 on the right. A floating table is not pushed right by its margin.
    if (width < avail && noMargins) {
        if (BlockAlign == TTextAlign::Center) {
            ml = (avail - width) / 2;
            mr = avail - width - ml;
        } else if (BlockAlign == TTextAlign::Right && !IsFloating()) {
            ml = avail - width;
        }
    }
    return width;
}

// A table in the normal flow is narrowed to the gap between floats at at.Y and shifted into it.
// FloatShift records the shift, and maxWidth gets it back so the parent sees the extent from at.X.
int TTableBlock::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    // Reset first, so a shift from an earlier layout does not stay when the band is clear of
    // floats.
    FloatShift = 0;
    if (IsFloating() || InCaption || at.Indents == nullptr) {
        return TBlock::Layout(at, cursor, maxWidth);
    }
    // Tables sit between floats; they do not flow around them.
    const int left = std::max(at.X, at.Indents->LeftSide(at.Y));
    const int right = std::min(at.X + at.Width, at.Indents->RightSide(at.Y));
    if (left == at.X && right == at.X + at.Width) {
        return TBlock::Layout(at, cursor, maxWidth);
    }
    TLayoutPlace place = at;
    place.X = left;
    // The width becomes 0 when the floats meet or overlap.
    place.Width = std::max(0, right - left);
    FloatShift = left - at.X;
    const int height = TBlock::Layout(place, cursor, maxWidth);
    maxWidth += FloatShift;
    return height;
}

// Only a border made from the BORDER attribute gets the bevel; a style border is drawn by the base
// block. Two polygons, each b wide, are filled with no pen, and the canvas state is restored
// afterwards.
void TTableBlock::DrawBorders(TCanvas& canvas, const TRect& outer, const TRect& inner) {
    if (!BorderFromAttribute || Document == nullptr) {
        TBlock::DrawBorders(canvas, outer, inner);
        return;
    }
    const int b = Table->BorderWidth;
    const TRect& o = outer;
    const int saved = canvas.SaveState();
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // Raised: light above and left, dark below and right, meeting on the diagonals.
    canvas.Brush.Color = ColorToRGB(Table->BorderColorLight);
    canvas.Polygon({{o.Left, o.Top},
                    {o.Right, o.Top},
                    {o.Right - b, o.Top + b},
                    {o.Left + b, o.Top + b},
                    {o.Left + b, o.Bottom - b},
                    {o.Left, o.Bottom}});
    canvas.Brush.Color = ColorToRGB(Table->BorderColorDark);
    canvas.Polygon({{o.Right, o.Top},
                    {o.Right, o.Bottom},
                    {o.Left, o.Bottom},
                    {o.Left + b, o.Bottom - b},
                    {o.Right - b, o.Bottom - b},
                    {o.Right - b, o.Top + b}});
    canvas.RestoreState(saved);
}

// ---- with a caption ----

TTableAndCaptionBlock::TTableAndCaptionBlock(TSectionList* document, TCellBasic* containingFlow,
                                             TProperties& props,
                                             std::unique_ptr<TTableBlock> tableBlock,
                                             std::unique_ptr<TBlock> captionBlock,
                                             bool captionOnTop, int align)
    : TBlock(document, nullptr, containingFlow, props), TopCaption(captionOnTop),
      TableAlign(align) {
    // No box of its own: the table block inside has the border, padding and background.
    for (int i = Idx(P::PaddingTop); i <= Idx(P::BorderLeftWidth); ++i) {
        // Zeroes padding and border widths, which relies on them lying between PaddingTop and
        // BorderLeftWidth in TPropIndex. The wrapper then has no box of its own and takes its size
        // from its children.
        MargArrayO->SetValue(static_cast<P>(i), TPropValue(std::int32_t{0}));
    }
    for (int side = 0; side < 4; ++side) {
        MargArrayO->SetValue(static_cast<P>(Idx(P::BorderTopStyle) + side), TPropValue());
    }
    MargArrayO->SetValue(P::BackgroundColor, TPropValue());
    MargArrayO->SetValue(P::Width, TPropValue());
    MargArrayO->SetValue(P::Height, TPropValue());
    BGImageName.clear();
    HasBorderStyle = false;
    WidthIsPercent = false;
    BlockAlign = align == 2   ? TTextAlign::Center
                 : align == 3 ? TTextAlign::Right
                              : TTextAlign::Left;
    // Raw pointers are taken before the moves into MyCell, which then owns both blocks.
    TableBlock = tableBlock.get();
    CaptionBlock = captionBlock.get();
    TableID = TableBlock->ID;
    // The inner table block is made non-floating, centered and InCaption, so its margins are zero;
    // floating and alignment belong to the wrapper.
    TableBlock->FloatLR = 0;
    TableBlock->Table->Float = false;
    TableBlock->BlockAlign = TTextAlign::Center;
    TableBlock->InCaption = true;
    TableBlock->OwnerCell = MyCell.get();
    CaptionBlock->OwnerCell = MyCell.get();
    // The order in which the blocks are added puts the caption above or below the table.
    if (TopCaption) {
        MyCell->Add(std::move(captionBlock));
        MyCell->Add(std::move(tableBlock));
    } else {
        MyCell->Add(std::move(tableBlock));
        MyCell->Add(std::move(captionBlock));
    }
}

TTableAndCaptionBlock::TTableAndCaptionBlock(TSectionList* document,
                                             const TTableAndCaptionBlock& source)
    : TBlock(document, source), TopCaption(source.TopCaption), TableAlign(source.TableAlign),
      TableID(source.TableID) {
    for (TSectionBase* s : Ptrs(*MyCell)) {
        // The TTableBlock test comes first because a table block is also a TBlock; any other block
        // becomes the caption.
        if (auto* t = dynamic_cast<TTableBlock*>(s)) {
            TableBlock = t;
        } else if (auto* b = dynamic_cast<TBlock*>(s)) {
            CaptionBlock = b;
        }
    }
}

std::unique_ptr<TSectionBase> TTableAndCaptionBlock::Duplicate(TSectionList* document) const {
    return std::make_unique<TTableAndCaptionBlock>(document, *this);
}

int TTableAndCaptionBlock::ResolveWidth(TCanvas* canvas, int availableWidth, int, int) {
    TVMarginArray& m = MargArray;
    int& ml = m[P::MarginLeft];
    int& mr = m[P::MarginRight];
    ml = NoAuto(ml);
    mr = NoAuto(mr);
    const bool noMargins = ml == 0 && mr == 0;
    const int avail = availableWidth - ml - mr;
    // The table's box width is measured in the space left after the margins. The caption can widen
    // it: a table of 400 with a caption minimum of 450 gives 450.
    int width = TableBlock != nullptr ? TableBlock->BoxWidth(canvas, avail) : 0;
    if (CaptionBlock != nullptr) {
        int cmin = 0;
        int cmax = 0;
        CaptionBlock->WidthRange(canvas, cmin, cmax);
        width = std::max(width, cmin);
    }
    // A floating wrapper returns before any margin alignment.
    if (IsFloating()) {
        return width;
    }
    if (width < avail && noMargins) {
        if (BlockAlign == TTextAlign::Center) {
            ml = (avail - width) / 2;
            mr = avail - width - ml;
        } else if (BlockAlign == TTextAlign::Right) {
            ml = avail - width;
        }
    }
    return width;
}

void TTableAndCaptionBlock::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    // A hidden wrapper reports 0 and 0; otherwise each bound is the largest one among its
    // children.
    minWidth = maxWidth = 0;
    if (DisplayNone) {
        return;
    }
    for (TSectionBase* s : Ptrs(*MyCell)) {
        int mn = 0;
        int mx = 0;
        s->WidthRange(canvas, mn, mx);
        minWidth = std::max(minWidth, mn);
        maxWidth = std::max(maxWidth, mx);
    }
}

} // namespace qv
