/*
 * AddArea turns one AREA tag's SHAPE, COORDS, HREF, NOHREF, TARGET and title into an entry and
 * drops entries with too few coordinates. GetURL walks the entries in the order they were added
 * and asks each region's Contains whether it holds the point. Coordinates are bounded both in
 * count and in size, so Contains can do its arithmetic in 64-bit integers.
 */
#include "engine/parse/MapItem.h"

#include "engine/parse/Attributes.h"
#include "engine/parse/UrlHelpers.h"

#include <cstdint>
#include <cstdlib>

namespace qv {
namespace {

// A piece of COORDS as an integer; anything that is not one reads as 0.
int CoordValue(std::string_view piece) {
    // Only an optional sign followed by digits is a number: "10px", "-" and "" read as 0. Digit
    // strings too long for strtoll saturate there and are clamped to ±1,000,000 like every other
    // value.
    std::size_t i = 0;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        ++i;
    }
    if (i == piece.size()) {
        return 0;
    }
    for (std::size_t k = i; k < piece.size(); ++k) {
        if (piece[k] < '0' || piece[k] > '9') {
            return 0;
        }
    }
    const long long v = std::strtoll(std::string(piece).c_str(), nullptr, 10);
    return static_cast<int>(v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v);
}

} // namespace

bool TMapRegion::Contains(int x, int y) const {
    const auto& c = Coords;
    switch (Shape) {
    case TShape::Rect:
        // Both edges are inclusive: the rectangle "0,0,9,9" holds 10 × 10 pixels.
        return x >= c[0] && x <= c[2] && y >= c[1] && y <= c[3];
    case TShape::Circle: {
        const std::int64_t dx = x - c[0];
        const std::int64_t dy = y - c[1];
        // Pixel centres within radius + 1/2 of the centre pixel's centre.
        const std::int64_t r2 = 4 * std::int64_t{c[2]} * c[2] + 4 * c[2] + 1;
        return 4 * (dx * dx + dy * dy) <= r2;
    }
    case TShape::Poly: {
        // Non-zero winding at the pixel centre, in doubled coordinates to stay integral.
        const std::int64_t px = 2 * std::int64_t{x} + 1;
        const std::int64_t py = 2 * std::int64_t{y} + 1;
        const std::size_t n = c.size() / 2;
        int winding = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t x1 = 2 * std::int64_t{c[2 * i]};
            const std::int64_t y1 = 2 * std::int64_t{c[2 * i + 1]};
            // The modulo joins the last vertex back to the first, which closes the polygon.
            const std::int64_t x2 = 2 * std::int64_t{c[(2 * i + 2) % (2 * n)]};
            const std::int64_t y2 = 2 * std::int64_t{c[(2 * i + 3) % (2 * n)]};
            // The cross product is positive when the centre lies left of the edge. An upward edge
            // with the centre on its left adds one, and a downward edge with it on its right takes
            // one away.
            const std::int64_t cross = (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
            if (y1 <= py) {
                if (y2 > py && cross > 0) {
                    ++winding;
                }
            } else if (y2 <= py && cross < 0) {
                --winding;
            }
        }
        return winding != 0;
    }
    }
    return false;
}

void TMapItem::AddArea(const TAttributeList& attributes) {
    if (Areas.size() >= MaxAreas) {
        return;
    }
    TArea area;
    const TAttribute* shape = attributes.Find(TSymbol::Shape);
    // Only the first four letters count, lower-cased: "circle" and "circ" both give a circle, and
    // "polygon" and "poly" both give a polygon. A missing or other SHAPE gives a rectangle.
    const std::string kind =
        shape != nullptr ? LowerAscii(shape->Value.substr(0, 4)) : std::string();
    area.Region.Shape = kind == "circ"   ? TMapRegion::TShape::Circle
                        : kind == "poly" ? TMapRegion::TShape::Poly
                                         : TMapRegion::TShape::Rect;
    if (const TAttribute* coords = attributes.Find(TSymbol::Coords)) {
        const std::string& s = coords->Value;
        std::size_t i = 0;
        // Commas and spaces both separate values and empty pieces are skipped, so "10, 20,,30 40"
        // gives 10, 20, 30, 40. Reading stops at MaxCoords values.
        while (i < s.size() && area.Region.Coords.size() < MaxCoords) {
            while (i < s.size() && (s[i] == ',' || s[i] == ' ')) {
                ++i;
            }
            const std::size_t b = i;
            while (i < s.size() && s[i] != ',' && s[i] != ' ') {
                ++i;
            }
            if (i > b) {
                area.Region.Coords.push_back(CoordValue(std::string_view(s).substr(b, i - b)));
            }
        }
    }
    // A polygon needs at least three points. An odd trailing value is dropped so that the points
    // pair up.
    const std::size_t need = area.Region.Shape == TMapRegion::TShape::Rect     ? 4
                             : area.Region.Shape == TMapRegion::TShape::Circle ? 3
                                                                               : 6;
    if (area.Region.Coords.size() < need) {
        return;
    }
    if (area.Region.Shape == TMapRegion::TShape::Poly && area.Region.Coords.size() % 2 != 0) {
        area.Region.Coords.pop_back();
    }
    if (const TAttribute* href = attributes.Find(TSymbol::Href)) {
        area.Href = href->Value;
    }
    // NOHREF wins over HREF. The area is still kept, so it hides any later area that overlaps it.
    if (attributes.Find(TSymbol::NoHref) != nullptr) {
        area.Href.clear();
    }
    if (const TAttribute* target = attributes.Find(TSymbol::Target)) {
        area.Target = target->Value;
    }
    area.Title = attributes.GetTitle();
    Areas.push_back(std::move(area));
}

std::optional<TMapHit> TMapItem::GetURL(int x, int y) const {
    for (const TArea& a : Areas) {
        if (a.Region.Contains(x, y)) {
            // The first area hit decides the result: when that area has no link, the result is
            // none even if a later area holds the point too.
            if (a.Href.empty()) {
                return std::nullopt;
            }
            TMapHit hit;
            hit.Target.Url = a.Href;
            hit.Target.TargetName = a.Target;
            hit.Title = a.Title;
            return hit;
        }
    }
    return std::nullopt;
}

} // namespace qv
