#pragma once
// Vector pictures (SVG) turned into bitmaps for pages: logos and diagrams that documentation
// generators write as <img src=x.svg> or as CSS backgrounds.

#include "platform/Bitmap.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

// Whether the bytes look like an SVG document (an XML prolog, comment or doctype may come
// before the <svg> element).
bool LooksLikeSvg(std::string_view bytes);

// The picture drawn at its own size: the width and height it declares, else its view box,
// else 300 x 150 as browsers take. Huge declared sizes are scaled down (aspect kept) to at
// most MaxSvgSide pixels a side and MaxSvgPixels in all. Null, with a message in `error`,
// when the bytes are no valid SVG.
std::unique_ptr<TBitmap> DecodeSvg(std::string_view bytes, std::string& error);

inline constexpr int MaxSvgSide = 4096;
inline constexpr long long MaxSvgPixels = 4'000'000;

} // namespace qv
