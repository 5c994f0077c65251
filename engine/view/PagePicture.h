#pragma once
// A picture of the whole page a viewer control shows: its document, background picture and
// form controls painted by the same calls that paint its window, from `top` down, as a
// window that tall would show them. For the author's tool and for screenshot tests.

#include "engine/layout/RenderPage.h"

namespace qv {

class THTMLViewer;

// The viewer's page as laid out at its current width, `scale` device pixels per page pixel,
// at most `maxHeight` page pixels high.
TRenderResult PaintPagePicture(THTMLViewer& viewer, int scale = 1, int maxHeight = 20000,
                               int top = 0);

} // namespace qv
