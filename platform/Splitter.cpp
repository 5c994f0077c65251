/*
 * A thin aligned control that resizes a neighbour when dragged. A left press records the press
 * point, and each mouse move during the drag passes the offset along the splitter's axis to
 * MoveBy. MoveBy finds the neighbour through FindResizedControl and changes its width or height,
 * never below minSize_. The neighbour is found from the geometry each time, by matching alignment
 * and a shared edge, so it follows the current layout. OnMoved fires after each resize.
 */
#include "platform/Splitter.h"

#include "platform/qt/Frame3D.h"

namespace qv {

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    // The default is a 3-pixel-wide vertical bar aligned left.
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool value) {
    beveled_ = value;
    Invalidate();
}

TControl* TSplitter::FindResizedControl() const {
    TWinControl* parent = Parent();
    // An unaligned or client-aligned splitter has no side to resize.
    if (parent == nullptr || Align() == alNone || Align() == alClient) {
        return nullptr;
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // Only visible siblings with the same alignment qualify, and the first one in control
        // order whose edge meets the splitter wins.
        if (c == this || !c->Visible() || c->Align() != Align()) {
            continue;
        }
        const TRect r = c->BoundsRect();
        // Example: a left-aligned splitter at Left 120 resizes the left-aligned control whose
        // Right is 120.
        const bool touches = (Align() == alLeft && r.Right == Left()) ||
                             (Align() == alRight && r.Left == Left() + Width()) ||
                             (Align() == alTop && r.Bottom == Top()) ||
                             (Align() == alBottom && r.Top == Top() + Height());
        if (touches) {
            return c;
        }
    }
    return nullptr;
}

void TSplitter::MoveBy(int delta) {
    TControl* target = FindResizedControl();
    if (target == nullptr || delta == 0) {
        return;
    }
    switch (Align()) {
    case alLeft:
        // Left and top neighbours grow with a positive delta, and right and bottom neighbours
        // shrink. Example: width 100, delta -80, MinSize 30 gives 30.
        target->SetWidth(std::max(target->Width() + delta, minSize_));
        break;
    case alRight:
        target->SetWidth(std::max(target->Width() - delta, minSize_));
        break;
    case alTop:
        target->SetHeight(std::max(target->Height() + delta, minSize_));
        break;
    case alBottom:
        target->SetHeight(std::max(target->Height() - delta, minSize_));
        break;
    default:
        return;
    }
    // This fires whenever there is a target and the delta is nonzero, even if clamping left the
    // size unchanged.
    if (OnMoved) {
        OnMoved(this);
    }
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        dragging_ = true;
        start_ = {x, y};
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    if (dragging_) {
        // The splitter moves with the drag, so the start point stays under the mouse.
        const bool horizontal = Align() == alLeft || Align() == alRight;
        MoveBy(horizontal ? x - start_.X : y - start_.Y);
    }
    TGraphicControl::MouseMove(shift, x, y);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Releasing any button ends the drag, not only the left one.
    dragging_ = false;
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSplitter::PaintHandle(QPainter& painter) {
    const TColor color = EffectiveColor();
    // clDefault and clNone skip the fill.
    if (color != clDefault && color != clNone) {
        painter.fillRect(0, 0, Width(), Height(), ToQColor(color));
    }
    if (beveled_) {
        QRect rect(0, 0, Width(), Height());
        RaisedEdge(painter, rect);
    }
}

} // namespace qv
