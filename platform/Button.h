#pragma once
// Push buttons and check boxes on native widgets. A button with a ModalResult closes the
// modal form it sits on with that result; Enter presses the form's Default button (or the
// focused button) and Esc its Cancel button.

#include "platform/Control.h"

namespace qv {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    void SetCaption(const std::string& value) override;
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    void Click() override;

protected:
    bool MouseMakesClick() const override { return false; }

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);

    void SetCaption(const std::string& value) override;
    bool Checked() const { return state_ == cbChecked; }
    // Changing the state by code clicks the box too, as the user would.
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value);
    // taRightJustify puts the text right of the box, taLeftJustify left of it.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

protected:
    bool MouseMakesClick() const override { return false; }

private:
    void StateFromWidget();

    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

} // namespace qv
