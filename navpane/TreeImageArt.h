#pragma once
// The pictures of the contents tree, drawn by code so they stay sharp at any screen
// scale: every image exists at 16 x 16 and at 32 x 32, from the same drawing.

#include "platform/Colors.h"

namespace qv {

class TBitmap;
class TImageList;

// Magenta marks the pixels the tree does not draw.
inline constexpr TColor kTreeImageMask = 0xFF00FF;

// Image `index` (see TreeImages.h) at `scale` times 16 pixels square, on magenta.
void PaintTreeImage(TBitmap& bitmap, int index, int scale);
// Fills a 16 x 16 image list with the 43 images, each with its double-size version.
void AddTreeImages(TImageList& list);

} // namespace qv
