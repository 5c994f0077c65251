#pragma once
// A panel that tiles a background picture inside its bevels, for skinned windows.

#include "platform/Panel.h"

#include <memory>

namespace qv {

class TPicture;

class TQVPanel : public TPanel {
public:
    explicit TQVPanel(TComponent* owner);
    ~TQVPanel() override;

    // The background; assigning copies the picture.
    TPicture* Background() const { return background_.get(); }
    void SetBackground(const TPicture* value);
    // The top-left corners of the copies of the background, in client coordinates, and
    // the rectangle they are clipped to.
    std::vector<TPoint> TilePositions() const;
    TRect TileArea() const;

protected:
    void Paint() override;

private:
    std::unique_ptr<TPicture> background_;
};

} // namespace qv
