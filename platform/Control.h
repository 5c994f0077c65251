#pragma once
// Controls: components that occupy a rectangle of a window. Every control wraps one native
// widget; the parent/child relation of controls is mirrored by the widgets. Positions and
// sizes are kept here, in pixels relative to the parent's client area, and pushed to the
// widget, so layout arithmetic never depends on the window system. Texts are UTF-8.

#include "platform/Component.h"
#include "platform/ControlTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QPainter;

namespace qv {

class TWinControl;
class TPopupMenu;
class TCanvas;
class TFont;
class TWidgetEvents;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

    // The area children and painting use, in the control's own coordinates.
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    virtual void SetClientWidth(int value) { SetWidth(value); }
    virtual void SetClientHeight(int value) { SetHeight(value); }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value) { anchors_ = value; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to the window too.
    bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);

    // Colour of the control's background; clDefault follows the parent.
    TColor Color() const { return color_; }
    virtual void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    // The colour the control shows: its own, or its parent's while ParentColor is set.
    TColor EffectiveColor() const;
    void SetParentColor(bool value);

    // The control's font; changing it clears ParentFont, and the widget and the children
    // that follow their parent's font take it at once.
    TFont* Font() const { return font_.get(); }
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    virtual const std::string& Caption() const { return caption_; }
    virtual void SetCaption(const std::string& value);
    // Delphi spells the caption of edit boxes "Text"; both name the same string.
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& value) { SetCaption(value); }

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);
    // ShowHint as set on this control, and the effective value (inherited while
    // ParentShowHint is set).
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    void Invalidate();
    void Repaint();
    void Update();
    void BringToFront();
    void SendToBack();

    // Converts between the control's client coordinates and the screen's.
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    // The native widget; only code inside platform/ can use it.
    QWidget* Handle() const { return widget_; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    // Fires the click as a mouse click would.
    virtual void Click();

    // Hands the exception being handled to the application's error report; for the catch
    // blocks at the border between Qt and handlers.
    static void ReportException();

protected:
    friend class TWinControl;
    friend class TWidgetEvents;

    // Installs the native widget; the control owns it from here on.
    void SetWidget(QWidget* widget);
    // Pushes the stored bounds to the widget.
    virtual void UpdateWidgetGeometry();
    // Whether a mouse press and release inside the control make a click; native buttons
    // report their own clicks instead.
    virtual bool MouseMakesClick() const { return true; }

    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void DblClick();
    virtual void Resize();
    // Painting of widgets drawn by this layer: the default wraps the painter in a canvas
    // and calls Paint; built-in controls override it to draw directly.
    virtual void PaintHandle(QPainter& painter);
    virtual void Paint() {}
    // Called after the effective font or colour changed.
    virtual void FontChanged();
    virtual void ColorChanged();
    // The canvas of the control while it paints; null outside Paint.
    TCanvas* Canvas() const { return paintCanvas_; }

    // Recomputes the widget's font and palette from this control and its parents.
    void ApplyFont();
    void ApplyColor();
    void ApplyHint();
    void ApplyCursor();

    bool MousePressed() const { return mousePressed_; }

private:
    void DestroyOwnedComponents();
    void NotifyParentOfChange();

    QWidget* widget_ = nullptr;
    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = SetOf(akLeft, akTop);
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clDefault;
    bool parentColor_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    TCanvas* paintCanvas_ = nullptr;
    bool mousePressed_ = false;
    bool inFontChange_ = false;
};

// A control that can hold other controls, take the keyboard focus and receive keys.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    bool ContainsControl(const TControl* control) const;

    int TabOrder() const;
    void SetTabOrder(int value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    // Whether Tab and Shift+Tab reach KeyDown instead of moving the focus on.
    virtual bool WantsTabKey() const { return false; }

    // Lays out the aligned children again; runs by itself whenever sizes or alignments
    // change, and is held back between DisableAlign and EnableAlign.
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    friend class TControl;
    friend class TWidgetEvents;

    // For subclasses that install their own widget.
    TWinControl(TComponent* owner, bool createWidget);

    // The widget children are placed in; usually the control's own widget.
    virtual QWidget* ClientWidget() const;
    // The rectangle aligned children share, in client coordinates.
    virtual TRect AlignRect() const { return ClientRect(); }
    virtual void AlignControls(TRect rect);

    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    virtual void DoEnter();
    virtual void DoExit();
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ApplyAnchors(int oldWidth, int oldHeight);

    std::vector<TControl*> controls_;
    bool tabStop_ = false;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    int lastClientWidth_ = -1;
    int lastClientHeight_ = -1;
};

// A control drawn by its own Paint, without children (labels, shapes, images).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
};

// A control drawn by its own Paint that may hold children and take the focus.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
};

} // namespace qv
