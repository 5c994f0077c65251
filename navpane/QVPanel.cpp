/*
 * Tiles a picture over a panel's client area inside its bevels; the panel starts with no caption
 * and no bevels. TilePositions derives the tile corners from TileArea, and Paint draws them
 * clipped to that area. The picture's change handler repaints the panel, so assigning a picture or
 * editing it in place both show at once.
 */
#include "navpane/QVPanel.h"

#include "platform/Canvas.h"
#include "platform/Graphic.h"
#include "platform/Picture.h"

namespace qv {

TQVPanel::TQVPanel(TComponent* owner)
    : TPanel(owner), background_(std::make_unique<TPicture>()) {
    SetCaption("");
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    background_->OnChange = [this](TPicture*) { Invalidate(); };
}

TQVPanel::~TQVPanel() = default;

void TQVPanel::SetBackground(const TPicture* value) {
    background_->Assign(value);
}

// Only bevels are subtracted. For example, an outer bevel with BevelWidth 2 and no inner bevel
// gives {2,2,cw-2,ch-2}.
TRect TQVPanel::TileArea() const {
    // The picture stays inside the bevels, not the border.
    int b = BevelOuter() != bvNone ? BevelWidth() : 0;
    if (BevelInner() != bvNone) {
        b += BevelWidth();
    }
    return {b, b, ClientWidth() - b, ClientHeight() - b};
}

std::vector<TPoint> TQVPanel::TilePositions() const {
    std::vector<TPoint> positions;
    const int w = background_->Width();
    const int h = background_->Height();
    if (background_->Graphic() == nullptr || w <= 0 || h <= 0) {
        return positions;
    }
    const TRect area = TileArea();
    if (area.IsEmpty()) {
        return positions;
    }
    // One extra tile is added each way to cover a partial remainder. An area 100 wide with a
    // 30-wide picture places tiles at 0, 30, 60 and 90, and the clip cuts the last one. On an
    // exact fit, the extra tile lies wholly outside the area and is clipped away.
    const int across = area.Width() / w;
    const int down = area.Height() / h;
    positions.reserve(static_cast<std::size_t>(across + 1) * static_cast<std::size_t>(down + 1));
    for (int j = 0; j <= down; ++j) {
        for (int i = 0; i <= across; ++i) {
            positions.push_back({area.Left + i * w, area.Top + j * h});
        }
    }
    return positions;
}

void TQVPanel::Paint() {
    const std::vector<TPoint> positions = TilePositions();
    if (positions.empty()) {
        return;
    }
    TCanvas& canvas = *Canvas();
    // Saving and restoring the state keeps the tile clip from affecting later painting on this
    // canvas.
    const int saved = canvas.SaveState();
    canvas.IntersectClipRect(TileArea());
    for (const TPoint& p : positions) {
        canvas.Draw(p.X, p.Y, *background_->Graphic());
    }
    canvas.RestoreState(saved);
}

} // namespace qv
