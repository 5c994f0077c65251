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

TRect Shifted(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top - dy, r.Right + dx, r.Bottom - dy};
}

// A cell's background picture, tiled over the cell like a block's over its padding box
// (inside the borders when the cell draws its own).
void PaintCellPicture(TCanvas& canvas, TCellObj& c, const TRect& win, const TRect& clip) {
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
    if (r.Right <= r.Left || r.Bottom <= r.Top) {
        return;
    }
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = ColorToRGB(color);
    canvas.FillRect(r);
}

} // namespace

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
    const int below = LayoutY + Height;
    if (Document == nullptr || Rows.empty()) {
        return below;
    }
    TSectionList& doc = *Document;
    const int dy = doc.YOffset;
    DrawX = LayoutX;
    DrawY = LayoutY;
    if (LayoutY - dy >= clip.Bottom || below - dy < clip.Top) {
        return below;
    }
    ++doc.TableNestLevel;
    const std::vector<int> colX = ColumnX();
    const int s = CellSpacing;
    const bool backgrounds = !doc.Printing || doc.PrintTableBackground;
    int y = LayoutY;
    for (std::size_t r = 0; r < Rows.size() && r < Heights.size(); ++r) {
        const TCellList& row = *Rows[r];
        if (y - dy >= clip.Bottom) {
            break;
        }
        bool lastOnPage = false;
        if (doc.Printing && !PrintRowBreak(doc, static_cast<int>(r), y, lastOnPage)) {
            break;
        }
        for (std::size_t col = 0; col < row.Cells.size() && col + 1 < colX.size(); ++col) {
            TCellObj* c = row.Cells[col].get();
            if (c == nullptr || c->IsFiller()) {
                continue;
            }
            const TRect cell{LayoutX + colX[col] + s, y + s, LayoutX + colX[col] + c->Wd, y + c->Ht};
            c->Cell->CellRect = cell;
            const TRect win = Shifted(cell, x, dy);
            if (win.Bottom < clip.Top || win.Top >= clip.Bottom) {
                continue;
            }
            const int saved = canvas.SaveState();
            canvas.Pen.Style = TPenStyle::psSolid;
            canvas.Pen.Width = 1;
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
            canvas.IntersectClipRect(win);
            c->Cell->Draw(canvas, clip, clipWidth, x, xRef, yRef);
            canvas.RestoreState(saved);

            const int frame = canvas.SaveState();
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
        y += Heights[r];
        if (lastOnPage) {
            break;
        }
    }
    --doc.TableNestLevel;
    return below;
}

} // namespace qv
