// Painting a table: each cell's background, its content clipped to the cell, and its frame.
// As for blocks, x is the shift from layout x to window x and window y is document y minus
// the document's YOffset.

#include "engine/layout/Table.h"

#include "engine/layout/BackgroundTile.h"
#include "engine/layout/BorderPainter.h"
#include "engine/layout/SectionList.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qv {
namespace {

// Moves a rectangle from document to window coordinates: x by dx, and y up by dy.
TRect Shifted(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top - dy, r.Right + dx, r.Bottom - dy};
}

// A cell's background picture, tiled over the cell like a block's over its padding box
// (inside the borders when the cell draws its own).
void PaintCellPicture(TCanvas& canvas, TCellObj& c, const TRect& win, const TRect& clip) {
    // When the cell has its own borders, the picture covers only the part inside them (Border is
    // top, right, bottom, left). It is tiled only where that box meets the clip, but aligned to
    // the whole box.
    TRect box = win;
    if (c.HasBorderStyle) {
        box = {win.Left + c.Border[3], win.Top + c.Border[0], win.Right - c.Border[1],
               win.Bottom - c.Border[2]};
    }
    const TRect area = IntersectRect(box, clip);
    if (!area.IsEmpty()) {
        TileBackground(canvas, *c.BGBitmap, c.BGPos, area, box);
    }
}

void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    // Empty or inverted rectangles are skipped. The brush is set on each call, and the callers
    // save and restore the canvas state around it.
    if (r.Right <= r.Left || r.Bottom <= r.Top) {
        return;
    }
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = ColorToRGB(color);
    canvas.FillRect(r);
}

} // namespace

// The checks run in order: a row starting at or below the page end; a break before; a keep-intact
// row that crosses the end but would fit on a page; a break after that lands on this page; and a
// short row crossing the end. The top > pageTop guards make sure a row already at the page top is
// painted rather than pushed on again.
bool ThtmlTable::PrintRowBreak(TSectionList& doc, int r, int top, bool& lastOnPage) {
    const TCellList& row = *Rows[static_cast<std::size_t>(r)];
    const int half = CellSpacing / 2;
    const int pageTop = doc.YOffset;
    const int pageEnd = doc.PageLimitY;
    const int bottom = top + Heights[static_cast<std::size_t>(r)];
    if (top >= pageEnd) {
        return false;
    }
    if (row.BreakBefore && top > pageTop) {
        doc.PageLimitY = std::min(pageEnd, top + half);
        return false;
    }
    if (row.KeepIntact && top > pageTop && bottom > pageEnd && bottom - top <= pageEnd - pageTop) {
        doc.PageLimitY = std::min(pageEnd, top);
        return false;
    }
    if (row.BreakAfter && bottom + half > pageTop && bottom + half <= pageEnd) {
        doc.PageLimitY = bottom + half;
        doc.PageShortened = true;
        lastOnPage = true;
        return true;
    }
    // A short row that crosses the page end moves to the next page; a tall one is split.
    if (bottom - top <= 100 && bottom > pageEnd && top > pageTop) {
        doc.PageLimitY = std::min(pageEnd, top);
        return false;
    }
    return true;
}

int ThtmlTable::Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                     int yRef) {
    // Always returns the table's bottom, whether or not anything was painted.
    const int below = LayoutY + Height;
    if (Document == nullptr || Rows.empty()) {
        return below;
    }
    TSectionList& doc = *Document;
    const int dy = doc.YOffset;
    DrawX = LayoutX;
    DrawY = LayoutY;
    // For example, with YOffset 500, a table at 400 that is 50 high has its bottom at −50 in the
    // window, above a clip top of 0, so nothing is painted.
    if (LayoutY - dy >= clip.Bottom || below - dy < clip.Top) {
        return below;
    }
    // Counts tables being painted, so a nested table sees a level above 1 and never repeats its
    // header and footer rows.
    ++doc.TableNestLevel;
    // Only an outermost table repeats its header and footer rows, and only one at a time.
    const bool inParts = doc.Printing && HeaderFooter && doc.TableNestLevel == 1 &&
                         LayoutY < doc.PageLimitY &&
                         (doc.PrintingTable == nullptr || doc.PrintingTable == this);
    if (inParts) {
        DrawInParts(canvas, clip, clipWidth, x, xRef, yRef);
    } else {
        // On screen all rows are painted; when printing, the row-break rules apply.
        DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0, Rows.size(), doc.Printing);
    }
    --doc.TableNestLevel;
    return below;
}

