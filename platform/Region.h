#pragma once
// An area of pixels made of rectangles: clipping and window shapes.

#include "platform/Geometry.h"

#include <memory>
#include <vector>

namespace qv {

class TRegion {
public:
    TRegion();
    explicit TRegion(const TRect& rect);
    // An ellipse inside the rectangle.
    static TRegion Ellipse(const TRect& bounds);
    // The inside of a polygon (alternate filling).
    static TRegion Polygon(const std::vector<TPoint>& points);
    ~TRegion();
    TRegion(const TRegion& other);
    TRegion& operator=(const TRegion& other);
    TRegion(TRegion&& other) noexcept;
    TRegion& operator=(TRegion&& other) noexcept;

    bool IsEmpty() const;
    bool Contains(TPoint point) const;
    bool Intersects(const TRect& rect) const;
    TRect BoundingBox() const;
    std::vector<TRect> Rects() const;

    TRegion United(const TRegion& other) const;
    TRegion Intersected(const TRegion& other) const;
    TRegion Subtracted(const TRegion& other) const;
    TRegion Translated(int dx, int dy) const;

    bool operator==(const TRegion& other) const;

    struct TImpl;
    TImpl& Impl() const { return *impl_; }

private:
    std::unique_ptr<TImpl> impl_;
};

} // namespace qv
