#pragma once
// The drop shadow of a popup window: two strips, one along the right edge and one along
// the bottom edge, that let 60 % of the brightness behind them through and fade out over
// three pixels towards their outer edges and towards the corners where they begin.

#include "platform/Geometry.h"

namespace qv {

class TBitmap;

enum class TShadowStrip { Right, Bottom };

// How much of the brightness behind a strip pixel shows through, in percent (60 to 100).
// Column and row count from the strip's top-left pixel.
int ShadowBrightness(TShadowStrip strip, int column, int row, int width, int height);

// Where the strips of a window of width w and height h with a shadow of `shadow` pixels
// lie, in window coordinates: the right strip from (w, shadow) to (w + shadow, h), the
// bottom strip from (shadow, h) to (shadow + w, h + shadow).
TRect ShadowStripRect(TShadowStrip strip, int w, int h, int shadow);

// Darkens a copy of the screen's pixels behind a strip, colour channel by channel.
void DarkenShadowStrip(TBitmap& pixels, TShadowStrip strip);
// Fills a strip with black whose opacity darkens what a compositor blends it over by the
// same amounts.
void FillShadowAlpha(TBitmap& pixels, TShadowStrip strip);

} // namespace qv
