#pragma once
// A surface that its owner paints: Paint hands the canvas and the rectangle to repaint to
// OnPaint; mouse buttons and moves arrive through the control's usual slots, the wheel
// and drag-and-drop through their own. The owner may capture the mouse while a button is
// down, and shift the pixels already painted when it scrolls.

#include "platform/Control.h"

#include <functional>

namespace qv {

class TCanvas;

using TSurfacePaintEvent =
    std::function<void(TComponent* sender, TCanvas& canvas, const TRect& rect)>;
// Returns true when the wheel turn was handled.
using TMouseWheelEvent =
    std::function<bool(TComponent* sender, TShiftState shift, int wheelDelta, TPoint mousePos)>;
using TDragOverEvent =
    std::function<void(TComponent* sender, TComponent* source, int x, int y, bool& accept)>;
using TDragDropEvent = std::function<void(TComponent* sender, TComponent* source, int x, int y)>;

class TPaintPanel : public TWinControl {
public:
    explicit TPaintPanel(TComponent* owner);
    ~TPaintPanel() override;

    // Mouse events outside the surface still come here while captured.
    void SetMouseCapture(bool capture);
    bool MouseCaptured() const { return captured_; }

    // Moves what is painted by (dx, dy) and repaints only the strip that comes into view.
    void ScrollSurface(int dx, int dy);

    // The control's window has the keyboard focus.
    bool HasFocus() const;

    TSurfacePaintEvent OnPaint;
    TMouseWheelEvent OnMouseWheel;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    // What a wheel turn does; the window system calls it, tests may too. Returns whether
    // a handler took it.
    bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    bool DragOver(TComponent* source, int x, int y);
    void DragDrop(TComponent* source, int x, int y);

protected:
    void Paint() override;

private:
    bool captured_ = false;
};

} // namespace qv
