/*
 * Reads an element's opacity and corner radius from its property record into a TPaintEffects.
 * RadiusFor then turns the stored radius into pixels for one box size.
 */
#include "engine/parse/PaintEffects.h"

#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"

#include <algorithm>
#include <cmath>

namespace qv {

int TPaintEffects::RadiusFor(int width, int height) const {
    // Half the smaller side caps the result, and negative sizes give a cap of 0. A 200 by 100 box
    // at 10% gets 10 pixels, while 80px on a 100 by 40 box is cut to 20.
    const int half = std::max(0, std::min(width, height) / 2);
    const double r = Percent ? Radius * std::min(width, height) / 100.0 : Radius;
    return std::clamp(static_cast<int>(std::lround(r)), 0, half);
}

double ReadOpacity(std::string_view text) {
    double n = 0;
    std::string_view unit;
    if (!SplitNumberUnit(text, n, unit) || !std::isfinite(n)) {
        return 1.0;
    }
    // "50%" gives 0.5. A unit such as "em" falls back to fully opaque, as unreadable or infinite
    // text does.
    if (unit == "%") {
        n /= 100;
    } else if (!unit.empty()) {
        return 1.0;
    }
    return std::clamp(n, 0.0, 1.0);
}

TPaintEffects PaintEffectsOf(const TProperties& props, int em, int ex) {
    TPaintEffects e;
    const TPropValue& opacity = props[TPropIndex::Opacity];
    if (opacity.IsText()) {
        e.Opacity = ReadOpacity(opacity.Text());
    }
    const TPropValue& radius = props[TPropIndex::BorderRadius];
    if (radius.IsText()) {
        // Corners given one by one ("4px 4px 0 0") or elliptically ("10px / 5px") take the
        // first radius for all four: round corners, if not always the right ones.
        std::string_view first = radius.Text();
        first = first.substr(0, first.find_first_of(" /"));
        double n = 0;
        std::string_view unit;
        // A zero, negative or unreadable radius leaves Radius at 0, so Any ignores it.
        if (SplitNumberUnit(first, n, unit) && std::isfinite(n) && n > 0) {
            if (unit == "%") {
                e.Radius = std::min(n, 50.0);
                e.Percent = true;
            } else {
                e.Radius = std::max(0, LengthConv(first, false, 0, 0, em, ex));
            }
        }
    }
    return e;
}

} // namespace qv
