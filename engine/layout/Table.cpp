// The table model: cells, rows and the grid they are normalised into.

#include "engine/layout/Table.h"

#include "engine/layout/BorderPainter.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/Colors.h"
#include "engine/parse/Lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv {
namespace {

using P = TPropIndex;

// False when there are no attributes, when there is no BGCOLOR, or when its value does not parse
// as a colour.
bool BgColorAttr(const TAttributeList* attributes, TColor& color) {
    if (attributes == nullptr) {
        return false;
    }
    const TAttribute* a = attributes->Find(TSymbol::BgColor);
    return a != nullptr && ColorFromString(a->Value, false, color);
}

// Any '%' anywhere in the value counts as a percentage.
bool IsPercent(const TAttribute* a) {
    return a != nullptr && a->Value.find('%') != std::string::npos;
}

// A property counts as given when it is text, or a number other than IntNull.
bool Given(const TPropValue& v) {
    return v.IsText() || (v.IsNumber() && !v.IsIntValue(IntNull));
}

// A cell's CSS width as the WIDTH attribute gives it: pixels, or thousandths of the
// table's width with `percent`; "auto" (0) undoes the attribute, as in browsers. False
// for anything that does not read.
bool CssCellWidth(const TPropValue& v, int em, int ex, int& width, bool& percent) {
    if (v.Is("auto")) {
        width = 0;
        percent = false;
        return true;
    }
    if (!v.IsText()) {
        return false;
    }
    const std::string& text = v.Text();
    double n = 0;
    std::string_view unit;
    // Also rejects zero, negative and NaN values, since !(n > 0) holds for each of them.
    if (!SplitNumberUnit(text, n, unit) || !(n > 0)) {
        return false;
    }
    if (unit == "%") {
        percent = true;
        // Percent becomes thousandths and is capped at 100%. For example, 50% gives 500 and 250%
        // gives 1000. A value that rounds to 0, such as 0.04%, sets percent but is rejected.
        width = static_cast<int>(std::lround(std::min(n, 100.0) * 10));
        return width > 0;
    }
    // Any other unit goes through LengthConv with the cell's em and ex sizes, and the result is
    // capped at 100000 pixels.
    const int px = LengthConv(text, false, 0, -1, em, ex);
    if (px <= 0) {
        return false;
    }
    percent = false;
    width = std::min(px, 100000);
    return true;
}

} // namespace

// ---- cells ----

