/*
 * Implements the control layer on top of Qt widgets. Each TControl stores its own bounds,
 * visibility, colour, font, hint and cursor and pushes them to the one QWidget it owns.
 * TWinControl keeps an ordered list of child controls; that list order drives tab order, z-order
 * moves and the tie-breaking in layout. SetParent moves a child's widget into the parent's
 * ClientWidget and re-applies the inherited colour, hint and font. SetBounds flows to the widget,
 * then to Resize, then to the parent's Realign when the control is aligned. Realign first shifts
 * anchored children by the change in client size, then stacks the aligned ones.
 */
#include "platform/Control.h"

#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/Menu.h"
#include "platform/TextMetrics.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QWidget>

#include <algorithm>

namespace qv {

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
    // A font change made from outside clears ParentFont and pushes the font to the widget. Changes
    // made while ApplyFont copies the parent's font are skipped through inFontChange_; otherwise
    // inheriting would switch inheriting off.
    font_->OnChange = [this](TFont*) {
        if (inFontChange_) {
            return; // taking the parent's font
        }
        parentFont_ = false;
        ApplyFont();
    };
}

TControl::~TControl() {
    DestroyOwnedComponents();
    // Leaving the parent's list takes the control out of layout; the parent realigns only if this
    // control was aligned.
    if (parent_ != nullptr) {
        parent_->RemoveControl(this);
        parent_ = nullptr;
    }
    // Drops this control from the popup menu's users before it goes away.
    SetPopupMenu(nullptr);
    if (widget_ != nullptr) {
        // Cut every bridge that still points here before the widget's own destructor can
        // send it focus or leave events.
        std::vector<QWidget*> widgets = {widget_};
        for (QWidget* w : widget_->findChildren<QWidget*>()) {
            widgets.push_back(w);
        }
        for (QWidget* w : widgets) {
            if (auto* link = dynamic_cast<TBridgeLink*>(w);
                link != nullptr && link->LinkedControl() == this) {
                link->Unlink();
            }
        }
        // widget_ is cleared before the unique_ptr deletes the widget at scope end, so code
        // reached during that deletion sees no widget here.
        std::unique_ptr<QWidget> owned(widget_);
        widget_ = nullptr;
    }
}

void TControl::DestroyOwnedComponents() {
    // The same order as the ownership core, but while this control's widget still exists,
    // so that child widgets are destroyed by their controls and never by Qt.
    while (ComponentCount() > 0) {
        // Removing from the back keeps the indices of the remaining components valid; the returned
        // holder is reset at once, destroying the component.
        RemoveComponent(Components(ComponentCount() - 1)).reset();
    }
}

void TControl::SetWidget(QWidget* widget) {
    // The old widget is deleted when this function returns, after the new one is installed;
    // passing null only deletes the old one.
    std::unique_ptr<QWidget> old(widget_);
    widget_ = widget;
    if (widget_ == nullptr) {
        return;
    }
    if (parent_ != nullptr) {
        widget_->setParent(parent_->ClientWidget());
    }
    UpdateWidgetGeometry();
    // A widget is shown only while the control has a parent; a parentless control keeps its
    // Visible flag without showing the widget.
    widget_->setVisible(visible_ && parent_ != nullptr);
    widget_->setEnabled(enabled_);
    // A new widget starts with Qt's defaults, so every stored property is pushed again.
    ApplyFont();
    ApplyColor();
    ApplyHint();
    ApplyCursor();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_ || parent == this) {
        return;
    }
    if (parent_ != nullptr) {
        // RemoveControl may realign the old parent.
        parent_->RemoveControl(this);
    }
    parent_ = parent;
    if (widget_ != nullptr) {
        widget_->setParent(parent != nullptr ? parent->ClientWidget() : nullptr);
        UpdateWidgetGeometry();
        widget_->setVisible(visible_ && parent != nullptr);
    }
    if (parent != nullptr) {
        // InsertControl raises the widget and realigns the new parent; the inherited properties
        // are then recomputed against it.
        parent->InsertControl(this);
        ApplyColor();
        ApplyHint();
        ApplyFont();
    }
}

