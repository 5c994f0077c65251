#pragma once
// An image map: the areas of one MAP element, each a shape with its link.

#include "engine/parse/UrlTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class TAttributeList;

// The region an area covers, in image pixels. Rectangles include their right and bottom
// pixel; circles are the ellipse within centre ± radius; polygons fill by winding.
struct TMapRegion {
    enum class TShape { Rect, Circle, Poly };
    TShape Shape = TShape::Rect;
    std::vector<int> Coords;
    bool Contains(int x, int y) const;
};

struct TMapHit {
    TUrlTarget Target;
    std::string Title;
};

class TMapItem {
public:
    static constexpr std::size_t MaxAreas = 1000;
    static constexpr std::size_t MaxCoords = 301;

    std::string MapName;

    // Adds the area described by an AREA tag; areas with too few coordinates are dropped.
    void AddArea(const TAttributeList& attributes);
    // The link of the first area, in source order, that holds the point; none when that
    // area has no HREF or nothing is hit.
    std::optional<TMapHit> GetURL(int x, int y) const;
    std::size_t AreaCount() const { return Areas.size(); }

private:
    struct TArea {
        std::string Href;
        TMapRegion Region;
        std::string Target;
        std::string Title;
    };
    std::vector<TArea> Areas;
};

} // namespace qv
