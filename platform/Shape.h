#pragma once
// A shape: a rectangle, square, rounded rectangle or square, ellipse or circle drawn with
// a pen and filled with a brush.

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Persistent.h"

#include <functional>

namespace qv {

enum TShapeType : std::uint8_t {
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle
};

// The pen and brush a shape draws with, as objects a template sets by path ("Brush.Color").
class TShapePen : public TPersistent {
public:
    TPen Value;
    std::function<void()> OnChange;
    TColor Color() const { return Value.Color; }
    void SetColor(TColor value) { Value.Color = value, Changed(); }
    int Width() const { return Value.Width; }
    void SetWidth(int value) { Value.Width = value, Changed(); }
    TPenStyle Style() const { return Value.Style; }
    void SetStyle(TPenStyle value) { Value.Style = value, Changed(); }

private:
    void Changed() {
        if (OnChange) {
            OnChange();
        }
    }
};

class TShapeBrush : public TPersistent {
public:
    TBrush Value;
    std::function<void()> OnChange;
    TColor Color() const { return Value.Color; }
    void SetColor(TColor value) { Value.Color = value, Changed(); }
    TBrushStyle Style() const { return Value.Style; }
    void SetStyle(TBrushStyle value) { Value.Style = value, Changed(); }

private:
    void Changed() {
        if (OnChange) {
            OnChange();
        }
    }
};

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* owner);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType value);
    TShapePen* Pen() { return &pen_; }
    TShapeBrush* Brush() { return &brush_; }

protected:
    void PaintHandle(QPainter& painter) override;

private:
    TShapeType shape_ = stRectangle;
    TShapePen pen_;
    TShapeBrush brush_;
};

} // namespace qv
