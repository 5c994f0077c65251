/*
 * Turns Qt widget events into calls on toolkit controls. Each handler wraps its control calls so
 * that exceptions are reported rather than passed back into Qt. QPointer guards stop the work when
 * a handler destroys the widget midway. Mouse handlers share the control's mousePressed_ flag, set
 * by a left press and cleared by a release or a double click, to decide whether a release is a
 * click.
 */
#include "platform/qt/WidgetBridge.h"

#include "platform/KeyInput.h"

#include "platform/CanvasImpl.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/Menu.h"

namespace qv {

namespace {

// Only the left, right and middle buttons are mapped; events for other buttons are dropped by the
// callers.
bool ButtonOf(Qt::MouseButton qtButton, TMouseButton& button) {
    switch (qtButton) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

TPoint PointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

// Builds the toolkit shift set from Qt's flags, e.g. Ctrl held with the left button down gives
// ssCtrl plus ssLeft.
TShiftState TWidgetEvents::ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= SetOf(ssShift);
    }
    if (modifiers & Qt::AltModifier) {
        shift |= SetOf(ssAlt);
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= SetOf(ssCtrl);
    }
    if (buttons & Qt::LeftButton) {
        shift |= SetOf(ssLeft);
    }
    if (buttons & Qt::RightButton) {
        shift |= SetOf(ssRight);
    }
    if (buttons & Qt::MiddleButton) {
        shift |= SetOf(ssMiddle);
    }
    return shift;
}

void TWidgetEvents::MousePress(QWidget* widget, TControl* control, QMouseEvent* event) {
    TMouseButton button;
    if (!ButtonOf(event->button(), button)) {
        return;
    }
    const TPoint p = PointOf(event);
    try {
        if (button == mbLeft) {
            // Remembers that a left press began on this control, the condition for a later click.
            control->mousePressed_ = true;
        }
        (void)widget;
        control->MouseDown(button, ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::MouseRelease(QWidget* widget, TControl* control, QMouseEvent* event) {
    TMouseButton button;
    if (!ButtonOf(event->button(), button)) {
        return;
    }
    const TPoint p = PointOf(event);
    QPointer<QWidget> alive(widget);
    try {
        // Click before MouseUp, and only when the press began here and the release
        // happens inside the control.
        if (button == mbLeft && control->mousePressed_) {
            control->mousePressed_ = false;
            // The click fires only if the control wants mouse clicks, is enabled and the release
            // point lies in its client rectangle, so dragging off before releasing cancels it.
            if (control->MouseMakesClick() && control->Enabled() &&
                control->ClientRect().Contains(p)) {
                control->Click();
            }
        }
    } catch (...) {
        TControl::ReportException();
    }
    // Click may have destroyed the widget, and MouseUp is then skipped.
    if (!alive) {
        return;
    }
    try {
        control->MouseUp(button, ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::MouseMove(TControl* control, QMouseEvent* event) {
    const TPoint p = PointOf(event);
    try {
        control->MouseMove(ShiftOf(event->modifiers(), event->buttons()), p.X, p.Y);
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::MouseDoubleClick(QWidget* widget, TControl* control, QMouseEvent* event) {
    TMouseButton button;
    if (!ButtonOf(event->button(), button)) {
        return;
    }
    const TPoint p = PointOf(event);
    QPointer<QWidget> alive(widget);
    try {
        if (button == mbLeft) {
            // The release that follows a double click is not another click.
            control->mousePressed_ = false;
            control->DblClick();
        }
    } catch (...) {
        TControl::ReportException();
    }
    if (!alive) {
        return;
    }
    try {
        // After DblClick the press is passed on as a MouseDown carrying ssDouble.
        control->MouseDown(button, ShiftOf(event->modifiers(), event->buttons()) | SetOf(ssDouble),
                           p.X, p.Y);
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::Enter(TControl* control) {
    try {
        control->MouseEnter();
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::Leave(TControl* control) {
    try {
        control->MouseLeave();
    } catch (...) {
        TControl::ReportException();
    }
}

// Returns false when a handler took the key or the widget was destroyed, and otherwise true.
// Non-windowed controls return true untouched.
bool TWidgetEvents::KeyPress(QWidget* widget, TControl* control, QKeyEvent* event) {
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win == nullptr) {
        return true;
    }
    QPointer<QWidget> alive(widget);
    std::uint16_t key = VirtualKeyOf(event);
    try {
        // A form with KeyPreview sees keys before the focused control.
        TForm* preview = nullptr;
        // Walks the whole parent chain and keeps overwriting, so the outermost form with
        // KeyPreview wins.
        for (TControl* c = control; c != nullptr; c = c->Parent()) {
            if (auto* form = dynamic_cast<TForm*>(c); form != nullptr && form->KeyPreview()) {
                preview = form;
            }
        }
        if (key != 0 && preview != nullptr && preview != win) {
            static_cast<TWinControl*>(preview)->KeyDown(key,
                                                        ShiftOf(event->modifiers(), Qt::NoButton));
            // A key that reads 0 after the preview handler counts as handled and does not reach
            // the focused control.
            if (!alive || key == 0) {
                return false;
            }
        }
        if (key != 0) {
            win->KeyDown(key, ShiftOf(event->modifiers(), Qt::NoButton));
            if (!alive) {
                return false;
            }
            if (key == 0) {
                return false;
            }
        }
        // Return and Escape go to the top-level form's DialogKey, e.g. for default or cancel
        // buttons; if that takes the key, no character is sent.
        if (key == VK_RETURN || key == VK_ESCAPE) {
            TControl* top = control;
            while (top->Parent() != nullptr) {
                top = top->Parent();
            }
            if (auto* form = dynamic_cast<TForm*>(top); form != nullptr && form->DialogKey(key)) {
                return false;
            }
        }
        const QString text = event->text();
        // Only a single UTF-16 unit becomes a KeyPress; keys with no text or with longer text skip
        // it.
        if (text.size() == 1) {
            char16_t ch = text.at(0).unicode();
            win->KeyPress(ch);
            if (!alive || ch == 0) {
                return false;
            }
        }
    } catch (...) {
        TControl::ReportException();
    }
    return alive;
}

bool TWidgetEvents::KeyRelease(TControl* control, QKeyEvent* event) {
    auto* win = dynamic_cast<TWinControl*>(control);
    if (win == nullptr) {
        return true;
    }
    std::uint16_t key = VirtualKeyOf(event);
    if (key == 0) {
        return true;
    }
    try {
        win->KeyUp(key, ShiftOf(event->modifiers(), Qt::NoButton));
    } catch (...) {
        TControl::ReportException();
    }
    return key != 0;
}

void TWidgetEvents::FocusIn(TControl* control) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        try {
            win->DoEnter();
        } catch (...) {
            TControl::ReportException();
        }
    }
}

void TWidgetEvents::FocusOut(TControl* control) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        try {
            win->DoExit();
        } catch (...) {
            TControl::ReportException();
        }
    }
}

// Returns false when there is no popup menu or it does not pop up on its own, leaving the event to
// other handling. Otherwise the menu opens at the event's screen position.
bool TWidgetEvents::ContextMenu(TControl* control, QContextMenuEvent* event) {
    TPopupMenu* menu = control->PopupMenu();
    if (menu == nullptr || !menu->AutoPopup()) {
        return false;
    }
    try {
        menu->SetPopupComponent(control);
        menu->Popup(event->globalPos().x(), event->globalPos().y());
    } catch (...) {
        TControl::ReportException();
    }
    return true;
}

void TWidgetEvents::Paint(TControl* control, QPainter& painter) {
    try {
        control->PaintHandle(painter);
    } catch (...) {
        TControl::ReportException();
    }
}

void TWidgetEvents::NativeClick(TControl* control) {
    try {
        control->Click();
    } catch (...) {
        TControl::ReportException();
    }
}

// Maps Qt key codes to virtual keys: letters map to uppercase whatever the shift state, and F3
// gives VK_F1 plus 2. Unmapped keys give 0, which skips KeyDown and KeyUp.
std::uint16_t TWidgetEvents::VirtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::uint16_t>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint16_t>('0' + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    default:
        return 0;
    }
}

// The canvas exists only during Paint, and paintCanvas_ points at it just for that span.
void TControl::PaintHandle(QPainter& painter) {
    // Custom controls draw through a canvas over the widget's painter, with the control's
    // font selected.
    auto canvas = MakePainterCanvas(&painter);
    canvas->Font = *Font();
    paintCanvas_ = canvas.get();
    try {
        Paint();
    } catch (...) {
        // Cleared before rethrowing so that paintCanvas_ never outlives the canvas destroyed at
        // scope exit.
        paintCanvas_ = nullptr;
        throw;
    }
    paintCanvas_ = nullptr;
}

} // namespace qv