TCellObj::TCellObj(TSectionList* document, const TAttributeList& attributes, TProperties& props,
                   int vAlign)
    : ColSpan(1), RowSpan(1), VAlign(vAlign) {
    Cell = std::make_unique<TCellObjCell>(document);
    Cell->OwnerTag = props.ElemTag;
    // The returned font is not used. The call comes before EmPixels and ExPixels are copied.
    props.Font();
    EmSize = props.EmPixels;
    ExSize = props.ExPixels;
    // Spans of 1 or less, or missing spans, stay 1. Larger spans are capped at the table's limits.
    if (const TAttribute* a = attributes.Find(TSymbol::ColSpan); a != nullptr && a->NumValue > 1) {
        ColSpan = std::min<int>(a->NumValue, ThtmlTable::MaxColSpan);
    }
    if (const TAttribute* a = attributes.Find(TSymbol::RowSpan); a != nullptr && a->NumValue > 1) {
        RowSpan = std::min<int>(a->NumValue, ThtmlTable::MaxRowSpan);
    }
    // A percentage width is kept in thousandths, capped at 1000, the same unit CssCellWidth uses.
    // An absolute width is capped at 100000.
    if (const TAttribute* a = attributes.Find(TSymbol::Width); a != nullptr && a->NumValue > 0) {
        if (IsPercent(a)) {
            SpecWdPercent = true;
            SpecWd = std::min<int>(a->NumValue, 100) * 10;
        } else {
            SpecWd = std::min<int>(a->NumValue, 100000);
        }
    }
    // A style sheet's width wins over the attribute (doxygen stretches its file list's
    // description column so: "td.desc { width: 100% }").
    CssCellWidth(props[P::Width], EmSize, ExSize, SpecWd, SpecWdPercent);
    // Unlike the width, a percentage height is stored as a plain percentage, capped at 100.
    if (const TAttribute* a = attributes.Find(TSymbol::Height); a != nullptr && a->NumValue > 0) {
        SpecHtPercent = IsPercent(a);
        SpecHt = SpecHtPercent ? std::min<int>(a->NumValue, 100) : std::min<int>(a->NumValue, 100000);
    }
    // Only the values that place content in a cell count.
    if (const auto va = props.GetVertAlign()) {
        // Other vertical-align values leave the vAlign given by the caller.
        if (*va == TVerticalAlign::Top || *va == TVerticalAlign::Middle || *va == TVerticalAlign::Bottom) {
            VAlign = static_cast<int>(*va);
        }
    }
    const TBoxValues box = props.GetBoxValues(0, 0, EmSize, ExSize);
    // Sides follow the property order that starts at PaddingTop; BuildGrid treats 1 and 3 as the
    // horizontal sides. PadSet records explicit padding, so CELLPADDING does not overwrite it
    // later. Both padding and border widths are clamped to 0..1000.
    for (int side = 0; side < 4; ++side) {
        const auto i = static_cast<std::size_t>(side);
        PadSet[i] = Given(props[static_cast<P>(Idx(P::PaddingTop) + side)]);
        Padding[i] = std::clamp(box[static_cast<P>(Idx(P::PaddingTop) + side)], 0, 1000);
        const TPropValue& style = props[static_cast<P>(Idx(P::BorderTopStyle) + side)];
        // Any side with a style other than "none" marks the cell. BuildGrid then does not force a
        // 1-pixel border from the table's BORDER.
        if (style.IsText() && !style.Is("none")) {
            HasBorderStyle = true;
        }
        Border[i] = std::clamp(box[static_cast<P>(Idx(P::BorderTopWidth) + side)], 0, 1000);
    }
    if (HasBorderStyle) {
        BorderSidesOf(props, BorderColors, BorderStyles);
    }
    // A CSS background colour wins; the BGCOLOR attribute is used only when CSS gives none. The
    // background image has the same precedence with BACKGROUND.
    TColor bg = props.GetBackgroundColor();
    if (bg == clNone) {
        BgColorAttr(&attributes, bg);
    }
    if (bg != clNone) {
        Cell->BkGnd = true;
        Cell->BkColor = bg;
    }
    BGImageName = props.GetBackgroundImage();
    if (BGImageName.empty()) {
        if (const TAttribute* a = attributes.Find(TSymbol::Background)) {
            BGImageName = a->Value;
        }
    }
    BGPos = props.GetBackground();
    BreakBefore = props.BreakBefore();
    BreakAfter = props.BreakAfter();
    KeepIntact = props.AvoidPageBreakInside();
    Cell->Title = props.ElemTitle;
    // An HREF makes the whole cell a link. TARGET is read only when HREF is present.
    if (const TAttribute* a = attributes.Find(TSymbol::Href)) {
        Cell->Url.Url = a->Value;
        if (const TAttribute* t = attributes.Find(TSymbol::Target)) {
            Cell->Url.TargetName = t->Value;
        }
    }
}

TCellObj::TCellObj(TSectionList* document, const TCellObj& s)
    : ColSpan(s.ColSpan), RowSpan(s.RowSpan), Wd(s.Wd), Ht(s.Ht), VSize(s.VSize),
      SpecHt(s.SpecHt), SpecHtPercent(s.SpecHtPercent), YIndent(s.YIndent), VAlign(s.VAlign),
      SpecWd(s.SpecWd), SpecWdPercent(s.SpecWdPercent), EmSize(s.EmSize), ExSize(s.ExSize),
      Padding(s.Padding), Border(s.Border), BorderColors(s.BorderColors),
      BorderStyles(s.BorderStyles), HzSpace(s.HzSpace), VrSpace(s.VrSpace),
      HasBorderStyle(s.HasBorderStyle), BGImageName(s.BGImageName), BGPos(s.BGPos),
      BGBitmap(s.BGBitmap),      BreakBefore(s.BreakBefore), BreakAfter(s.BreakAfter), KeepIntact(s.KeepIntact) {
    // PadSet is a plain array, copied element by element.
    std::copy(std::begin(s.PadSet), std::end(s.PadSet), std::begin(PadSet));
    // Cell contents are copied into the target document through Duplicate, and children for which
    // Duplicate returns null are dropped. A source without a Cell gives a copy without one.
    if (s.Cell) {
        Cell = std::make_unique<TCellObjCell>(document);
        Cell->OwnerTag = s.Cell->OwnerTag;
        Cell->BkGnd = s.Cell->BkGnd;
        Cell->BkColor = s.Cell->BkColor;
        Cell->Title = s.Cell->Title;
        Cell->Url = s.Cell->Url;
        for (const TSectionBase* child : Ptrs(*s.Cell)) {
            if (auto copy = child->Duplicate(document)) {
                Cell->Add(std::move(copy));
            }
        }
    }
}

