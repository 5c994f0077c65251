/*
 * Wraps a QRegion behind a pimpl so that callers work with TRect and TPoint only. The constructors
 * and factories leave the region empty for an empty rectangle or fewer than three points. Every
 * set operation and Translated builds a new TRegion and leaves this one unchanged.
 */
#include "platform/Region.h"

#include "platform/QtBridge.h"

#include <QPolygon>
#include <QRegion>

namespace qv {

TRegion::TRegion() : impl_(std::make_unique<TImpl>()) {}
TRegion::TRegion(const TRect& rect) : TRegion() {
    if (!rect.IsEmpty())
        impl_->Region = QRegion(ToQRect(rect));
}
TRegion TRegion::Ellipse(const TRect& bounds) {
    TRegion r;
    if (!bounds.IsEmpty())
        r.impl_->Region = QRegion(ToQRect(bounds), QRegion::Ellipse);
    return r;
}
TRegion TRegion::Polygon(const std::vector<TPoint>& points) {
    TRegion r;
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& p : points)
        polygon.append(QPoint(p.X, p.Y));
    // Two points or fewer enclose no area, so the region stays empty.
    if (polygon.size() >= 3)
        r.impl_->Region = QRegion(polygon, Qt::OddEvenFill);
    return r;
}
TRegion::~TRegion() = default;
// Copies duplicate the whole impl, so two regions never share one TImpl.
TRegion::TRegion(const TRegion& other) : impl_(std::make_unique<TImpl>(*other.impl_)) {}
TRegion& TRegion::operator=(const TRegion& other) {
    *impl_ = *other.impl_;
    return *this;
}
// The moved-from region keeps a fresh impl holding an empty region, so it stays usable.
TRegion::TRegion(TRegion&& other) noexcept : impl_(std::make_unique<TImpl>()) {
    impl_->Region.swap(other.impl_->Region);
}
// Swapping hands the old contents of this region to `other` instead of freeing them.
TRegion& TRegion::operator=(TRegion&& other) noexcept {
    impl_->Region.swap(other.impl_->Region);
    return *this;
}

bool TRegion::IsEmpty() const {
    return impl_->Region.isEmpty();
}
bool TRegion::Contains(TPoint point) const {
    return impl_->Region.contains(QPoint(point.X, point.Y));
}
bool TRegion::Intersects(const TRect& rect) const {
    // An empty rectangle never intersects, whatever the region holds.
    return !rect.IsEmpty() && impl_->Region.intersects(ToQRect(rect));
}
TRect TRegion::BoundingBox() const {
    // An empty region reports a default TRect rather than converting Qt's bounding rectangle.
    return impl_->Region.isEmpty() ? TRect{} : FromQRect(impl_->Region.boundingRect());
}
std::vector<TRect> TRegion::Rects() const {
    std::vector<TRect> out;
    // Iterating a QRegion yields the rectangles it is made of.
    for (const QRect& r : impl_->Region)
        out.push_back(FromQRect(r));
    return out;
}

TRegion TRegion::United(const TRegion& other) const {
    TRegion r;
    r.impl_->Region = impl_->Region.united(other.impl_->Region);
    return r;
}
TRegion TRegion::Intersected(const TRegion& other) const {
    TRegion r;
    r.impl_->Region = impl_->Region.intersected(other.impl_->Region);
    return r;
}
TRegion TRegion::Subtracted(const TRegion& other) const {
    TRegion r;
    r.impl_->Region = impl_->Region.subtracted(other.impl_->Region);
    return r;
}
TRegion TRegion::Translated(int dx, int dy) const {
    TRegion r;
    r.impl_->Region = impl_->Region.translated(dx, dy);
    return r;
}
bool TRegion::operator==(const TRegion& other) const {
    return impl_->Region == other.impl_->Region;
}

} // namespace qv