// Records where the body goes on (the current page end). The footer rows come next if there are
// any, otherwise the header rows from the top of the box border. Registering the table in the
// document keeps other tables from printing in parts at the same time.
void ThtmlTable::ChooseNextPart() {
    TSectionList& doc = *Document;
    TTablePartRec& rec = TablePartRec;
    const int s = CellSpacing;
    rec.BodyStart = doc.PageLimitY;
    if (FootStartRow >= 0 && FootHeight > 0) {
        rec.PartType = 5;
        rec.PartStart = LayoutY + FootOffset;
        // With spacing 2, max(4, 3) = 4; a footer of 30 and a border of 1 then give 35.
        rec.PartHeight = std::max(2 * s, s + 1) + FootHeight + BoxBorder();
    } else {
        rec.PartType = 1;
        rec.PartStart = LayoutY - BoxBorder();
        rec.PartHeight = BoxBorder() + HeaderHeight + s;
    }
    doc.PrintingTable = this;
    doc.TablePartRec = &rec;
}

void ThtmlTable::DrawInParts(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                             int yRef) {
    TSectionList& doc = *Document;
    TTablePartRec& rec = TablePartRec;
    const int y = LayoutY;
    const int s = CellSpacing;
    const int b = BoxBorder();
    // The space kept for the footer at the end of a page: a footer of 30, spacing 2 and border 1
    // give 33, and 0 with no footer.
    const int footRoom = FootHeight > 0 ? FootHeight + s + b : 0;
    // Clears the record and the document's pointers, so another table may later print in parts.
    const auto done = [&] {
        rec = TTablePartRec{};
        doc.PrintingTable = nullptr;
        doc.TablePartRec = nullptr;
    };
    switch (rec.PartType) {
    case 0: {
        if (doc.PageLimitY - y >= b + Height) {
            DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0, Rows.size(), true);
            done();
            return;
        }
        // The header rows, the first body row and the footer rows belong together: when
        // they do not fit below the table's top but would on a page, the table starts on
        // the next one.
        const std::size_t firstBody = static_cast<std::size_t>(HeaderRowCount);
        // When only header rows exist, firstBody is past the end and counts as 0.
        const int bodyRow = firstBody < Heights.size() ? Heights[firstBody] : 0;
        const int together = HeaderHeight + bodyRow + FootHeight + s + b;
        const int pageHeight = doc.PageLimitY - doc.YOffset;
        // For example, with the page at 1000..2000, a table at 1900 and 300 needed together: 2200
        // is past 2000, but 300 fits on a page, so the page ends at 1901 (spacing 2) and the table
        // starts on the next page.
        if (y > doc.YOffset && y + together > doc.PageLimitY && together <= pageHeight) {
            doc.PageLimitY = std::min(doc.PageLimitY, y + s / 2);
            doc.PageShortened = true;
            done();
            return;
        }
        // The footer room is taken off before painting, so body rows break above the space where
        // the footer is printed afterwards.
        doc.PageLimitY -= footRoom;
        DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0, Rows.size(), true);
        ChooseNextPart();
        return;
    }
    case 1:
        // Header rows are painted without the break rules, since the part was sized to hold them.
        DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0,
                 static_cast<std::size_t>(HeaderRowCount), false);
        rec.PartType = 2;
        return;
    case 2:
    case 4:
        // The rest of the table, footer included, fits on this page, so this is the last part.
        if (y + Height + b <= doc.PageLimitY) {
            DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0, Rows.size(), true);
            done();
            return;
        }
        doc.PageLimitY -= footRoom;
        DrawRows(canvas, clip, clipWidth, x, xRef, yRef, 0, Rows.size(), true);
        ChooseNextPart();
        return;
    case 5:
        DrawRows(canvas, clip, clipWidth, x, xRef, yRef, static_cast<std::size_t>(FootStartRow),
                 Rows.size(), false);
        // After the footer, the header rows come next when there are any; otherwise the body goes
        // on directly (state 4).
        if (HeaderRowCount > 0) {
            rec.PartType = 1;
            rec.PartStart = y - b;
            rec.PartHeight = b + HeaderHeight + s;
        } else {
            rec.PartType = 4;
        }
        return;
    default:
        done();
        return;
    }
}

