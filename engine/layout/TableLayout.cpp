// Laying a table out: column widths, row heights, then the rows placed from the top. Cell
// contents are laid out at their final places only while the outermost table places its
// rows; the trial layouts an enclosing table makes for its row heights place nothing.

#include "engine/layout/Table.h"

#include "engine/layout/SectionList.h"
#include "engine/layout/ImageLoad.h"
#include "engine/layout/SpecialBlocks.h"

#include <algorithm>
#include <numeric>

namespace qv {
namespace {

// Raises the document's table nesting level for one table's layout or painting.
class TNestLevel {
public:
    // Scope guard. Construction records the placing flag and raises the nest level, and
    // destruction lowers it again, also when Layout throws. The placing flag is put back only when
    // the outermost table finishes, so that flag's toggling during a layout is undone. Copying is
    // deleted so that each level is counted once.
    explicit TNestLevel(TSectionList& doc) : Doc(doc), SavedPlacing(doc.InLogic2) {
        ++Doc.TableNestLevel;
    }
    ~TNestLevel() {
        --Doc.TableNestLevel;
        if (Doc.TableNestLevel == 0) {
            Doc.InLogic2 = SavedPlacing;
        }
    }
    TNestLevel(const TNestLevel&) = delete;
    TNestLevel& operator=(const TNestLevel&) = delete;

private:
    TSectionList& Doc;
    bool SavedPlacing;
};

// A given height of 0 or less means none. A percentage is taken of the available height in 64-bit
// arithmetic. Example: 50 percent of 400 gives 200.
int GivenHeight(int given, bool percent, int available) {
    if (given <= 0) {
        return 0;
    }
    return percent ? static_cast<int>(static_cast<long long>(available) * given / 100) : given;
}

// A cell's background picture, asked for once; one that cannot be had is dropped.
void LoadCellBackground(TSectionList& doc, TCellObj& c) {
    // Skipped when there is no name, the picture is already loaded or images are off. Clearing the
    // name after a failed load stops later layouts from asking again.
    if (c.BGImageName.empty() || c.BGBitmap || !doc.ShowImages) {
        return;
    }
    c.BGBitmap = LoadStillPicture(doc, c.BGImageName);
    if (!c.BGBitmap) {
        c.BGImageName.clear();
    }
}

} // namespace

// The content width is the cell width less its horizontal space and the cell spacing, never below
// 0. Example: Wd 100, HzSpace 10 and spacing 2 give 88. Indents are cleared so the content does
// not flow around floats outside the cell. VSize is the tallest of the returned height, the clear
// line of the cell's own floats and its inner bottom, each measured from y, and never negative.
int ThtmlTable::LayoutCell(TCellObj& c, const TLayoutPlace& at, int x, int y, int& cursor) {
    TLayoutPlace place = at;
    place.X = x;
    place.Y = y;
    place.Width = std::max(0, c.Wd - c.HzSpace - CellSpacing);
    place.Indents = nullptr;
    int cellMax = 0;
    const int h = c.Cell->Layout(place, cursor, cellMax);
    c.VSize = std::max({h, c.Cell->OwnIndents.GetClearY() - y, c.Cell->InnerBottom - y, 0});
    return c.VSize;
}

// Each real cell is laid out once as a trial to measure its height. Rows with a given height start
// at it. A one-row cell raises its own row, and a spanning cell adds only what its rows still
// lack. When the table has an available height, the leftover room is then shared among the rows.
void ThtmlTable::FindRowHeights(const TLayoutPlace& at) {
    const int rowCount = static_cast<int>(Rows.size());
    const int s = CellSpacing;
    const int available = AvailableHeight;
    Heights.assign(static_cast<std::size_t>(rowCount), 0);
    const std::vector<int> colX = ColumnX();
    struct TSpanned {
        int Span;
        int Row;
        int Col;
        TCellObj* Cell;
    };
    std::vector<TSpanned> cells;
    for (int r = 0; r < rowCount; ++r) {
        const auto& row = *Rows[static_cast<std::size_t>(r)];
        for (int col = 0; col < static_cast<int>(row.Cells.size()) && col < NumCols; ++col) {
            TCellObj* c = row.Cells[static_cast<std::size_t>(col)].get();
            if (c != nullptr && !c->IsFiller()) {
                cells.push_back({c->RowSpan, r, col, c});
            }
        }
    }
    // The stable sort by RowSpan settles one-row cells before spanning ones, so spanning cells see
    // the final single-row heights. Cells with equal spans keep row-major order.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const TSpanned& a, const TSpanned& b) { return a.Span < b.Span; });
    std::vector<bool> marked(static_cast<std::size_t>(rowCount), false);
    std::vector<int> given(static_cast<std::size_t>(rowCount), 0);
    for (int r = 0; r < rowCount; ++r) {
        const auto& row = *Rows[static_cast<std::size_t>(r)];
        const int g = GivenHeight(row.SpecRowHeight, row.SpecRowHeightPercent, available);
        if (g > 0) {
            marked[static_cast<std::size_t>(r)] = true;
            given[static_cast<std::size_t>(r)] = g;
            Heights[static_cast<std::size_t>(r)] = g;
        }
    }
    for (const TSpanned& sc : cells) {
        TCellObj& c = *sc.Cell;
        const int lastCol = std::min(sc.Col + std::max(1, c.ColSpan), NumCols);
        c.Wd = colX[static_cast<std::size_t>(lastCol)] - colX[static_cast<std::size_t>(sc.Col)];
        // The trial uses a private cursor copy, so the caller's cursor and the cells' indices for
        // placing are not advanced by measuring.
        int trialCursor = StartIndex;
        // Every trial sits at the table's top; only the resulting VSize is used.
        LayoutCell(c, at, at.X + colX[static_cast<std::size_t>(sc.Col)] + s + c.Padding[3] + c.Border[3],
                   at.Y + s + c.Padding[0] + c.Border[0], trialCursor);
        const int g = GivenHeight(c.SpecHt, c.SpecHtPercent, available);
        const int height = std::max(c.VSize + c.VrSpace + s, g);
        // The span is clipped to the rows that remain, so a RowSpan that runs past the last row
        // does not index beyond Heights.
        const int span = std::min(c.RowSpan, rowCount - sc.Row);
        if (span <= 1) {
            auto& h = Heights[static_cast<std::size_t>(sc.Row)];
            h = std::max(h, height);
            if (g > 0) {
                marked[static_cast<std::size_t>(sc.Row)] = true;
                given[static_cast<std::size_t>(sc.Row)] = std::max(given[static_cast<std::size_t>(sc.Row)], g);
            }
            continue;
        }
        long long have = 0;
        for (int k = 0; k < span; ++k) {
            have += Heights[static_cast<std::size_t>(sc.Row + k)];
        }
        if (have < height) {
            // The shortfall is split evenly and the remainder goes to the last spanned row.
            // Example: height 100 over three rows that have 69 gives a diff of 31, so each row
            // gets +10 and the last row gets +1 more.
            const int diff = static_cast<int>(height - have);
            for (int k = 0; k < span; ++k) {
                Heights[static_cast<std::size_t>(sc.Row + k)] += diff / span;
            }
            Heights[static_cast<std::size_t>(sc.Row + span - 1)] += diff % span;
        }
    }
    // A table given a height shares what its rows leave free.
    long long total = std::accumulate(Heights.begin(), Heights.end(), 0LL);
    // Stops when the table has no available height, has no rows, or its rows already fill the room
    // above the bottom spacing.
    if (available <= 0 || rowCount == 0 || total >= available - s) {
        return;
    }
    const long long room = available - s;
    long long withGiven = 0;
    long long reserve = 0;
    bool anyUnmarked = false;
    for (int r = 0; r < rowCount; ++r) {
        const auto i = static_cast<std::size_t>(r);
        withGiven += std::max(Heights[i], given[i]);
        reserve += std::max(0, given[i] - Heights[i]);
        anyUnmarked = anyUnmarked || !marked[i];
    }
    const long long diff = room - total;
    // The given heights alone fill the room and some rows are still under theirs. The extra is
    // then shared by each row's shortfall from its given height. Example: diff 30 with shortfalls
    // of 10 and 20 (reserve 30) gives row 0 +10 and the last row the remaining 20.
    if (withGiven >= room && reserve > 0) {
        long long used = 0;
        for (int r = 0; r + 1 < rowCount; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const long long add = diff * std::max(0, given[i] - Heights[i]) / reserve;
            Heights[i] += static_cast<int>(add);
            used += add;
        }
        Heights.back() += static_cast<int>(diff - used);
    } else if (!anyUnmarked) {
        long long used = 0;
        for (int r = 0; r + 1 < rowCount; ++r) {
            const auto i = static_cast<std::size_t>(r);
            const long long add = total > 0 ? diff * Heights[i] / total : diff / rowCount;
            Heights[i] += static_cast<int>(add);
            used += add;
        }
        Heights.back() += static_cast<int>(diff - used);
    } else {
        long long kept = 0;
        int unmarked = 0;
        int last = 0;
        for (int r = 0; r < rowCount; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (marked[i]) {
                Heights[i] = std::max(Heights[i], given[i]);
                kept += Heights[i];
            } else {
                kept += Heights[i];
                ++unmarked;
                last = r;
            }
        }
        const long long rest = std::max(0LL, room - kept);
        for (int r = 0; r < rowCount; ++r) {
            if (!marked[static_cast<std::size_t>(r)]) {
                Heights[static_cast<std::size_t>(r)] += static_cast<int>(rest / unmarked);
            }
        }
        Heights[static_cast<std::size_t>(last)] += static_cast<int>(rest % unmarked);
    }
}

// The order is: build the grid, then the column widths, then the row heights (only when needed),
// then the rows placed top to bottom with the running cursor. The cycle check makes the first
// layout in each document cycle discard the cached row heights.
int ThtmlTable::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    TSectionList& doc = *Document;
    TNestLevel level(doc);
    const bool outermost = doc.TableNestLevel == 1;
    LayoutY = at.Y;
    InnerTop = PaintTop = at.Y;
    StartIndex = cursor;
    LayoutX = at.X;
    // The cells must not answer a list item's baseline request; the table does, with its
    // bottom.
    TBlockLI* request = doc.BaselineRequest;
    doc.BaselineRequest = nullptr;

