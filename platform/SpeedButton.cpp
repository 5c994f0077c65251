/*
 * Draws a self-painted button whose look depends on three flags: pressed_ while the left button is
 * held, hot_ while the mouse is over it, and down_ for the latched group state. Mouse handlers
 * update these flags and call Invalidate, and PaintHandle then draws the edge, one glyph cell cut
 * from the glyph strip, and the caption, centred together. SetDown and Click keep buttons that
 * share a nonzero GroupIndex on one parent mutually exclusive by scanning the parent's controls.
 */
#include "platform/SpeedButton.h"

#include "platform/Bitmap.h"
#include "platform/CanvasImpl.h"
#include "platform/qt/Frame3D.h"

#include <QFontMetrics>
#include <QWidget>

namespace qv {

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
    // Any change to the glyph bitmap, including the Assign in SetGlyph, repaints the button.
    glyph_->OnChange = [this](TGraphic*) { Invalidate(); };
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool value) {
    flat_ = value;
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap* value) {
    if (value != nullptr) {
        glyph_->Assign(*value);
    } else {
        glyph_->Clear();
    }
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
    // The clamp keeps PaintHandle's division by numGlyphs_ away from zero; 0 becomes 1 and 7
    // becomes 4.
    numGlyphs_ = std::clamp(value, 1, 4);
    Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
    spacing_ = value;
    Invalidate();
}

void TSpeedButton::SetDown(bool value) {
    // Buttons with no group (index 0) can never latch down.
    if (groupIndex_ == 0) {
        value = false;
    }
    if (value == down_) {
        return;
    }
    // Raising the last down button of a group is refused unless AllowAllUp is set.
    if (!value && !allowAllUp_) {
        // Some button of the group must stay down.
        bool otherDown = false;
        if (Parent() != nullptr) {
            for (int i = 0; i < Parent()->ControlCount(); ++i) {
                auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                otherDown = otherDown || (b != nullptr && b != this &&
                                          b->groupIndex_ == groupIndex_ && b->down_);
            }
        }
        if (!otherDown) {
            return;
        }
    }
    down_ = value;
    // Pressing one button raises every other down button of its group; those only repaint and get
    // no Click.
    if (value && Parent() != nullptr) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (b != nullptr && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
                b->down_ = false;
                b->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSpeedButton::Click() {
    if (groupIndex_ != 0) {
        // With AllowAllUp a click toggles; otherwise it sets down, which does nothing on an
        // already-down button because SetDown returns early. The base Click still runs either way.
        SetDown(allowAllUp_ ? !down_ : true);
    }
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A release is not checked against Enabled, so a button disabled during the press still pops
    // back up.
    if (button == mbLeft) {
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::MouseEnter() {
    hot_ = true;
    Invalidate();
    TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
    hot_ = false;
    Invalidate();
    TGraphicControl::MouseLeave();
}

void TSpeedButton::PaintHandle(QPainter& painter) {
    QRect rect(0, 0, Width(), Height());
    const bool sunk = pressed_ || down_;
    // Flat buttons draw an edge only when hovered or sunk; other buttons always draw one.
    if (!flat_ || hot_ || sunk) {
        if (sunk) {
            LoweredEdge(painter, rect);
        } else {
            RaisedEdge(painter, rect);
        }
    }
    // While sunk, the glyph and caption move one pixel right and down.
    const int shift = sunk ? 1 : 0;
    int glyphWidth = 0;
    int glyphHeight = 0;
    if (!glyph_->Empty()) {
        // Each cell is an equal slice of the strip: a 64-pixel glyph with NumGlyphs 4 gives
        // 16-pixel cells, and leftover columns are never shown.
        glyphWidth = glyph_->Width() / numGlyphs_;
        glyphHeight = glyph_->Height();
    }
    const QString caption = ToQString(Caption());
    const QFontMetrics metrics(Handle()->font());
    const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
    // Spacing counts only when both a glyph and a caption are present.
    const int gap = glyphWidth > 0 && textWidth > 0 ? spacing_ : 0;
    // Example: width 23, glyph 16, no caption gives x = (23-16-0-0)/2 = 3, or 4 when sunk.
    int x = (Width() - glyphWidth - gap - textWidth) / 2 + shift;
    if (glyphWidth > 0) {
        // The disabled image is the second one of the strip, when there is one.
        const int part = !Enabled() && numGlyphs_ > 1 ? 1 : 0;
        auto canvas = MakePainterCanvas(&painter);
        TBitmap image(glyphWidth, glyphHeight);
        // The cell is copied into its own bitmap so that transparency and Draw apply to that cell
        // alone.
        image.Canvas().CopyRect({0, 0, glyphWidth, glyphHeight}, glyph_->Canvas(),
                                {part * glyphWidth, 0, (part + 1) * glyphWidth, glyphHeight});
        image.SetTransparent(true);
        const int y = (Height() - glyphHeight) / 2 + shift;
        image.Draw(*canvas, {x, y, x + glyphWidth, y + glyphHeight});
        x += glyphWidth + gap;
    }
    if (textWidth > 0) {
        painter.setFont(Handle()->font());
        painter.setPen(Handle()->palette().color(Enabled() ? QPalette::Active : QPalette::Disabled,
                                                 QPalette::ButtonText));
        // TextShowMnemonic underlines the character after an ampersand instead of drawing the
        // ampersand.
        painter.drawText(QRect(x, shift, textWidth + 1, Height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }
}

} // namespace qv
