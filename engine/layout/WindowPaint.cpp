/*
 * Paints one band of a document window. It clips to the part of the paint rectangle inside the
 * window and fills it with the background colour. It then tiles the background picture against
 * either the window or the scrolled page, draws the sections between the panel paint calls, and
 * restores the canvas.
 */
#include "engine/layout/WindowPaint.h"

#include "engine/layout/BackgroundTile.h"
#include "engine/layout/PanelObj.h"
#include "engine/layout/SectionList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qv {

void PaintDocumentWindow(TCanvas& canvas, TSectionList& doc, const TRect& paintRect, int scrollX,
                         int windowWidth, int windowHeight, int docWidth, int docHeight) {
    const TRect window{0, 0, windowWidth, windowHeight};
    const TRect area = IntersectRect(paintRect, window);
    if (area.IsEmpty()) {
        return;
    }
    // The state is saved before clipping so that the clip and brush changes are undone at the end,
    // and RestoreState must receive this same value.
    const int saved = canvas.SaveState();
    canvas.IntersectClipRect(area);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = ColorToRGB(doc.Background, clWhite);
    canvas.FillRect(area);
    if (doc.ShowImages && doc.BackgroundBitmap && !doc.BackgroundBitmap->Empty()) {
        TRect box;
        if (doc.BackgroundPos.Fixed) {
            box = window;
        } else {
            // The picture belongs to the page: placed against the whole document, which
            // scrolls under the window.
            box = Bounds(-scrollX, -doc.YOffset, std::max(docWidth, windowWidth),
                         std::max(docHeight, windowHeight));
        }
        TileBackground(canvas, *doc.BackgroundBitmap, doc.BackgroundPos, area, box);
    }
    BeginPanelPaint(doc);
    doc.Draw(canvas, area, std::max(docWidth, windowWidth), -scrollX, -scrollX, doc.YOffset);
    EndPanelPaint(doc, area, window, scrollX);
    canvas.RestoreState(saved);
}

} // namespace qv