    const int s = CellSpacing;
    // One CellSpacing is held back here and added again in TableWidth, which accounts for the
    // spacing after the last column.
    const int width = (tblWidth > 0 ? tblWidth : at.Width) - s;
    BuildGrid();
    const bool firstRun = WidthCycle != doc.CycleNumber;
    WidthCycle = doc.CycleNumber;
    FindColumnWidths(at.Canvas, width);
    // Clearing the heights forces the recomputation below.
    if ((HasAbsoluteWidths && tblWidth <= 0) || firstRun) {
        Heights.clear();
    }
    TableWidth = s + std::accumulate(Widths.begin(), Widths.end(), 0);
    // Row heights are recomputed when they are missing or stale, and on every placing pass for
    // tables nested up to five deep.
    if (Heights.size() != Rows.size() || (doc.InLogic2 && doc.TableNestLevel <= 5)) {
        // Trial layouts place nothing: nested tables keep their row heights and leave
        // their contents where they are until this table places its rows.
        const bool placing = doc.InLogic2;
        // The trial layouts run with placing switched off. The flag is restored on both the normal
        // path and the exception path.
        doc.InLogic2 = false;
        try {
            FindRowHeights(at);
        } catch (...) {
            doc.InLogic2 = placing;
            throw;
        }
        doc.InLogic2 = placing;
    }

