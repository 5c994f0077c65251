#pragma once
// A single radio button on a native widget. It does not switch its neighbours off by
// itself: the owner decides which buttons form a group (documents group by name).

#include "platform/Control.h"

namespace qv {

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);

    void SetCaption(const std::string& value) override;
    bool Checked() const { return checked_; }
    // Changing the state by code raises no click.
    void SetChecked(bool value);

protected:
    bool MouseMakesClick() const override { return false; }

private:
    bool checked_ = false;
};

} // namespace qv
