/*
 * Connects a Qt widget to a TPaintPanel. The private widget class turns Qt's wheel and
 * drag-and-drop events into integer points and the control's shift state, then calls the panel's
 * MouseWheel, DragOver and DragDrop, which call the owner's handlers. Exceptions from handlers are
 * reported with TControl::ReportException and kept out of Qt's event dispatch. Painting runs the
 * other way, through Paint, which hands the canvas to OnPaint.
 */
#include "platform/PaintPanel.h"

#include "platform/Canvas.h"
#include "platform/qt/AccessiblePanel.h"
#include "platform/qt/WidgetBridge.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWheelEvent>

namespace qv {

namespace {

class TPaintPanelWidget : public TBridge<QWidget> {
public:
    explicit TPaintPanelWidget(TPaintPanel* panel) : TBridge<QWidget>(panel) {
        // Without accepting drops, Qt sends this widget no drag events. WA_OpaquePaintEvent stops
        // Qt from clearing the background before a paint, so OnPaint must cover its whole
        // rectangle or old pixels show through.
        setAcceptDrops(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

private:
    TPaintPanel* Panel() const { return static_cast<TPaintPanel*>(control_); }

    void wheelEvent(QWheelEvent* e) override {
        // A widget whose control link has been cleared drops its events.
        if (control_ == nullptr) {
            return;
        }
        const QPoint p = e->position().toPoint();
        bool handled = false;
        try {
            // angleDelta is in eighths of a degree, so one notch of a common wheel arrives here as
            // 120 or -120.
            handled = Panel()->MouseWheel(TWidgetEvents::ShiftOf(e->modifiers(), e->buttons()),
                                          e->angleDelta().y(), {p.x(), p.y()});
        } catch (...) {
            TControl::ReportException();
        }
        // An unaccepted event goes on to the parent widget, so a turn that no handler takes can
        // still scroll an enclosing view.
        e->setAccepted(handled);
    }
    void dragEnterEvent(QDragEnterEvent* e) override { Over(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Over(e); }
    void dropEvent(QDropEvent* e) override {
        if (control_ == nullptr) {
            return;
        }
        const QPoint p = e->position().toPoint();
        try {
            Panel()->DragDrop(TBridgeLink::ControlOf(qobject_cast<QWidget*>(e->source())), p.x(),
                              p.y());
        } catch (...) {
            TControl::ReportException();
        }
        e->acceptProposedAction();
    }
    void Over(QDropEvent* e) {
        bool accept = false;
        if (control_ != nullptr) {
            const QPoint p = e->position().toPoint();
            try {
                accept = Panel()->DragOver(
                    TBridgeLink::ControlOf(qobject_cast<QWidget*>(e->source())), p.x(), p.y());
            } catch (...) {
                TControl::ReportException();
            }
        }
        // Ignoring the enter event tells Qt not to send the later move and drop events to this
        // widget.
        if (accept) {
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
    }
};

} // namespace

TPaintPanel::TPaintPanel(TComponent* owner) : TWinControl(owner, false) {
    InstallPanelAccessibility();
    SetWidget(new TPaintPanelWidget(this));
}

void TPaintPanel::AccessTreeChanged() {
    PanelAccessTreeChanged(Handle());
}

void TPaintPanel::AccessFocusChanged() {
    PanelAccessFocusChanged(Handle());
}

TPaintPanel::~TPaintPanel() {
    SetMouseCapture(false);
}

void TPaintPanel::SetMouseCapture(bool capture) {
    if (capture == captured_) {
        return;
    }
    // The flag changes even when no grab can be made, so MouseCaptured reports what was asked.
    captured_ = capture;
    QWidget* w = Handle();
    if (w == nullptr) {
        return;
    }
    // Qt already keeps the mouse with the widget a button went down on; a grab is only
    // needed (and only possible) for a widget on the screen.
    if (capture && w->isVisible()) {
        w->grabMouse();
    } else if (!capture && QWidget::mouseGrabber() == w) {
        w->releaseMouse();
    }
}

void TPaintPanel::ScrollSurface(int dx, int dy) {
    if (QWidget* w = Handle()) {
        w->scroll(dx, dy);
    }
}

bool TPaintPanel::HasFocus() const {
    return Handle() != nullptr && Handle()->hasFocus();
}

bool TPaintPanel::MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return OnMouseWheel && OnMouseWheel(this, shift, wheelDelta, mousePos);
}

bool TPaintPanel::DragOver(TComponent* source, int x, int y) {
    bool accept = false;
    if (OnDragOver) {
        // With a handler present, the drag is accepted unless the handler clears accept; with no
        // handler it is refused.
        accept = true;
        OnDragOver(this, source, x, y, accept);
    }
    return accept;
}

void TPaintPanel::DragDrop(TComponent* source, int x, int y) {
    if (OnDragDrop) {
        OnDragDrop(this, source, x, y);
    }
}

void TPaintPanel::Paint() {
    TCanvas* canvas = Canvas();
    if (canvas != nullptr && OnPaint) {
        OnPaint(this, *canvas, canvas->ClipRect());
    }
}

} // namespace qv
