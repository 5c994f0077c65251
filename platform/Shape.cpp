/*
 * Paints the shape with QPainter from the pen and brush values. Any change through the pen or
 * brush objects, or through SetShape, invalidates the control so the next paint uses it.
 */
#include "platform/Shape.h"

#include "platform/QtBridge.h"

#include <QPainter>

namespace qv {

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
    pen_.OnChange = [this]() { Invalidate(); };
    brush_.OnChange = [this]() { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

void TShape::SetShape(TShapeType value) {
    shape_ = value;
    Invalidate();
}

void TShape::PaintHandle(QPainter& painter) {
    const TPen& pen = pen_.Value;
    const TBrush& brush = brush_.Value;
    // A width of 0 or less still draws a one-pixel line, and the inset below uses the same width.
    const int penWidth = std::max(pen.Width, 1);
    if (pen.Style == TPenStyle::psClear) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(ToQColor(pen.Color), penWidth);
        qpen.setStyle(pen.Style == TPenStyle::psDash      ? Qt::DashLine
                      : pen.Style == TPenStyle::psDot     ? Qt::DotLine
                      : pen.Style == TPenStyle::psDashDot ? Qt::DashDotLine
                                                          : Qt::SolidLine);
        qpen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(qpen);
    }
    painter.setBrush(brush.Style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush)
                                                         : QBrush(ToQColor(brush.Color)));
    // Wide pens draw inside the bounds: the outline's centre line runs half a pen inside.
    const double half = penWidth / 2.0;
    double x = half;
    double y = half;
    double w = Width() - penWidth;
    double h = Height() - penWidth;
    // Example: 65 by 40 with a one-pixel pen gives w 64 and h 39, so the square side is 39 and x
    // moves from 0.5 to 13, centring it across the width.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const double side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    const QRectF rect(x, y, std::max(w, 0.0), std::max(h, 0.0));
    switch (shape_) {
    case stRectangle:
    case stSquare:
        painter.drawRect(rect);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The corner radius is an eighth of the shorter side.
        const double radius = std::min(w, h) / 8;
        painter.drawRoundedRect(rect, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle:
        // Only ellipses and circles are antialiased; rectangles are drawn without it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(rect);
        break;
    }
}

} // namespace qv