void TControl::UpdateWidgetGeometry() {
    if (widget_ != nullptr) {
        widget_->setGeometry(left_, top_, width_, height_);
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes clamp to zero, e.g. SetBounds(5, 5, -3, 10) stores width 0. An unchanged
    // rectangle returns early, so neither Resize nor a realign fires.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) {
        return;
    }
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    UpdateWidgetGeometry();
    // Only a change of size fires Resize; a pure move does not.
    if (resized) {
        Resize();
    }
    NotifyParentOfChange();
}

void TControl::NotifyParentOfChange() {
    // Skipped while the parent runs AlignControls, whose own SetBounds calls on aligned children
    // land here.
    if (parent_ != nullptr && align_ != alNone && !parent_->aligning_) {
        parent_->Realign();
    }
}

void TControl::SetAlign(TAlign value) {
    if (value == align_) {
        return;
    }
    const bool wasAligned = align_ != alNone;
    align_ = value;
    if (parent_ != nullptr && (wasAligned || value != alNone)) {
        parent_->Realign();
    }
}

bool TControl::Showing() const {
    // Walks up the parents: any hidden control gives false. The topmost control answers with its
    // widget's real Qt visibility, so controls in a window not yet shown are not showing.
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
        if (c->parent_ == nullptr) {
            return c->widget_ != nullptr && c->widget_->isVisible();
        }
    }
    return false;
}

void TControl::SetVisible(bool value) {
    if (value == visible_) {
        return;
    }
    visible_ = value;
    // Without a parent only the flag changes; SetParent and SetWidget apply it once a parent
    // exists.
    if (widget_ != nullptr && parent_ != nullptr) {
        widget_->setVisible(value);
    }
    // AlignControls skips hidden controls, so the aligned siblings reflow.
    if (parent_ != nullptr && align_ != alNone) {
        parent_->Realign();
    }
}

void TControl::SetEnabled(bool value) {
    if (value == enabled_) {
        return;
    }
    enabled_ = value;
    if (widget_ != nullptr) {
        widget_->setEnabled(value);
    }
    Invalidate();
}

void TControl::SetColor(TColor value) {
    // Any explicit colour stops following the parent, even one equal to the current value.
    parentColor_ = false;
    if (value == color_) {
        return;
    }
    color_ = value;
    ApplyColor();
}

void TControl::SetParentColor(bool value) {
    if (value == parentColor_) {
        return;
    }
    parentColor_ = value;
    ApplyColor();
}

TColor TControl::EffectiveColor() const {
    // Recursive: the colour comes from the nearest ancestor without ParentColor, or from the
    // topmost control, whose own colour counts once there is no parent.
    if (parentColor_ && parent_ != nullptr) {
        return parent_->EffectiveColor();
    }
    return color_;
}

void TControl::ApplyColor() {
    // Virtual dispatch: TWinControl's override fills the background and passes the change to
    // children with ParentColor.
    ColorChanged();
}

void TControl::ColorChanged() {
    Invalidate();
}

void TControl::SetParentFont(bool value) {
    if (value == parentFont_) {
        return;
    }
    parentFont_ = value;
    ApplyFont();
}

void TControl::SetFont(const TFont& font) {
    // The widget update happens in the font's OnChange handler set in the constructor, which also
    // clears ParentFont.
    font_->Assign(font);
}

void TControl::ApplyFont() {
    // Reentry guard: copying the parent's font below fires OnChange, which leads back here.
    if (inFontChange_) {
        return;
    }
    inFontChange_ = true;
    try {
        if (parentFont_ && parent_ != nullptr) {
            // For example, with ParentFont set and a 12-point parent, this copies 12 points in,
            // and ParentFont stays set because the flag is raised.
            font_->Assign(*parent_->font_);
        }
        if (widget_ != nullptr) {
            widget_->setFont(TextMetrics().Face(*font_).Qt().Font);
            QPalette palette = widget_->palette();
            const QColor text = ToQColor(font_->Color(), clBlack);
            // The disabled group keeps the style's grey: a disabled button must look so.
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::WindowText, text);
                palette.setColor(group, QPalette::Text, text);
                palette.setColor(group, QPalette::ButtonText, text);
            }
            widget_->setPalette(palette);
        }
    } catch (...) {
        // The flag must be lowered on error; otherwise every later font change on this control
        // would be ignored.
        inFontChange_ = false;
        throw;
    }
    inFontChange_ = false;
    // Runs after the flag is lowered, so TWinControl's override can make children with ParentFont
    // copy this font through their own ApplyFont.
    FontChanged();
}

