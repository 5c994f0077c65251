/*
 * Draws a framed, optionally captioned panel and keeps its aligned children inside the frame.
 * Setters that change the frame's width call Changed, which realigns the children (AlignRect
 * returns InnerRect) and repaints. The caption alignment only repaints.
 */
#include "platform/Panel.h"

#include "platform/qt/Frame3D.h"

#include <QWidget>

namespace qv {

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::Changed() {
    Realign();
    Invalidate();
}

void TPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
    bevelInner_ = value;
    Changed();
}

void TPanel::SetBevelOuter(TBevelCut value) {
    bevelOuter_ = value;
    Changed();
}

void TPanel::SetBevelWidth(int value) {
    // Bevels stay at least 1 wide and the border at least 0, so InnerRect's inset never goes
    // negative.
    bevelWidth_ = std::max(value, 1);
    Changed();
}

void TPanel::SetBorderWidth(int value) {
    borderWidth_ = std::max(value, 0);
    Changed();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    Changed();
}

TRect TPanel::InnerRect() const {
    // Example: a border of 2, single style, and raised outer and lowered inner bevels of width 1
    // give an inset of 5. A 185 by 41 client then yields {5, 5, 180, 36}.
    int inset = borderWidth_;
    if (borderStyle_ == bsSingle) {
        inset += 1;
    }
    if (bevelOuter_ != bvNone) {
        inset += bevelWidth_;
    }
    if (bevelInner_ != bvNone) {
        inset += bevelWidth_;
    }
    // The max keeps right and bottom from falling below left and top. With a width of 8 and an
    // inset of 5, the rect is empty rather than inverted.
    return {inset, inset, std::max(ClientWidth() - inset, inset),
            std::max(ClientHeight() - inset, inset)};
}

void TPanel::PaintHandle(QPainter& painter) {
    QRect rect(0, 0, Width(), Height());
    const TColor colorValue = EffectiveColor();
    // clDefault falls back to the button face colour.
    const QColor color = ToQColor(colorValue == clDefault ? clBtnFace : colorValue);
    if (borderStyle_ == bsSingle) {
        Frame3D(painter, rect, ToQColor(cl3DDkShadow), ToQColor(cl3DDkShadow), 1);
    }
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvRaised) {
            RaisedEdge(painter, rect, bevelWidth_);
        } else if (cut == bvLowered) {
            LoweredEdge(painter, rect, bevelWidth_);
        } else if (cut == bvSpace) {
            Frame3D(painter, rect, color, color, bevelWidth_);
        }
    };
    // Layers go from the outside in: single frame, outer bevel, border in the panel colour, inner
    // bevel, then the fill. These are the same widths that InnerRect sums.
    bevel(bevelOuter_);
    Frame3D(painter, rect, color, color, borderWidth_);
    bevel(bevelInner_);
    painter.fillRect(rect, color);
    if (!Caption().empty()) {
        const int h = alignment_ == taLeftJustify    ? Qt::AlignLeft
                      : alignment_ == taRightJustify ? Qt::AlignRight
                                                     : Qt::AlignHCenter;
        painter.setFont(Handle()->font());
        painter.setPen(Handle()->palette().color(QPalette::WindowText));
        painter.drawText(rect, h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(Caption()));
    }
    // The base painting runs last, so it draws over the panel.
    TCustomControl::PaintHandle(painter);
}

} // namespace qv
