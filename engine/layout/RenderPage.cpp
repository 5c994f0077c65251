/*
 * Renders a whole document into one bitmap. It lays the document out once at the requested width,
 * sizes a scaled bitmap to the laid-out height up to a limit, and paints from the document's top
 * with the same window paint routine the screen uses.
 */
#include "engine/layout/RenderPage.h"

#include "engine/layout/SectionList.h"
#include "engine/layout/WindowPaint.h"
#include "platform/Bitmap.h"

#include <algorithm>

namespace qv {

TRenderResult RenderDocument(TSectionList& doc, int width, int scale, int maxHeight) {
    TRenderResult result;
    width = std::max(1, width);
    scale = std::clamp(scale, 1, 4);
    // Percentage heights resolve against a window of a usual height.
    constexpr int WindowHeight = 600;
    int maxWidth = 0;
    result.DocumentHeight = doc.DoLayout(nullptr, 0, width, WindowHeight, maxWidth);
    result.DocumentWidth = maxWidth;
    // A document 0 high still gets a picture 1 pixel tall. One 30000 high stops at 20000 with the
    // default limit, while DocumentHeight keeps 30000.
    const int height = std::clamp(result.DocumentHeight, 1, std::max(1, maxHeight));
    // The bitmap is allocated in device pixels, so width 800 at scale 2 gives 1600.
    result.Picture = std::make_unique<TBitmap>(width * scale, height * scale);
    TBitmap& picture = *result.Picture;
    picture.SetDevicePixelRatio(scale);
    // With YOffset 0, window y equals document y, so painting starts at the top.
    doc.YOffset = 0;
    PaintDocumentWindow(picture.Canvas(), doc, TRect{0, 0, width, height}, 0, width, height,
                        maxWidth, result.DocumentHeight);
    return result;
}

} // namespace qv
