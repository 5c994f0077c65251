// Painting a block: page breaks when printing, its background and background picture, its
// children in paint order (clipped with overflow hidden), then its borders.
//
// Draw's x is the shift from layout x to window x for the flow the block lies in; window y
// is document y minus the document's YOffset. A relatively positioned block paints moved by
// its offsets (YOffset is lowered while it paints); an absolutely positioned one was laid
// out in the space of its reference box, whose shifts come down as xRef and yRef.

#include "engine/layout/BackgroundTile.h"
#include "engine/layout/Block.h"
#include "engine/layout/BorderPainter.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/TableBlock.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qv {
namespace {

using P = TPropIndex;

// Boxes further than this outside the window are skipped whole.
constexpr int PaintMargin = 40;

} // namespace

int TBlock::PaintShiftX(int x, int xRef) const {
    if (Positioning == TBlockPosition::Relative) {
        return x + LeftP;
    }
    return IsAbsolute() ? xRef : x;
}

int TBlock::PaintYOffset(int yOffset, int yRef) const {
    if (Positioning == TBlockPosition::Relative) {
        return yOffset - TopP;
    }
    return IsAbsolute() ? yRef : yOffset;
}

void TBlock::DrawBorders(TCanvas& canvas, const TRect& outer, const TRect& inner) {
    TSideColors colors{};
    TSideStyles styles{};
    BorderSidesOf(*MargArrayO, colors, styles);
    const bool print = Document != nullptr && Document->Printing;
    DrawBorder(canvas, outer, inner, colors, styles,
               static_cast<TColor>(MargArray[P::BackgroundColor]), print);
}

int TBlock::PaintChildren(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                          int yRef) {
    int y = LayoutY;
    for (TSectionBase* s : DrawList) {
        y = std::max(y, s->Draw(canvas, clip, clipWidth, x, xRef, yRef));
    }
    return y;
}

bool TBlock::MovesTableToNextPage(int topEdge, int bottom) {
    const auto* box = dynamic_cast<const TTableBlock*>(this);
    TSectionList& doc = *Document;
    if (box == nullptr || box->Table == nullptr || doc.PrintingTable != nullptr) {
        return false;
    }
    const ThtmlTable& table = *box->Table;
    const int pageTop = doc.YOffset;
    const int pageEnd = doc.PageLimitY;
    const int pageHeight = pageEnd - pageTop;
    if (table.HeaderRowCount == 0) {
        // A table that starts in the lower third and would fit on a page starts on the next.
        if (topEdge > pageTop + 2 * pageHeight / 3 && bottom > pageEnd &&
            bottom - topEdge <= pageHeight) {
            doc.PageLimitY = std::min(pageEnd, topEdge);
            return true;
        }
        return false;
    }
    if (doc.TableNestLevel > 0) {
        return false;
    }
    const std::size_t firstBody = static_cast<std::size_t>(table.HeaderRowCount);
    const int bodyRow = firstBody < table.Heights.size() ? table.Heights[firstBody] : 0;
    const int top = table.LayoutY;
    const int needed = top + table.HeaderHeight + bodyRow;
    if (top > pageTop && needed > pageEnd && needed - topEdge <= pageHeight) {
        doc.PageLimitY = std::min(pageEnd, topEdge + table.CellSpacing / 2);
        doc.PageShortened = true;
        return true;
    }
    return false;
}