// ---- rows ----

TCellList::TCellList(const TAttributeList* attributes, TProperties& props) {
    // Row colours and images follow the cell rule: CSS first, then the BGCOLOR and BACKGROUND
    // attributes.
    TColor bg = props.GetBackgroundColor();
    if (bg == clNone) {
        BgColorAttr(attributes, bg);
    }
    if (bg != clNone) {
        BkGnd = true;
        BkColor = bg;
    }
    BkImage = props.GetBackgroundImage();
    if (BkImage.empty() && attributes != nullptr) {
        if (const TAttribute* a = attributes->Find(TSymbol::Background)) {
            BkImage = a->Value;
        }
    }
    BGPos = props.GetBackground();
    if (attributes != nullptr) {
        if (const TAttribute* a = attributes->Find(TSymbol::Height); a != nullptr && a->NumValue > 0) {
            SpecRowHeightPercent = IsPercent(a);
            SpecRowHeight = SpecRowHeightPercent ? std::min<int>(a->NumValue, 100)
                                                 : std::min<int>(a->NumValue, 100000);
        }
    }
}

TCellList::TCellList(TSectionList* document, const TCellList& s)
    : RowHeight(s.RowHeight), SpecRowHeight(s.SpecRowHeight),
      SpecRowHeightPercent(s.SpecRowHeightPercent), BkGnd(s.BkGnd), BkColor(s.BkColor),
      BkImage(s.BkImage), BGPos(s.BGPos), VAlign(s.VAlign), BreakBefore(s.BreakBefore),
      BreakAfter(s.BreakAfter), KeepIntact(s.KeepIntact), RowType(s.RowType),
      MaxRowHeight(s.MaxRowHeight) {
    Cells.reserve(s.Cells.size());
    for (const auto& c : s.Cells) {
        // Null entries stay null, so column positions keep their place.
        Cells.push_back(c ? std::make_unique<TCellObj>(document, *c) : nullptr);
    }
}

// A row takes the break and keep flags of any of its cells. Null cells are still appended and keep
// their column.
void TCellList::Add(std::unique_ptr<TCellObj> cell) {
    if (cell) {
        BreakBefore = BreakBefore || cell->BreakBefore;
        BreakAfter = BreakAfter || cell->BreakAfter;
        KeepIntact = KeepIntact || cell->KeepIntact;
    }
    Cells.push_back(std::move(cell));
}

// ---- the table ----

ThtmlTable::ThtmlTable(TSectionList* document, const TAttributeList* attributes,
                       const TProperties& props)
    : TSectionBase(document) {
    // Collapsed borders mark spacing as -1; the CELLSPACING attribute below is then ignored.
    if (props.CollapseBorders()) {
        CellSpacing = -1;
    }
    if (attributes == nullptr) {
        return;
    }
    if (const TAttribute* a = attributes->Find(TSymbol::Border)) {
        // A bare BORDER with no value means 1; otherwise the value is clamped to 0..100.
        BorderWidth = a->Value.empty() ? 1 : std::clamp<int>(a->NumValue, 0, 100);
    }
    if (const TAttribute* a = attributes->Find(TSymbol::CellPadding)) {
        CellPadding = std::clamp<int>(a->NumValue, 0, 50);
    }
    if (const TAttribute* a = attributes->Find(TSymbol::CellSpacing); a != nullptr && CellSpacing >= 0) {
        CellSpacing = std::clamp<int>(a->NumValue, -1, 40);
    }
    TColor c;
    // BORDERCOLOR sets both colours first, so BORDERCOLORLIGHT and BORDERCOLORDARK can then
    // override one side each.
    if (const TAttribute* a = attributes->Find(TSymbol::BorderColor);
        a != nullptr && ColorFromString(a->Value, false, c)) {
        BorderColorLight = BorderColorDark = c;
    }
    if (const TAttribute* a = attributes->Find(TSymbol::BorderColorLight);
        a != nullptr && ColorFromString(a->Value, false, c)) {
        BorderColorLight = c;
    }
    if (const TAttribute* a = attributes->Find(TSymbol::BorderColorDark);
        a != nullptr && ColorFromString(a->Value, false, c)) {
        BorderColorDark = c;
    }
}

