#pragma once
// A surface that its owner paints: Paint hands the canvas and the rectangle to repaint to
// OnPaint; mouse buttons and moves arrive through the control's usual slots, the wheel
// and drag-and-drop through their own. The owner may capture the mouse while a button is
// down, and shift the pixels already painted when it scrolls.

#include "platform/AccessNode.h"
#include "platform/Control.h"

#include <functional>
#include <utility>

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

    // What assistive technology reads: the owner's tree of what is drawn and its text by
    // lines (built when asked, valid until the owner's next change), the document position
    // at the panel's top left, the selection in document positions, and following a link.
    std::function<const TAccessNode*()> OnAccessTree;
    std::function<const TAccessText*()> OnAccessText;
    std::function<TPoint()> OnAccessOrigin;
    std::function<std::pair<int, int>()> OnAccessSelection;
    std::function<void(int linkNumber)> OnAccessActivate;
    // The owner's tree changed (a new page or layout): the old one's nodes are forgotten.
    void AccessTreeChanged();
    // Another node of the tree has the focus (a link reached with Tab).
    void AccessFocusChanged();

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
