#pragma once
// The seam between Qt widgets and controls: every widget a control owns derives from
// TBridge<QtWidget>, which forwards the widget's input, paint and focus events to the control.
// Handlers may free the control (and with it the widget) while they run, so every step
// after a call into the control first checks that the widget still exists. No exception
// leaves a handler: TWidgetEvents catches and reports it.

#include "platform/Control.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace qv {

// The non-template half of a bridge widget, so that code can find the control of any
// widget and cut the link before the control goes away.
class TBridgeLink {
public:
    explicit TBridgeLink(TControl* control) : control_(control) {}
    virtual ~TBridgeLink() = default;
    TControl* LinkedControl() const { return control_; }
    void Unlink() { control_ = nullptr; }

    static TControl* ControlOf(const QWidget* widget) {
        auto* link = dynamic_cast<const TBridgeLink*>(widget);
        return link != nullptr ? link->LinkedControl() : nullptr;
    }

protected:
    TControl* control_;
};

class TWidgetEvents {
public:
    static void MousePress(QWidget* widget, TControl* control, QMouseEvent* event);
    static void MouseRelease(QWidget* widget, TControl* control, QMouseEvent* event);
    static void MouseMove(TControl* control, QMouseEvent* event);
    static void MouseDoubleClick(QWidget* widget, TControl* control, QMouseEvent* event);
    static void Enter(TControl* control);
    static void Leave(TControl* control);
    // Returns false when the key was swallowed by a handler (or the control went away).
    static bool KeyPress(QWidget* widget, TControl* control, QKeyEvent* event);
    static bool KeyRelease(TControl* control, QKeyEvent* event);
    static void FocusIn(TControl* control);
    static void FocusOut(TControl* control);
    // Returns true when the control's popup menu was shown.
    static bool ContextMenu(TControl* control, QContextMenuEvent* event);
    static void Paint(TControl* control, QPainter& painter);
    // Calls the control's Click, for native widgets that detect clicks themselves.
    static void NativeClick(TControl* control);

    static TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    static std::uint16_t VirtualKeyOf(const QKeyEvent* event);
};

template <class W> class TBridge : public W, public TBridgeLink {
public:
    template <class... A>
    explicit TBridge(TControl* control, A&&... args)
        : W(std::forward<A>(args)...), TBridgeLink(control) {
        this->setMouseTracking(true);
    }

protected:
    static constexpr bool Plain = std::is_same_v<W, QWidget>;

    void mousePressEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        if constexpr (!Plain) {
            W::mousePressEvent(e);
        }
        if (self && control_ != nullptr) {
            TWidgetEvents::MousePress(this, control_, e);
        }
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        if constexpr (!Plain) {
            W::mouseReleaseEvent(e);
        }
        if (self && control_ != nullptr) {
            TWidgetEvents::MouseRelease(this, control_, e);
        }
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        if constexpr (!Plain) {
            W::mouseMoveEvent(e);
        }
        if (self && control_ != nullptr) {
            TWidgetEvents::MouseMove(control_, e);
        }
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QPointer<QWidget> self(this);
        if constexpr (!Plain) {
            W::mouseDoubleClickEvent(e);
        }
        if (self && control_ != nullptr) {
            TWidgetEvents::MouseDoubleClick(this, control_, e);
        }
        e->accept();
    }
    void enterEvent(QEnterEvent* e) override {
        W::enterEvent(e);
        if (control_ != nullptr) {
            TWidgetEvents::Enter(control_);
        }
    }
    void leaveEvent(QEvent* e) override {
        W::leaveEvent(e);
        if (control_ != nullptr) {
            TWidgetEvents::Leave(control_);
        }
    }
    bool focusNextPrevChild(bool next) override {
        // Returning false hands Tab to keyPressEvent, for controls that use it.
        if (auto* win = dynamic_cast<TWinControl*>(control_); win != nullptr && win->WantsTabKey()) {
            return false;
        }
        return W::focusNextPrevChild(next);
    }
    void keyPressEvent(QKeyEvent* e) override {
        QPointer<QWidget> self(this);
        if (control_ == nullptr || TWidgetEvents::KeyPress(this, control_, e)) {
            if constexpr (!Plain) {
                if (self) {
                    W::keyPressEvent(e);
                }
            }
        }
        // Keys a control leaves alone do not travel on to its parents.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        QPointer<QWidget> self(this);
        if (control_ == nullptr || TWidgetEvents::KeyRelease(control_, e)) {
            if constexpr (!Plain) {
                if (self) {
                    W::keyReleaseEvent(e);
                }
            }
        }
        // Keys a control leaves alone do not travel on to its parents.
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        if (control_ != nullptr) {
            TWidgetEvents::FocusIn(control_);
        }
    }
    void focusOutEvent(QFocusEvent* e) override {
        W::focusOutEvent(e);
        if (control_ != nullptr) {
            TWidgetEvents::FocusOut(control_);
        }
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (control_ != nullptr && TWidgetEvents::ContextMenu(control_, e)) {
            e->accept();
            return;
        }
        W::contextMenuEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        if constexpr (Plain) {
            if (control_ != nullptr) {
                QPainter painter(this);
                TWidgetEvents::Paint(control_, painter);
            }
        } else {
            W::paintEvent(e);
        }
    }
};

// The widget of controls that paint themselves.
using TPaintWidget = TBridge<QWidget>;

} // namespace qv
