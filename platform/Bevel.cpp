/*
 * Paints a decorative bevel on the control's full area. The shape picks which edges get strokes,
 * and the style picks whether the shadow or the highlight colour is drawn first. Each setter
 * stores its value and calls Invalidate, so the next paint uses it.
 */
#include "platform/Bevel.h"

#include "platform/qt/Frame3D.h"

namespace qv {

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    // A new bevel starts at 50 x 50 pixels.
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    style_ = value;
    Invalidate();
}

void TBevel::PaintHandle(QPainter& painter) {
    const QColor dark = ToQColor(clBtnShadow);
    const QColor light = ToQColor(clBtnHighlight);
    // Lowered draws shadow then highlight, and raised swaps the two colours. All the shape cases
    // use this pair.
    const QColor first = style_ == bsLowered ? dark : light;
    const QColor second = style_ == bsLowered ? light : dark;
    const int w = Width();
    const int h = Height();
    QRect rect(0, 0, w, h);
    switch (shape_) {
    case bsBox:
        Frame3D(painter, rect, first, second, 1);
        break;
    case bsFrame: {
        // Two rings offset by one pixel make an etched (or embossed) frame.
        QRect outer(0, 0, w - 1, h - 1);
        Frame3D(painter, outer, first, first, 1);
        QRect inner(1, 1, w - 1, h - 1);
        Frame3D(painter, inner, second, second, 1);
        break;
    }
    case bsTopLine:
        painter.setPen(first);
        painter.drawLine(0, 0, w - 1, 0);
        painter.setPen(second);
        painter.drawLine(0, 1, w - 1, 1);
        break;
    case bsBottomLine:
        painter.setPen(first);
        // The pair sits on the control's last two rows, h - 2 and h - 1, so it stays inside the
        // bounds.
        painter.drawLine(0, h - 2, w - 1, h - 2);
        painter.setPen(second);
        painter.drawLine(0, h - 1, w - 1, h - 1);
        break;
    case bsLeftLine:
        painter.setPen(first);
        painter.drawLine(0, 0, 0, h - 1);
        painter.setPen(second);
        painter.drawLine(1, 0, 1, h - 1);
        break;
    case bsRightLine:
        painter.setPen(first);
        painter.drawLine(w - 2, 0, w - 2, h - 1);
        painter.setPen(second);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        break;
    // A spacer only takes up room and paints nothing.
    case bsSpacer:
        break;
    }
}

} // namespace qv
