// Dragging the page with the mouse. With text selection off, a left-button drag moves the
// page under the pointer as a hand would, instead of selecting.

#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "platform/Screen.h"
#include "platform/ViewerCursors.h"

#include <algorithm>

namespace qv {

namespace {

// Moves this close to the top edge are ignored: the pointer there is on its way out of
// the page rather than dragging it.
constexpr int kDragTopMargin = 20;

} // namespace

void TFrmMain::VIEWMouseDown(TComponent*, TMouseButton button, TShiftState, int, int y) {
    if (view_ == nullptr || !view_->NoSelect() || button != mbLeft || dragScrolling_ ||
        Screen().Cursor() == crHourGlass) {
        return;
    }
    savedCursor_ = view_->ViewerCursor();
    view_->SetViewerCursor(DragScrollCursor);
    dragScrolling_ = true;
    dragLastY_ = y;
}

void TFrmMain::VIEWMouseMove(TComponent* sender, TShiftState, int, int y) {
    if (!dragScrolling_ || view_ == nullptr || y <= kDragTopMargin) {
        return;
    }
    // The page under the pointer moves; in a frame set that is the frame being dragged.
    THTMLViewer* viewer = dynamic_cast<THTMLViewer*>(sender);
    if (viewer == nullptr) {
        viewer = view_->FocusedViewer();
    }
    if (viewer != nullptr) {
        const int current = viewer->VScrollBarPosition();
        const int bottom = std::max(0, viewer->MaxVertical() - viewer->SurfaceHeight());
        const int wanted = std::clamp(current + dragLastY_ - y, 0, bottom);
        if (wanted != current) {
            viewer->ScrollTo(wanted);
        }
    }
    dragLastY_ = y;
}

void TFrmMain::VIEWMouseUp(TComponent*, TMouseButton, TShiftState, int, int) {
    if (!dragScrolling_) {
        return;
    }
    dragScrolling_ = false;
    if (view_ != nullptr) {
        view_->SetViewerCursor(savedCursor_);
    }
}

} // namespace qv
