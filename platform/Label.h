#pragma once
// A text label drawn by itself. With AutoSize it takes the size of its text (keeping its
// width and growing in height when WordWrap is on); "&" marks an accelerator character
// unless ShowAccelChar is off.

#include "platform/Control.h"

namespace qv {

enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    void SetCaption(const std::string& value) override;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);

    // Resizes the label to its text now (AutoSize does this after every change).
    void AdjustBounds();

protected:
    void PaintHandle(QPainter& painter) override;
    void FontChanged() override;

private:
    int TextFlags() const;

    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
    TTextLayout layout_ = tlTop;
    bool showAccelChar_ = true;
};

} // namespace qv