void TControl::FontChanged() {
    Invalidate();
}

void TControl::SetCaption(const std::string& value) {
    if (value == caption_) {
        return;
    }
    caption_ = value;
    Invalidate();
}

void TControl::SetHint(const std::string& value) {
    hint_ = value;
    ApplyHint();
}

bool TControl::ShowHint() const {
    // Resolved up the parent chain like EffectiveColor; the topmost control answers with its own
    // showHint_.
    if (parentShowHint_ && parent_ != nullptr) {
        return parent_->ShowHint();
    }
    return showHint_;
}

void TControl::SetShowHint(bool value) {
    // Setting ShowHint explicitly stops inheriting it.
    parentShowHint_ = false;
    showHint_ = value;
    ApplyHint();
}

void TControl::SetParentShowHint(bool value) {
    parentShowHint_ = value;
    ApplyHint();
}

void TControl::ApplyHint() {
    if (widget_ != nullptr) {
        // Only the part before "|" is the tooltip; the rest is the long hint.
        const std::string shortHint = hint_.substr(0, hint_.find('|'));
        widget_->setToolTip(ShowHint() ? ToQString(shortHint) : QString());
    }
    // Children that inherit ShowHint are refreshed, each recursing into its own children, so a
    // change reaches the whole inheriting subtree.
    if (auto* win = dynamic_cast<TWinControl*>(this)) {
        for (int i = 0; i < win->ControlCount(); ++i) {
            TControl* child = win->Controls(i);
            if (child->parentShowHint_) {
                child->ApplyHint();
            }
        }
    }
}

void TControl::SetCursor(TCursor value) {
    cursor_ = value;
    ApplyCursor();
}

void TControl::ApplyCursor() {
    if (widget_ == nullptr) {
        return;
    }
    if (cursor_ == crDefault) {
        // Unsetting makes the widget fall back to its Qt parent's cursor.
        widget_->unsetCursor();
    } else {
        widget_->setCursor(ToQCursor(cursor_));
    }
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    // Re-assigning the same menu is a no-op, so the menu's user list never gets this control
    // twice.
    if (menu == popupMenu_) {
        return;
    }
    if (popupMenu_ != nullptr) {
        popupMenu_->RemoveUser(this);
    }
    popupMenu_ = menu;
    if (popupMenu_ != nullptr) {
        popupMenu_->AddUser(this);
    }
}

void TControl::Invalidate() {
    if (widget_ != nullptr) {
        // update() schedules a paint; Repaint paints at once, and Update paints at once only when
        // the widget is visible.
        widget_->update();
    }
}

void TControl::Repaint() {
    if (widget_ != nullptr) {
        widget_->repaint();
    }
}

void TControl::Update() {
    if (widget_ != nullptr && widget_->isVisible()) {
        widget_->repaint();
    }
}

void TControl::BringToFront() {
    if (widget_ != nullptr) {
        widget_->raise();
    }
    if (parent_ != nullptr) {
        // The parent's list order is what TabOrder counts and what AlignControls' stable sort
        // keeps for equal positions. This reorders that list but does not rebuild Qt's tab chain.
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
    }
}

void TControl::SendToBack() {
    if (widget_ != nullptr) {
        widget_->lower();
    }
    if (parent_ != nullptr) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.insert(list.begin(), this);
    }
}

TPoint TControl::ClientToScreen(TPoint point) const {
    if (widget_ == nullptr) {
        // Without a widget the point is returned unchanged.
        return point;
    }
    const QPoint p = widget_->mapToGlobal(QPoint(point.X, point.Y));
    return {p.x(), p.y()};
}

TPoint TControl::ScreenToClient(TPoint point) const {
    if (widget_ == nullptr) {
        return point;
    }
    const QPoint p = widget_->mapFromGlobal(QPoint(point.X, point.Y));
    return {p.x(), p.y()};
}