    const std::vector<int> colX = ColumnX();
    const int rowCount = static_cast<int>(Rows.size());
    HeaderRowCount = 0;
    HeaderHeight = 0;
    FootStartRow = -1;
    FootOffset = 0;
    FootHeight = 0;
    HasBody = false;
    bool placed = false;
    int y = at.Y;
    int running = cursor;
    for (int r = 0; r < rowCount; ++r) {
        TCellList& row = *Rows[static_cast<std::size_t>(r)];
        row.RowHeight = Heights[static_cast<std::size_t>(r)];
        row.MaxRowHeight = 0;
        // Only the outermost table switches placing on, and only while its cells are laid out.
        // Nested tables laid out inside those cells see it set and place their own cells.
        if (outermost) {
            doc.InLogic2 = true;
        }
        for (int col = 0; col < static_cast<int>(row.Cells.size()) && col < NumCols; ++col) {
            TCellObj* c = row.Cells[static_cast<std::size_t>(col)].get();
            if (c == nullptr || c->IsFiller()) {
                continue;
            }
            // A cell's height is the sum of the rows it spans, clipped at the last row.
            const int lastRow = std::min(r + c->RowSpan, rowCount);
            c->Ht = 0;
            for (int k = r; k < lastRow; ++k) {
                c->Ht += Heights[static_cast<std::size_t>(k)];
            }
            const int lastCol = std::min(col + std::max(1, c->ColSpan), NumCols);
            c->Wd = colX[static_cast<std::size_t>(lastCol)] - colX[static_cast<std::size_t>(col)];
            row.MaxRowHeight = std::max(row.MaxRowHeight, c->Ht);
            // When not placing, only the sizes are recorded; the contents stay where they were.
            if (!doc.InLogic2) {
                continue;
            }
            LoadCellBackground(doc, *c);
            placed = true;
            // The free vertical room in the cell decides YIndent. With Ht 60, VSize 30, spacing 2
            // and VrSpace 8, free is 20: VAlign 1 gives 0, VAlign 2 gives 10, and any other value
            // gives 20.
            const int free = std::max(0, c->Ht - c->VSize - s - c->VrSpace);
            c->YIndent = c->VAlign == 1 ? 0 : c->VAlign == 2 ? free / 2 : free;
            // The running cursor passes through the cells in row order, so character indices
            // follow reading order.
            LayoutCell(*c, at, at.X + colX[static_cast<std::size_t>(col)] + s + c->Padding[3] + c->Border[3],
                       y + s + c->Padding[0] + c->Border[0] + c->YIndent, running);
        }
        if (outermost) {
            doc.InLogic2 = false;
        }
        switch (row.RowType) {
        case TRowKind::Header:
            // Header rows are counted only while they run unbroken from the first row.
            if (r == HeaderRowCount) {
                ++HeaderRowCount;
                HeaderHeight += row.RowHeight;
            }
            break;
        case TRowKind::Footer:
            // The footer starts at its first row, and FootOffset records how far that row lies
            // below the table's top.
            if (FootStartRow < 0) {
                FootStartRow = r;
                FootOffset = y - at.Y;
            }
            FootHeight += row.RowHeight;
            break;
        default:
            HasBody = true;
            break;
        }
        y += row.RowHeight;
    }
    // When nothing was placed, the cursor advances by the lengths the cells kept from their last
    // placing. Content after the table then keeps consistent indices.
    if (placed) {
        cursor = running;
    } else {
        // Not placed: the indices the cells took in their last placing still count.
        int length = 0;
        for (const auto& row : Rows) {
            for (const auto& c : row->Cells) {
                if (c && c->Cell) {
                    length += c->Cell->Length;
                }
            }
        }
        cursor += length;
    }
    // The height includes the spacing below the last row.
    TableHeight = y - at.Y + s;
    Height = TableHeight;
    PaintHeight = Height;
    maxWidth = TableWidth;
    Length = cursor - StartIndex;
    InnerBottom = PaintBottom = at.Y + Height;
    // Headers and footers are flagged only when the table also has body rows.
    HeaderFooter = HeaderHeight + FootHeight > 0 && HasBody;
    // The list item's baseline request is answered with the table's bottom.
    if (request != nullptr) {
        request->FirstLineBaseline = at.Y + Height;
    }
    return Height;
}

} // namespace qv
