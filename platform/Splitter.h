#pragma once
// A splitter: dragging it resizes the aligned control it touches (the one whose edge
// meets the splitter on the side it is aligned to), never below MinSize.

#include "platform/Control.h"

namespace qv {

class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* owner);

    int MinSize() const { return minSize_; }
    void SetMinSize(int value) { minSize_ = std::max(value, 1); }
    bool Beveled() const { return beveled_; }
    void SetBeveled(bool value);
    // The control the splitter resizes now, or null.
    TControl* FindResizedControl() const;
    // Moves the splitter by delta pixels along its axis, as dragging does.
    void MoveBy(int delta);

    TNotifyEvent OnMoved;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void PaintHandle(QPainter& painter) override;

private:
    int minSize_ = 30;
    bool beveled_ = false;
    bool dragging_ = false;
    TPoint start_;
};

} // namespace qv