void TControl::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void TControl::MouseEnter() {
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void TControl::MouseLeave() {
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}

void TControl::Resize() {
    if (OnResize) {
        OnResize(this);
    }
}

void TControl::ReportException() {
    // Meant for catch blocks only; outside one, current_exception yields an empty pointer.
    Application().HandleException(std::current_exception());
}

// ---------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TWinControl(owner, true) {}

TWinControl::TWinControl(TComponent* owner, bool createWidget) : TControl(owner) {
    // Subclasses passing false install their own widget through SetWidget.
    if (createWidget) {
        SetWidget(new TPaintWidget(this));
    }
}

TWinControl::~TWinControl() {
    // Children owned here go first, while their parent widget exists; children owned
    // elsewhere are only detached, so that Qt never deletes a widget a control holds.
    DestroyOwnedComponents();
    while (!controls_.empty()) {
        // SetParent(nullptr) reaches RemoveControl, which erases the child, so the list shrinks on
        // every pass.
        controls_.back()->SetParent(nullptr);
    }
}

TControl* TWinControl::Controls(int index) const {
    // Out-of-range indices give null rather than an error.
    if (index < 0 || index >= ControlCount()) {
        return nullptr;
    }
    return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // Walks up from the given control, so a control counts as containing itself.
    for (; control != nullptr; control = control->Parent()) {
        if (control == this) {
            return true;
        }
    }
    return false;
}

QWidget* TWinControl::ClientWidget() const {
    return Handle();
}

void TWinControl::InsertControl(TControl* control) {
    // The newest child goes last and its widget on top, matching BringToFront.
    controls_.push_back(control);
    if (control->Handle() != nullptr) {
        control->Handle()->raise();
    }
    Realign();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    // A control that is not in the list is ignored.
    if (it == controls_.end()) {
        return;
    }
    controls_.erase(it);
    if (control->Align() != alNone) {
        Realign();
    }
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr) {
        return -1;
    }
    int order = 0;
    // Counts only windowed siblings before this one. For example, [label, edit1, label, edit2]
    // gives edit2 order 1; no parent gives -1.
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c == this) {
            return order;
        }
        if (dynamic_cast<TWinControl*>(c) != nullptr) {
            ++order;
        }
    }
    return -1;
}

void TWinControl::SetTabOrder(int value) {
    TWinControl* parent = Parent();
    if (parent == nullptr || value < 0) {
        return;
    }
    // Qt follows the chain built by setTabOrder; rebuild it from the sibling order.
    auto& list = parent->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Stops before the value-th windowed sibling. For example, [edit1, label, edit2] with value 1
    // inserts before edit2, giving [edit1, label, this, edit2]; a value past the end appends.
    int order = 0;
    auto pos = list.begin();
    for (; pos != list.end(); ++pos) {
        if (dynamic_cast<TWinControl*>(*pos) != nullptr) {
            if (order == value) {
                break;
            }
            ++order;
        }
    }
    list.insert(pos, this);
    QWidget* previous = nullptr;
    // Chains every windowed sibling that has a widget, pairwise in list order, so Qt's tab chain
    // matches TabOrder.
    for (TControl* c : list) {
        if (dynamic_cast<TWinControl*>(c) != nullptr && c->Handle() != nullptr) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, c->Handle());
            }
            previous = c->Handle();
        }
    }
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    if (Handle() != nullptr) {
        // Without TabStop the widget still takes focus by click.
        Handle()->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool TWinControl::Focused() const {
    return Handle() != nullptr && Handle()->hasFocus();
}

bool TWinControl::CanFocus() const {
    // Checks only the Visible and Enabled flags up the chain, not whether the window is actually
    // shown.
    for (const TControl* c = this; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) {
            return false;
        }
    }
    return true;
}

void TWinControl::SetFocus() {
    if (Handle() != nullptr) {
        Handle()->setFocus(Qt::OtherFocusReason);
    }
}

void TWinControl::EnableAlign() {
    // Calls nest: two DisableAlign calls need two EnableAlign calls, and an extra EnableAlign at
    // zero does nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) {
        Realign();
    }
}

