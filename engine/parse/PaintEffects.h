#pragma once
// What a box paints with besides its colours, pictures and borders: how much of it shows
// through ("opacity") and how round its corners are ("border-radius").

#include <string_view>

namespace qv {

class TProperties;

struct TPaintEffects {
    double Opacity = 1.0; // 0 to 1
    // One radius for every corner: a length in pixels, or a share of the box when Percent.
    double Radius = 0;
    bool Percent = false;

    bool Any() const { return Opacity < 1.0 || Radius > 0; }
    // The corner radius of a box of this size; never more than half its smaller side.
    int RadiusFor(int width, int height) const;
};

// An "opacity" value: a number or a percentage, held within 0 and 1; anything else is 1.
double ReadOpacity(std::string_view text);

// The element's effects; `em` and `ex` for lengths in those units.
TPaintEffects PaintEffectsOf(const TProperties& props, int em, int ex);

} // namespace qv
