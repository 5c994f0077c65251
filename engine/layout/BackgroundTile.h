#pragma once
// Background pictures: placed by a background-position record against a box and repeated
// on the axes it asks for, painted only inside an area.

#include "engine/parse/Properties.h"
#include "platform/Geometry.h"

namespace qv {

class TBitmap;
class TCanvas;

// The offset of a picture of size `image` inside a length `box` on one axis.
int BackgroundOffset(const TBackgroundPos& pos, int box, int image);

// Tiles `image` over `area` (window coordinates), its origin placed against `box`.
void TileBackground(TCanvas& canvas, TBitmap& image, const TBackground& pos, const TRect& area,
                    const TRect& box);

} // namespace qv
