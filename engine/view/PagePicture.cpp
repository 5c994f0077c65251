/*
 * Renders the viewer's own document into a new bitmap by moving its offset to `top` for one Draw
 * call and putting it back afterwards.
 */
#include "engine/view/PagePicture.h"

#include "engine/view/Htmlview.h"
#include "engine/view/ViewerDocument.h"
#include "platform/Bitmap.h"
#include "platform/PaintPanel.h"

#include <algorithm>

namespace qv {

TRenderResult PaintPagePicture(THTMLViewer& viewer, int scale, int maxHeight, int top) {
    TSectionList& doc = viewer.Document();
    TRenderResult result;
    const int width = std::max(1, viewer.PaintPanel()->Width());
    scale = std::clamp(scale, 1, 4);
    result.DocumentHeight = viewer.MaxVertical();
    result.DocumentWidth = viewer.DocumentWidth();
    top = std::clamp(top, 0, std::max(0, result.DocumentHeight - 1));
    // Example: a 500-pixel page asked from top 600 has top clamped to 499 and gets a 1-pixel-high
    // picture; a 30000-pixel page with the default limit gets 20000.
    const int height = std::clamp(result.DocumentHeight - top, 1, std::max(1, maxHeight));
    result.Picture = std::make_unique<TBitmap>(width * scale, height * scale);
    TBitmap& picture = *result.Picture;
    picture.SetDevicePixelRatio(scale);

    // The window's own position and control windows are left as they were: the picture is
    // a second view of the same page.
    const int savedTop = doc.YOffset;
    doc.YOffset = top;
    doc.ControlPictures = true;
    viewer_doc::Draw(doc, picture.Canvas(), TRect{0, 0, width, height}, 0, width, height,
                     std::max(width, result.DocumentWidth), result.DocumentHeight);
    doc.ControlPictures = false;
    doc.YOffset = savedTop;
    return result;
}

} // namespace qv
