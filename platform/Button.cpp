/*
 * Wraps Qt push buttons and check boxes. Each constructor creates its bridged native widget, sends
 * the widget's clicked signal to TWidgetEvents::NativeClick, makes the control a tab stop and
 * gives it a default size. The setters keep the field and the native widget in step.
 * TButton::Click passes its modal result to the nearest enclosing form before the usual click
 * handling. TCheckBox reads its state back from the widget before a user click is reported, and
 * clicks itself when code changes its state outside loading.
 */
#include "platform/Button.h"

#include "platform/Form.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QCheckBox>
#include <QPushButton>

namespace qv {

TButton::TButton(TComponent* owner) : TWinControl(owner, false) {
    auto* button = new TBridge<QPushButton>(this);
    // The button is the connection's context object, so Qt breaks the connection when the widget
    // is destroyed.
    QObject::connect(button, &QPushButton::clicked, button,
                     [this]() { TWidgetEvents::NativeClick(this); });
    SetWidget(button);
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    static_cast<QPushButton*>(Handle())->setText(ToQString(value));
}

void TButton::SetDefault(bool value) {
    default_ = value;
    static_cast<QPushButton*>(Handle())->setDefault(value);
}

void TButton::Click() {
    // Only the first TForm found walking up the parents gets the result; with none, nothing is
    // set. The ordinary click always runs afterwards.
    if (modalResult_ != mrNone) {
        for (TControl* c = Parent(); c != nullptr; c = c->Parent()) {
            if (auto* form = dynamic_cast<TForm*>(c)) {
                form->SetModalResult(modalResult_);
                break;
            }
        }
    }
    TWinControl::Click();
}

// ---------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, false) {
    auto* box = new TBridge<QCheckBox>(this);
    QObject::connect(box, &QCheckBox::clicked, box, [this]() {
        // state_ is updated before the click is reported, so handlers that read Checked() or
        // State() see the new value.
        StateFromWidget();
        TWidgetEvents::NativeClick(this);
    });
    SetWidget(box);
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    static_cast<QCheckBox*>(Handle())->setText(ToQString(value));
}

void TCheckBox::StateFromWidget() {
    // Qt::Unchecked and any other value become cbUnchecked.
    switch (static_cast<QCheckBox*>(Handle())->checkState()) {
    case Qt::Checked:
        state_ = cbChecked;
        break;
    case Qt::PartiallyChecked:
        state_ = cbGrayed;
        break;
    default:
        state_ = cbUnchecked;
        break;
    }
}

void TCheckBox::SetState(TCheckBoxState value) {
    // Setting the current state again returns early, with no widget update and no Click.
    if (value == state_) {
        return;
    }
    state_ = value;
    auto* box = static_cast<QCheckBox*>(Handle());
    box->setCheckState(value == cbChecked  ? Qt::Checked
                       : value == cbGrayed ? Qt::PartiallyChecked
                                           : Qt::Unchecked);
    // While loading, the state changes silently, without a Click.
    if (!Loading()) {
        Click();
    }
}

void TCheckBox::SetAllowGrayed(bool value) {
    allowGrayed_ = value;
    static_cast<QCheckBox*>(Handle())->setTristate(value);
}

void TCheckBox::SetAlignment(TAlignment value) {
    alignment_ = value;
    // taLeftJustify is shown with a right-to-left layout, which puts the text left of the box;
    // every other alignment uses left-to-right.
    Handle()->setLayoutDirection(value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace qv
