#pragma once
// A one-line edit box on a native line edit. Text is the control's Caption.

#include "platform/Control.h"

namespace qv {

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    void SetCaption(const std::string& value) override;
    // At most this many characters; 0 means no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // Shown in place of every character when not 0.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    void SelectAll();
    int SelStart() const;
    int SelLength() const;

    // Raised whenever the text changes, by typing or by code.
    TNotifyEvent OnChange;

protected:
    bool MouseMakesClick() const override { return false; }
    void ColorChanged() override;

private:
    void TextFromWidget();

    int maxLength_ = 0;
    char passwordChar_ = 0;
    bool readOnly_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    bool updating_ = false;
};

} // namespace qv
