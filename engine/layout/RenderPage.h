#pragma once
// A whole document as one picture: laid out at a width and painted from its top, as a
// window that tall would show it. For the author's tool and for screenshot tests.

#include <memory>

namespace qv {

class TBitmap;
class TSectionList;

struct TRenderResult {
    std::unique_ptr<TBitmap> Picture;
    int DocumentHeight = 0; // as laid out; the picture stops at the height limit
    int DocumentWidth = 0;  // the widest extent (horizontal scroll range)
};

// Lays `doc` out at `width` and paints it into a picture `width` wide and as tall as the
// document (at most `maxHeight`), with `scale` device pixels per document pixel.
TRenderResult RenderDocument(TSectionList& doc, int width, int scale = 1, int maxHeight = 20000);

} // namespace qv