void TWinControl::Realign() {
    if (alignDisabled_ > 0 || aligning_) {
        return;
    }
    aligning_ = true;
    try {
        const int cw = ClientWidth();
        const int ch = ClientHeight();
        // lastClientWidth_ starts at -1, so the first realign only records the size; later ones
        // move anchored children by the difference.
        if (lastClientWidth_ >= 0 && (cw != lastClientWidth_ || ch != lastClientHeight_)) {
            ApplyAnchors(lastClientWidth_, lastClientHeight_);
        }
        lastClientWidth_ = cw;
        lastClientHeight_ = ch;
        AlignControls(AlignRect());
    } catch (...) {
        // The flag must be lowered on error, or this control would never realign again.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::ApplyAnchors(int oldWidth, int oldHeight) {
    const int dw = ClientWidth() - oldWidth;
    const int dh = ClientHeight() - oldHeight;
    for (TControl* c : controls_) {
        if (c->Align() != alNone) {
            continue;
        }
        const TAnchors a = c->Anchors();
        int left = c->Left();
        int top = c->Top();
        int width = c->Width();
        int height = c->Height();
        const bool l = InSet(a, akLeft);
        const bool r = InSet(a, akRight);
        const bool t = InSet(a, akTop);
        const bool b = InSet(a, akBottom);
        // For example, if the client grows from 200 to 260 wide (dw 60): left+right widens by 60,
        // right only moves by 60, neither moves by 30, and left only stays. dw / 2 truncates, so
        // dw -3 moves by -1.
        if (l && r) {
            width += dw;
        } else if (r) {
            left += dw;
        } else if (!l) {
            left += dw / 2;
        }
        if (t && b) {
            height += dh;
        } else if (b) {
            top += dh;
        } else if (!t) {
            top += dh / 2;
        }
        c->SetBounds(left, top, width, height);
    }
}

void TWinControl::AlignControls(TRect rect) {
    // Top and bottom controls take the full width first, left and right share the height left
    // over, and client controls get the rest. For example, in 300×200 a 30-high top and a 50-wide
    // left leave the client (50, 30, 250, 170).
    static constexpr TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        std::vector<TControl*> list;
        for (TControl* c : controls_) {
            if (c->Align() == align && c->Visible()) {
                list.push_back(c);
            }
        }
        // Among controls of one alignment, the one nearer the edge it is aligned to goes
        // first, so a template's order of positions survives.
        auto key = [align](const TControl* c) {
            switch (align) {
            case alTop:
                return c->Top();
            case alBottom:
                // Negated bottom edges sort the lowest control first; it is placed nearest the
                // bottom.
                return -(c->Top() + c->Height());
            case alLeft:
                return c->Left();
            case alRight:
                return -(c->Left() + c->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(),
                         [&key](const TControl* a, const TControl* b) { return key(a) < key(b); });
        for (TControl* c : list) {
            // Clamped per control: once earlier controls overfill the rectangle, its remaining
            // width or height is negative and later controls get zero.
            const int w = std::max(rect.Width(), 0);
            const int h = std::max(rect.Height(), 0);
            switch (align) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, w, c->Height());
                rect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - c->Height(), w, c->Height());
                rect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, c->Width(), h);
                rect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), h);
                rect.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(rect.Left, rect.Top, w, h);
                break;
            default:
                break;
            }
        }
    }
}

void TWinControl::Resize() {
    // Layout runs before the event, so OnResize handlers see the children already placed.
    Realign();
    TControl::Resize();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* c : controls_) {
        if (c->ParentFont()) {
            c->ApplyFont();
        }
    }
}

void TWinControl::ColorChanged() {
    if (Handle() != nullptr) {
        const TColor color = EffectiveColor();
        // clDefault and clNone leave the background unfilled, so the style's own shows.
        if (color != clDefault && color != clNone) {
            QPalette palette = Handle()->palette();
            palette.setColor(QPalette::Window, ToQColor(color));
            Handle()->setPalette(palette);
            Handle()->setAutoFillBackground(true);
        } else {
            Handle()->setAutoFillBackground(false);
        }
    }
    TControl::ColorChanged();
    for (TControl* c : controls_) {
        if (c->ParentColor()) {
            c->ApplyColor();
        }
    }
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
    // The key is passed by reference, so a handler can change or zero it and the caller sees the
    // change.
    if (OnKeyDown) {
        OnKeyDown(this, key, shift);
    }
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) {
        OnKeyPress(this, key);
    }
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (OnKeyUp) {
        OnKeyUp(this, key, shift);
    }
}

void TWinControl::DoEnter() {
    if (OnEnter) {
        OnEnter(this);
    }
}

void TWinControl::DoExit() {
    if (OnExit) {
        OnExit(this);
    }
}

// ---------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
    auto* widget = new TPaintWidget(this);
    // Graphic controls never take the keyboard focus.
    widget->setFocusPolicy(Qt::NoFocus);
    SetWidget(widget);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

} // namespace qv
