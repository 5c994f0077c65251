#pragma once
// A picture control: shows its Picture at the top-left corner, centred, or stretched over
// the whole control (optionally keeping its proportions).

#include "platform/Control.h"

#include <memory>

namespace qv {

class TPicture;

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    // Transparent pictures leave their transparent colour (the bottom-left pixel) unpainted.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    // Where the picture is drawn, in client coordinates.
    TRect DestRect() const;

protected:
    void PaintHandle(QPainter& painter) override;

private:
    void PictureChanged();

    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

} // namespace qv