int TBlock::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef, int yRef) {
    const int below = LayoutY + Height;
    if (DisplayNone || Flattened || Document == nullptr) {
        return below;
    }
    TSectionList& doc = *Document;
    const TVMarginArray& m = MargArray;
    const int topEdge = LayoutY + ClearDistance;
    const int bottom = MyRect.Bottom + NoAuto(m[P::MarginBottom]);
    if (doc.Printing && !IsAbsolute()) {
        const int pageTop = doc.YOffset;
        const int pageEnd = doc.PageLimitY;
        if (BreakBefore && !doc.FirstPageItem) {
            if (topEdge > pageTop) {
                doc.PageLimitY = std::min(doc.PageLimitY, topEdge);
                return below;
            }
        } else if (KeepIntact && topEdge > pageTop && bottom > pageEnd &&
                   bottom - (topEdge + MarginTop()) <= pageEnd - pageTop) {
            doc.PageLimitY = std::min(doc.PageLimitY, topEdge);
            return below;
        } else if (!BreakAfter && MovesTableToNextPage(topEdge, bottom)) {
            return below;
        }
    }
    const int savedYOffset = doc.YOffset;
    const int dx = PaintShiftX(x, xRef);
    doc.YOffset = PaintYOffset(savedYOffset, yRef);
    // What absolutely placed descendants are laid out against.
    int childXRef = xRef;
    int childYRef = yRef;
    if (Positioning == TBlockPosition::Relative) {
        childXRef = x + InnerLeft + LeftP;
        childYRef = savedYOffset;
    } else if (IsAbsolute()) {
        childXRef = xRef + LeftP + NoAuto(m[P::MarginLeft]) + m[P::BorderLeftWidth];
    }

    // Children placed above the box (absolutely, or by negative margins) count too.
    const int paintTop = std::min({PaintTop, MyRect.Top, MyCell->PaintTop}) - doc.YOffset;
    const int paintBottom = std::max(PaintBottom, MyRect.Bottom) - doc.YOffset;
    const bool nearWindow =
        paintBottom >= clip.Top - PaintMargin && paintTop <= clip.Bottom + PaintMargin;
    if (!Hidden && nearWindow) {
        const TRect outer = MyRect.Offset(dx, -doc.YOffset);
        const TRect padding{outer.Left + m[P::BorderLeftWidth], outer.Top + m[P::BorderTopWidth],
                            outer.Right - m[P::BorderRightWidth],
                            outer.Bottom - m[P::BorderBottomWidth]};
        int lifted = 0;
        if (Positioning != TBlockPosition::Static && doc.TableNestLevel > 0) {
            // A positioned box may lie outside the table cell that holds it.
            lifted = canvas.SaveState();
            canvas.SelectClipRegion(nullptr);
        }
        // The whole box shows through at its opacity; round corners trim its background
        // and borders, not what it holds.
        const int effects = Effects.Any() ? canvas.SaveState() : 0;
        if (Effects.Opacity < 1.0) {
            canvas.MultiplyOpacity(Effects.Opacity);
        }
        const int radius = Effects.RadiusFor(outer.Width(), outer.Height());
        const auto roundCorners = [&] {
            const int saved = radius > 0 ? canvas.SaveState() : 0;
            if (radius > 0) {
                canvas.IntersectClipRoundRect(outer, radius);
            }
            return saved;
        };
        const bool backgrounds = !doc.Printing || doc.PrintBackground;
        if (!IntersectRect(outer, clip).IsEmpty() && backgrounds) {
            const int rounded = roundCorners();
            // Only the rows of the window: a box may be far taller than the platform's
            // coordinates allow.
            TRect area = padding;
            area.Top = std::max(area.Top, clip.Top - 2);
            area.Bottom = std::min(area.Bottom, clip.Bottom);
            const TColor background = static_cast<TColor>(m[P::BackgroundColor]);
            if (background != clNone && !area.IsEmpty()) {
                const int saved = canvas.SaveState();
                canvas.Brush.Style = TBrushStyle::bsSolid;
                canvas.Brush.Color = ColorToRGB(background);
                canvas.FillRect(area);
                canvas.RestoreState(saved);
            }
            if (BGBitmap && doc.ShowImages && !area.IsEmpty()) {
                TileBackground(canvas, *BGBitmap, BGPos, IntersectRect(area, clip), padding);
            }
            if (rounded != 0) {
                canvas.RestoreState(rounded);
            }
        }
        int clipped = 0;
        if (HideOverflow) {
            clipped = canvas.SaveState();
            canvas.IntersectClipRect(padding);
        }
        PaintChildren(canvas, clip, clipWidth, dx, childXRef, childYRef);
        if (clipped != 0) {
            canvas.RestoreState(clipped);
        }
        if (HasBorderStyle) {
            const int rounded = roundCorners();
            DrawBorders(canvas, outer, padding);
            if (rounded != 0) {
                canvas.RestoreState(rounded);
            }
        }
        if (effects != 0) {
            canvas.RestoreState(effects);
        }
        if (lifted != 0) {
            canvas.RestoreState(lifted);
        }
        if (MyRect.Bottom > doc.YOffset) {
            doc.FirstPageItem = false;
        }
    }
    doc.YOffset = savedYOffset;
    if (doc.Printing && BreakAfter && bottom > doc.YOffset && bottom < doc.PageLimitY) {
        doc.PageLimitY = bottom;
    }
    return below;
}

} // namespace qv
