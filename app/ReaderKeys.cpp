/*
 * Maps key presses to viewer commands and reader tools, then acts on them in the main form. Each
 * mapper compares only the Ctrl, Alt and Shift bits (Shift is left out for text size), so any
 * other state bits do not block a match. KeyDown tries the tool keys first and then the window
 * commands. It sets key to 0 whenever it acts, so later handling sees no key.
 */
#include "app/ReaderKeys.h"

#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "platform/KeyInput.h"

namespace qv {

namespace {

// Shift is pressed on many layouts to reach "+", so it does not matter for text size.
TShiftState Modifiers(TShiftState shift, bool ignoreShift) {
    TShiftState mask = SetOf(ssCtrl, ssAlt);
    if (!ignoreShift) {
        mask |= SetOf(ssShift);
    }
    return shift & mask;
}

} // namespace

std::string_view WindowKeyCommand(std::uint16_t key, TShiftState shift) {
    if (Modifiers(shift, false) == SetOf(ssAlt)) {
        if (key == VK_LEFT) {
            return "GOBACK";
        }
        if (key == VK_RIGHT) {
            return "GONEXT";
        }
    }
    // Shift is masked out here, so Ctrl+Shift+plus still counts as Ctrl+plus, but Ctrl+Alt+plus
    // does not.
    if (Modifiers(shift, true) == SetOf(ssCtrl)) {
        if (key == VK_ADD || key == VK_OEM_PLUS) {
            return "INCFONT";
        }
        if (key == VK_SUBTRACT || key == VK_OEM_MINUS) {
            return "DECFONT";
        }
    }
    if (Modifiers(shift, false) == SetOf(ssCtrl) && (key == 'W' || key == 'Q')) {
        return "CLOSE";
    }
    return {};
}

std::string_view PageKeyCommand(std::uint16_t key, TShiftState shift) {
    if (key != VK_BACK) {
        return {};
    }
    if (Modifiers(shift, false) == 0) {
        return "GOBACK";
    }
    if (Modifiers(shift, false) == SetOf(ssShift)) {
        return "GONEXT";
    }
    return {};
}

TToolKey ToolKey(std::uint16_t key, TShiftState shift) {
    // F3 is written as an offset from F1, which relies on the function keys having consecutive
    // codes.
    constexpr std::uint16_t keyF3 = VK_F1 + 2;
    const TShiftState held = Modifiers(shift, false);
    if (key == keyF3 && held == 0) {
        return TToolKey::FindNext;
    }
    if (key == keyF3 && held == SetOf(ssShift)) {
        return TToolKey::FindPrevious;
    }
    // Every remaining tool key needs Ctrl alone, so Ctrl+Shift+F gives None.
    if (held != SetOf(ssCtrl)) {
        return TToolKey::None;
    }
    switch (key) {
    case 'F':
        return TToolKey::Find;
    case 'D':
        return TToolKey::AddBookmark;
    case 'B':
        return TToolKey::Bookmarks;
    default:
        return TToolKey::None;
    }
}

void TFrmMain::KeyDown(std::uint16_t& key, TShiftState shift) {
    // The base handler runs first, before key may be cleared below.
    TForm::KeyDown(key, shift);
    // Tool keys act only when a view exists. Without a view, the key falls through to the window
    // commands, which return early without a view as well.
    if (const TToolKey tool = ToolKey(key, shift); tool != TToolKey::None && view_ != nullptr) {
        key = 0;
        switch (tool) {
        case TToolKey::Find:
            ShowFindBar();
            break;
        case TToolKey::FindNext:
            FindAgain(false);
            break;
        case TToolKey::FindPrevious:
            FindAgain(true);
            break;
        case TToolKey::AddBookmark:
            AddBookmark();
            break;
        case TToolKey::Bookmarks:
            ShowBookmarkMenu();
            break;
        case TToolKey::None:
            break;
        }
        return;
    }
    const std::string_view command = WindowKeyCommand(key, shift);
    if (command.empty() || view_ == nullptr) {
        return;
    }
    key = 0;
    ExecCommand(std::string(command));
}

void TFrmMain::FocusTopic() {
    if (view_ == nullptr) {
        return;
    }
    THTMLViewer* viewer = view_->FocusedViewer();
    // If no frame has the focus, the first frame's viewer takes it.
    if (viewer == nullptr && view_->ViewerCount() > 0) {
        viewer = view_->Viewers(0);
    }
    if (viewer != nullptr && viewer->CanFocus()) {
        viewer->SetFocus();
    }
}

} // namespace qv
