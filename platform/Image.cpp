/*
 * Shows a TPicture it owns. Every picture change, and the Transparent and AutoSize setters, run
 * PictureChanged: it passes the transparency to the current graphic, sizes the control to the
 * picture when AutoSize is on, and repaints. Painting draws the graphic into the rectangle
 * DestRect computes.
 */
#include "platform/Image.h"

#include "platform/CanvasImpl.h"
#include "platform/Picture.h"

namespace qv {

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    picture_->OnChange = [this](TPicture*) { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
    picture_->OnChange = nullptr;
}

void TImage::PictureChanged() {
    if (TGraphic* graphic = picture_->Graphic()) {
        graphic->SetTransparent(transparent_);
    }
    if (autoSize_ && !picture_->Empty()) {
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    }
    Invalidate();
}

void TImage::SetStretch(bool value) {
    stretch_ = value;
    Invalidate();
}

void TImage::SetCenter(bool value) {
    center_ = value;
    Invalidate();
}

void TImage::SetProportional(bool value) {
    proportional_ = value;
    Invalidate();
}

void TImage::SetTransparent(bool value) {
    transparent_ = value;
    PictureChanged();
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    PictureChanged();
}

TRect TImage::DestRect() const {
    int w = picture_->Width();
    int h = picture_->Height();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    if (w <= 0 || h <= 0) {
        return {};
    }
    // Stretch always fills the client area; Proportional alone scales only pictures that overflow
    // it, so a small picture keeps its size.
    if (stretch_ || (proportional_ && (w > cw || h > ch))) {
        if (proportional_) {
            // Fit inside, keeping the shape of the picture.
            if (static_cast<long long>(cw) * h < static_cast<long long>(ch) * w) {
                h = static_cast<int>(static_cast<long long>(h) * cw / w);
                w = cw;
            } else {
                w = static_cast<int>(static_cast<long long>(w) * ch / h);
                h = ch;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0;
    int y = 0;
    if (center_) {
        // The offsets go negative when the picture is larger than the client, so its middle shows.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return {x, y, x + w, y + h};
}

void TImage::PaintHandle(QPainter& painter) {
    if (TGraphic* graphic = picture_->Graphic(); graphic != nullptr && !graphic->Empty()) {
        auto canvas = MakePainterCanvas(&painter);
        graphic->Draw(*canvas, DestRect());
    }
    TGraphicControl::PaintHandle(painter);
}

} // namespace qv
