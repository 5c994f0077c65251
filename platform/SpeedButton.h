#pragma once
// A speed button: a button drawn by itself with an optional glyph and caption. Flat
// buttons show their edge only while the mouse is over them. Buttons with the same
// GroupIndex (not 0) on one parent work like radio buttons: the clicked one stays down.

#include "platform/Control.h"

#include <memory>

namespace qv {

class TBitmap;

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    // The picture; with NumGlyphs 2 or more it holds that many images side by side
    // (up, disabled, ...), of which the first shows normally and the second disabled.
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(const TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    // Pixels between glyph and caption.
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    void Click() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void PaintHandle(QPainter& painter) override;

private:
    bool flat_ = false;
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    int spacing_ = 4;
    bool pressed_ = false;
    bool hot_ = false;
};

} // namespace qv