ThtmlTable::ThtmlTable(TSectionList* document, const ThtmlTable& s)
    : TSectionBase(document, s), Initialized(s.Initialized), XOffset(s.XOffset),
      BorderWidth(s.BorderWidth), Float(s.Float), NumCols(s.NumCols), TableWidth(s.TableWidth),
      tblWidth(s.tblWidth), HasAbsoluteWidths(s.HasAbsoluteWidths), TableHeight(s.TableHeight),
      AvailableHeight(s.AvailableHeight), CellPadding(s.CellPadding),
      CellSpacing(s.CellSpacing), BorderColorLight(s.BorderColorLight),
      BorderColorDark(s.BorderColorDark), BkGnd(s.BkGnd), BkColor(s.BkColor),
      ColInfo(s.ColInfo), Widths(s.Widths), MaxWidths(s.MaxWidths), MinWidths(s.MinWidths),
      Percents(s.Percents), Heights(s.Heights), HeaderRowCount(s.HeaderRowCount),
      HeaderHeight(s.HeaderHeight), FootStartRow(s.FootStartRow), FootOffset(s.FootOffset),
      FootHeight(s.FootHeight), HasBody(s.HasBody), HeaderFooter(s.HeaderFooter) {
    Rows.reserve(s.Rows.size());
    for (const auto& r : s.Rows) {
        Rows.push_back(std::make_unique<TCellList>(document, *r));
    }
}

ThtmlTable::~ThtmlTable() = default;

std::unique_ptr<TSectionBase> ThtmlTable::Duplicate(TSectionList* document) const {
    return std::make_unique<ThtmlTable>(document, *this);
}

// Null rows are ignored. Adding a row invalidates the grid, so the next BuildGrid rebuilds it.
void ThtmlTable::AddRow(std::unique_ptr<TCellList> row) {
    if (row) {
        Rows.push_back(std::move(row));
        Initialized = false;
    }
}