// The y of the first row is the sum of the heights above it. The loop stops at the clip bottom, at
// a printed break, or after a row that ends the page.
void ThtmlTable::DrawRows(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
                          int yRef, std::size_t first, std::size_t last, bool breaks) {
    TSectionList& doc = *Document;
    const int dy = doc.YOffset;
    const std::vector<int> colX = ColumnX();
    const int s = CellSpacing;
    // Backgrounds are always painted on screen, but when printing only if the document asks for
    // table backgrounds.
    const bool backgrounds = !doc.Printing || doc.PrintTableBackground;
    int y = LayoutY;
    for (std::size_t r = 0; r < first && r < Heights.size(); ++r) {
        y += Heights[r];
    }
    for (std::size_t r = first; r < last && r < Rows.size() && r < Heights.size(); ++r) {
        const TCellList& row = *Rows[r];
        if (y - dy >= clip.Bottom) {
            break;
        }
        bool lastOnPage = false;
        if (breaks && !PrintRowBreak(doc, static_cast<int>(r), y, lastOnPage)) {
            break;
        }
        // col + 1 < colX.size() skips cells beyond the columns that have edges.
        for (std::size_t col = 0; col < row.Cells.size() && col + 1 < colX.size(); ++col) {
            TCellObj* c = row.Cells[col].get();
            // Fillers are skipped; the spanning cell paints over their space.
            if (c == nullptr || c->IsFiller()) {
                continue;
            }
            // Wd and Ht are measured from the column's left edge and the row's top, so the spacing
            // before the cell lies inside them. For example, colX 10, spacing 2 and Wd 102 give
            // 12..112.
            const TRect cell{LayoutX + colX[col] + s, y + s, LayoutX + colX[col] + c->Wd, y + c->Ht};
            // Stored before the clip test, so each cell in a reached row gets its hit-test
            // rectangle.
            c->Cell->CellRect = cell;
            const TRect win = Shifted(cell, x, dy);
            if (win.Bottom < clip.Top || win.Top >= clip.Bottom) {
                continue;
            }
            const int saved = canvas.SaveState();
            canvas.Pen.Style = TPenStyle::psSolid;
            canvas.Pen.Width = 1;
            // The colour fills the area inside the cell's own borders, so those borders are not
            // painted over.
            if (backgrounds && c->Cell->BkGnd) {
                TRect fill = win;
                if (c->HasBorderStyle) {
                    fill = {win.Left + c->Border[3], win.Top + c->Border[0],
                            win.Right - c->Border[1], win.Bottom - c->Border[2]};
                }
                Fill(canvas, fill, c->Cell->BkColor);
            }
            if (backgrounds && c->BGBitmap && doc.ShowImages) {
                PaintCellPicture(canvas, *c, win, clip);
            }
            // The content is clipped to the cell so overflow cannot paint over its neighbours. The
            // state is restored before the frame is drawn.
            canvas.IntersectClipRect(win);
            c->Cell->Draw(canvas, clip, clipWidth, x, xRef, yRef);
            canvas.RestoreState(saved);

            const int frame = canvas.SaveState();
            // Style borders go through DrawBorder. Otherwise a table BORDER gives each non-empty
            // cell a one-pixel sunken frame, and empty cells get none.
            if (c->HasBorderStyle) {
                const TRect inner{win.Left + c->Border[3], win.Top + c->Border[0],
                                  win.Right - c->Border[1], win.Bottom - c->Border[2]};
                DrawBorder(canvas, win, inner, c->BorderColors, c->BorderStyles,
                           c->Cell->BkGnd ? c->Cell->BkColor : clNone, doc.Printing);
            } else if (BorderWidth > 0 && !c->Cell->Empty()) {
                // Sunken: dark above and left, light below and right.
                Fill(canvas, {win.Left, win.Top, win.Right, win.Top + 1}, BorderColorDark);
                Fill(canvas, {win.Left, win.Top, win.Left + 1, win.Bottom}, BorderColorDark);
                Fill(canvas, {win.Left, win.Bottom - 1, win.Right, win.Bottom}, BorderColorLight);
                Fill(canvas, {win.Right - 1, win.Top, win.Right, win.Bottom}, BorderColorLight);
            }
            canvas.RestoreState(frame);
        }
        // The row advances by its row height rather than a cell's Ht, so cells with row spans do
        // not push the next row down.
        y += Heights[r];
        if (lastOnPage) {
            break;
        }
    }
}

} // namespace qv
