#pragma once
// A button drawn from a strip of four state pictures side by side: normal, hot (pointer
// over it), pressed and disabled. Window templates use it for skinned tool bars; the main
// window binds its click to the command named by the button's name.

#include "platform/Control.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv {

class TBitmap;

class TQVPictureButton : public TGraphicControl {
public:
    enum TState { bsNormal, bsHot, bsPressed, bsDisabled };

    explicit TQVPictureButton(TComponent* owner);
    ~TQVPictureButton() override;

    // The state strip; assigning copies it and sizes the button to one state.
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(const TBitmap* value);
    // Draws the state picture without its transparent colour (the bottom-left pixel's).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    bool Hot() const { return hot_; }
    bool Pressed() const { return pressed_; }
    TState State() const;
    // The state's quarter of the strip, drawn at the top-left corner.
    TRect StateRect() const;

    void SetBounds(int left, int top, int width, int height) override;
    void SetEnabled(bool value) override;
    void Loaded() override;

    // Holders of a reference to the button hear of its destruction, so they can drop it.
    void AddFreeListener(const void* key, std::function<void(TQVPictureButton*)> listener);
    void RemoveFreeListener(const void* key);

protected:
    bool MouseMakesClick() const override { return false; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Paint() override;

private:
    void ApplyStripSize();
    void SetHot(bool value);

    std::unique_ptr<TBitmap> bitmap_;
    bool transparent_ = true;
    bool hot_ = false;
    bool pressed_ = false;
    bool mouseHeld_ = false;
    std::vector<std::pair<const void*, std::function<void(TQVPictureButton*)>>> freeListeners_;
};

} // namespace qv
