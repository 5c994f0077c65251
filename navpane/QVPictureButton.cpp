/*
 * Draws a button from one bitmap strip holding four equal pictures, and picks the quarter whose
 * position equals the value of the current state. The control's size follows the strip: a quarter
 * of its width by its full height. This is reapplied on every SetBounds outside template loading,
 * on each bitmap change, and after Loaded. Mouse down and up track a press and fire Click only
 * when it is released over the button. Destruction calls every registered free listener once.
 */
#include "navpane/QVPictureButton.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qv {

TQVPictureButton::TQVPictureButton(TComponent* owner)
    : TGraphicControl(owner), bitmap_(std::make_unique<TBitmap>()) {
    SetColor(clBtnFace);
    // A strip loaded from a template arrives through the bitmap itself.
    bitmap_->OnChange = [this](TGraphic*) {
        ApplyStripSize();
        Invalidate();
    };
    ApplyStripSize();
}

// The list is moved out before iterating, so a listener that calls RemoveFreeListener changes the
// emptied member and not the list being walked.
TQVPictureButton::~TQVPictureButton() {
    // Listeners may remove themselves while being told.
    const auto listeners = std::move(freeListeners_);
    for (const auto& [key, listener] : listeners) {
        if (listener) {
            listener(this);
        }
    }
}

// Each key holds at most one listener; adding again under the same key replaces the earlier one.
void TQVPictureButton::AddFreeListener(const void* key,
                                       std::function<void(TQVPictureButton*)> listener) {
    RemoveFreeListener(key);
    freeListeners_.emplace_back(key, std::move(listener));
}

void TQVPictureButton::RemoveFreeListener(const void* key) {
    std::erase_if(freeListeners_, [key](const auto& entry) { return entry.first == key; });
}

void TQVPictureButton::SetBitmap(const TBitmap* value) {
    if (value != nullptr) {
        bitmap_->Assign(*value);
    } else {
        bitmap_->Clear();
    }
    ApplyStripSize();
    Invalidate();
}

void TQVPictureButton::SetTransparent(bool value) {
    if (value != transparent_) {
        transparent_ = value;
        Invalidate();
    }
}

// Disabled wins over pressed, and pressed wins over hot.
TQVPictureButton::TState TQVPictureButton::State() const {
    if (!Enabled()) {
        return bsDisabled;
    }
    if (pressed_) {
        return bsPressed;
    }
    return hot_ ? bsHot : bsNormal;
}

// For example, a 128-wide strip in state value 2 yields x 64 to 96. A remainder of the width
// divided by 4 is never shown.
TRect TQVPictureButton::StateRect() const {
    const int quarter = bitmap_->Width() / 4;
    const int x = static_cast<int>(State()) * quarter;
    return {x, 0, x + quarter, bitmap_->Height()};
}

// For example, a 128×32 strip makes the button 32×32. A strip 3 pixels wide or less, or zero high,
// falls back to 32.
void TQVPictureButton::SetBounds(int left, int top, int width, int height) {
    // The strip decides the size, except while a template is still being read.
    if (!Loading() && bitmap_ != nullptr) {
        width = bitmap_->Width() <= 3 ? 32 : bitmap_->Width() / 4;
        height = bitmap_->Height() == 0 ? 32 : bitmap_->Height();
    }
    TGraphicControl::SetBounds(left, top, width, height);
}

void TQVPictureButton::ApplyStripSize() {
    SetBounds(Left(), Top(), Width(), Height());
}

void TQVPictureButton::Loaded() {
    TGraphicControl::Loaded();
    ApplyStripSize();
}

void TQVPictureButton::SetEnabled(bool value) {
    TGraphicControl::SetEnabled(value);
    Invalidate();
}

void TQVPictureButton::SetHot(bool value) {
    if (value != hot_) {
        hot_ = value;
        Invalidate();
    }
}

void TQVPictureButton::MouseEnter() {
    TGraphicControl::MouseEnter();
    if (Enabled()) {
        SetHot(true);
    }
}

// While the press is held, the button stays hot after the pointer leaves; MouseUp settles it.
void TQVPictureButton::MouseLeave() {
    TGraphicControl::MouseLeave();
    if (!mouseHeld_) {
        SetHot(false);
    }
}

// mouseHeld_ records that the press began here, so a release from a press begun elsewhere is
// ignored.
void TQVPictureButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) {
        return;
    }
    mouseHeld_ = true;
    pressed_ = true;
    hot_ = true;
    Invalidate();
}

void TQVPictureButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !mouseHeld_) {
        return;
    }
    mouseHeld_ = false;
    pressed_ = false;
    // A release outside the client area cancels the press without a Click.
    const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
    hot_ = inside;
    Invalidate();
    if (inside) {
        Click();
    }
}

// An empty strip shows a black outline in place of a picture. The state's quarter is copied into
// its own bitmap so transparency is worked out from that quarter alone.
void TQVPictureButton::Paint() {
    TCanvas& canvas = *Canvas();
    if (bitmap_->Empty()) {
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Pen.Color = clBlack;
        canvas.Rectangle(0, 0, Width(), Height());
        return;
    }
    const TRect part = StateRect();
    if (part.IsEmpty()) {
        return;
    }
    TBitmap state(part.Width(), part.Height());
    state.Canvas().CopyRect({0, 0, part.Width(), part.Height()}, bitmap_->Canvas(), part);
    state.SetTransparent(transparent_);
    // The state picture's own bottom-left pixel marks what is not drawn.
    state.SetTransparentMode(TTransparentMode::tmAuto);
    canvas.Draw(0, 0, state);
}

} // namespace qv
