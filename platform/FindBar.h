#pragma once
// The find bar: a strip laid over the page with a word box, previous and next buttons, a
// "match case" switch, what was found ("3 of 12", or a not-found warning) and a close
// button. Enter finds the next, Shift+Enter the previous, Esc closes it; the host does the
// finding through its events.

#include "platform/Control.h"

#include <functional>
#include <string>

namespace qv {

class TFindBar : public TWinControl {
public:
    explicit TFindBar(TComponent* owner);

    std::string Text() const;
    // Changes the word box; raises OnChange when the text differs.
    void SetText(const std::string& value);
    bool MatchCase() const;
    void SetMatchCase(bool value);
    // The text beside the word box; a not-found status also tints the box.
    void SetStatus(const std::string& text, bool notFound);
    const std::string& Status() const { return status_; }
    bool NotFound() const { return notFound_; }
    // The captions, from the book's language entry.
    void SetCaptions(const std::string& label, const std::string& previous, const std::string& next,
                     const std::string& matchCase, const std::string& close);
    // Gives the word box the keyboard with its text selected, to be typed over.
    void FocusText();
    // The height the bar wants at its font.
    int PreferredHeight() const;

    void KeyDown(std::uint16_t& key, TShiftState shift) override;

    // The words or the case switch changed (typing finds as it goes).
    TNotifyEvent OnChange;
    // Next (backwards false) or previous find: Enter, Shift+Enter, F3 or the buttons.
    std::function<void(TComponent* sender, bool backwards)> OnFindNext;
    // Esc or the close button: the host hides the bar.
    TNotifyEvent OnCloseBar;

protected:
    bool MouseMakesClick() const override { return false; }

private:
    void Changed();
    void FindNext(bool backwards);
    void CloseBar();

    std::string status_;
    bool notFound_ = false;
};

} // namespace qv
