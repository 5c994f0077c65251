#pragma once
// A borderless window that floats over the program's other windows, with room for a drop
// shadow along its right and bottom edges. Where the desktop composites, the window is
// see-through wherever nothing is painted, so a shadow drawn in alpha darkens what lies
// behind; elsewhere the shadow is a darkened copy of the screen and the window is cut to
// leave out the corners the shadow does not cover.

#include "platform/Form.h"

#include <memory>

namespace qv {

class TBitmap;
class TPopupClickWatch;

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent* owner);
    ~TPopupForm() override;

    // See-through pixels where nothing is painted. Takes effect only before the window is
    // first shown.
    void SetTranslucent(bool value);
    bool Translucent() const { return translucent_; }

    // The two shadow pictures and their places in the window (client coordinates). The
    // window then takes only the pixels of its content rectangle (0, 0, contentWidth,
    // contentHeight) and of the two strips; everything else of it lets the screen show.
    void SetShadow(std::unique_ptr<TBitmap> right, const TRect& rightRect,
                   std::unique_ptr<TBitmap> bottom, const TRect& bottomRect, int contentWidth,
                   int contentHeight);
    const TBitmap* RightShadow() const { return right_.get(); }
    const TBitmap* BottomShadow() const { return bottom_.get(); }

    // A mouse button went down in another window of this program while this one shows.
    TNotifyEvent OnClickElsewhere;

protected:
    void PaintHandle(QPainter& painter) override;

private:
    friend class TPopupClickWatch;
    void ClickedElsewhere();

    bool translucent_ = false;
    std::unique_ptr<TBitmap> right_;
    std::unique_ptr<TBitmap> bottom_;
    TRect rightRect_;
    TRect bottomRect_;
    std::unique_ptr<TPopupClickWatch> watch_;
};

} // namespace qv