// Normalises the rows into a rectangular grid, once per Initialized. Budget caps the total number
// of cells and fillers that spans can create, and column and row spans draw on it together.
void ThtmlTable::BuildGrid() {
    if (Initialized) {
        return;
    }
    Initialized = true;
    const int rowCount = static_cast<int>(Rows.size());
    int budget = MaxGridCells;
    // 1. Cell defaults, and fillers for the extra columns of column spans.
    for (int r = 0; r < rowCount; ++r) {
        TCellList& row = *Rows[static_cast<std::size_t>(r)];
        std::vector<std::unique_ptr<TCellObj>> cells;
        cells.reserve(row.Cells.size());
        for (auto& c : row.Cells) {
            // Null and filler entries are dropped and rebuilt from the spans, so a rebuild after
            // AddRow does not pile up fillers from the last run.
            if (!c || c->IsFiller()) {
                continue;
            }
            for (int side = 0; side < 4; ++side) {
                const auto i = static_cast<std::size_t>(side);
                // Sides without CSS padding get the table's CELLPADDING. A table BORDER above 0
                // gives each side at least 1 pixel, unless the cell has a border style.
                if (!c->PadSet[i]) {
                    c->Padding[i] = CellPadding;
                }
                if (BorderWidth > 0 && !c->HasBorderStyle) {
                    c->Border[i] = std::max(c->Border[i], 1);
                }
            }
            // Horizontal space uses sides 1 and 3, vertical space sides 0 and 2.
            c->HzSpace = c->Padding[1] + c->Padding[3] + c->Border[1] + c->Border[3];
            c->VrSpace = c->Padding[0] + c->Padding[2] + c->Border[0] + c->Border[2];
            // A cell's own background wins, then the row's, then the table's.
            if (c->BGImageName.empty() && !row.BkImage.empty()) {
                c->BGImageName = row.BkImage;
                c->BGPos = row.BGPos;
            }
            if (!c->Cell->BkGnd && row.BkGnd) {
                c->Cell->BkGnd = true;
                c->Cell->BkColor = row.BkColor;
            }
            if (!c->SpecWdPercent && c->SpecWd > 0) {
                HasAbsoluteWidths = true;
            }
            if (BkGnd && !c->Cell->BkGnd) {
                c->Cell->BkGnd = true;
                c->Cell->BkColor = BkColor;
            }
            // A row span cannot pass the last row. In a 5-row table, a span of 10 starting at row
            // 2 becomes 3.
            c->RowSpan = std::clamp(c->RowSpan, 1, rowCount - r);
            // Fillers beyond the column and grid bounds would only grow memory.
            const int room = std::min(MaxColumns - static_cast<int>(cells.size()), budget);
            c->ColSpan = std::clamp(c->ColSpan, 1, std::max(1, room));
            const int span = c->ColSpan;
            budget -= span;
            cells.push_back(std::move(c));
            for (int k = 1; k < span; ++k) {
                cells.push_back(std::make_unique<TCellObj>());
            }
        }
        row.Cells = std::move(cells);
    }
    // 2. The longest row.
    NumCols = 0;
    for (const auto& row : Rows) {
        NumCols = std::max(NumCols, static_cast<int>(row->Cells.size()));
    }
    // 3. Row spans reserve their columns in the rows below.
    for (int col = 0; col < NumCols; ++col) {
        for (int r = 0; r < rowCount; ++r) {
            auto& cells = Rows[static_cast<std::size_t>(r)]->Cells;
            if (col >= static_cast<int>(cells.size()) || !cells[static_cast<std::size_t>(col)]) {
                continue;
            }
            TCellObj& c = *cells[static_cast<std::size_t>(col)];
            if (c.IsFiller() || c.RowSpan <= 1) {
                continue;
            }
            // Past the grid bound a row span shrinks to what is left.
            const int perRow = std::max(1, c.ColSpan);
            // The remaining budget limits how many rows the span reaches. With 10 left and a
            // column span of 3, it can reach 1 + 10 / 3 = 4 rows; with no budget left, it shrinks
            // to 1.
            c.RowSpan = std::min(c.RowSpan, 1 + std::max(0, budget) / perRow);
            budget -= (c.RowSpan - 1) * perRow;
            // The fillers under a spanning cell reach as far as its column span.
            for (int below = r + 1; below < r + c.RowSpan; ++below) {
                auto& other = Rows[static_cast<std::size_t>(below)]->Cells;
                const auto at = static_cast<std::size_t>(col);
                // A row below that is shorter than the column is padded with null entries up to
                // it, so the fillers land in the right place.
                if (other.size() < at) {
                    other.resize(at);
                }
                std::vector<std::unique_ptr<TCellObj>> fillers(static_cast<std::size_t>(perRow));
                for (auto& f : fillers) {
                    f = std::make_unique<TCellObj>();
                }
                other.insert(other.begin() + static_cast<std::ptrdiff_t>(at),
                             std::make_move_iterator(fillers.begin()),
                             std::make_move_iterator(fillers.end()));
            }
            // Rows grow as fillers go in, so the column count is recomputed after each spanning
            // cell.
            NumCols = 0;
            for (const auto& row : Rows) {
                NumCols = std::max(NumCols, static_cast<int>(row->Cells.size()));
            }
        }
    }
    // 4. Trailing columns that hold no real cell go again.
    int used = 0;
    // Used becomes one past the rightmost real cell in any row.
    for (const auto& row : Rows) {
        for (int col = static_cast<int>(row->Cells.size()); col-- > 0;) {
            const auto& c = row->Cells[static_cast<std::size_t>(col)];
            if (c && !c->IsFiller()) {
                used = std::max(used, col + 1);
                break;
            }
        }
    }
    for (const auto& row : Rows) {
        for (int col = 0; col < static_cast<int>(row->Cells.size()) && col < used; ++col) {
            auto& c = row->Cells[static_cast<std::size_t>(col)];
            // Spans that reach past the last used column are cut. With used 4, a cell at column 2
            // spanning 5 columns keeps 2.
            if (c && !c->IsFiller() && col + c->ColSpan > used) {
                c->ColSpan = used - col;
            }
        }
        if (static_cast<int>(row->Cells.size()) > used) {
            row->Cells.resize(static_cast<std::size_t>(used));
        }
    }
    NumCols = used;
    // 5. COL widths go to the cells of their column.
    if (!ColInfo.empty()) {
        HasAbsoluteWidths = false;
        for (const auto& row : Rows) {
            for (std::size_t col = 0; col < row->Cells.size(); ++col) {
                TCellObj* c = row->Cells[col].get();
                if (c == nullptr || c->IsFiller()) {
                    continue;
                }
                if (col < ColInfo.size() && ColInfo[col].ColWidth > 0) {
                    c->SpecWd = ColInfo[col].ColWidth;
                    c->SpecWdPercent = ColInfo[col].WidthIsPercent;
                }
                if (!c->SpecWdPercent && c->SpecWd > 0) {
                    HasAbsoluteWidths = true;
                }
            }
        }
        ColInfo.clear();
    }
    // 6. Per-column arrays.
    const auto n = static_cast<std::size_t>(NumCols);
    // The per-column arrays are sized to the final column count and zeroed. Heights is emptied and
    // MinMaxCycle is reset to -1.
    Widths.assign(n, 0);
    MaxWidths.assign(n, 0);
    MinWidths.assign(n, 0);
    Percents.assign(n, 0);
    Heights.clear();
    MinMaxCycle = -1;
}

} // namespace qv
