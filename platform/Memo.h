#pragma once
// A multi-line edit box on a native plain-text editor. Text is the control's Caption, with
// CR LF between lines.

#include "platform/Control.h"

#include <string>
#include <vector>

namespace qv {

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);

    const std::string& Caption() const override;
    void SetCaption(const std::string& value) override;
    // Long lines wrap at the control's width when set.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // The lines as they show, wrapped lines split where they wrap.
    std::vector<std::string> VisualLines() const;
    // Puts the caret at the start and scrolls there.
    void CaretToStart();
    // Height of one line of text in the control's font.
    int LineHeight() const;
    // Width and height the frame and margins add around the text.
    int FrameWidth() const;

    // Raised whenever the text changes, by typing or by code.
    TNotifyEvent OnChange;

protected:
    bool MouseMakesClick() const override { return false; }
    void ColorChanged() override;

private:
    void TextFromWidget();

    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    bool readOnly_ = false;
    bool updating_ = false;
    mutable std::string text_;
};

} // namespace qv
