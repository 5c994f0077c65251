#pragma once
// The system message box. A test installs a handler that records the box and answers for
// the user; without one, a real modal box is shown.

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

class TForm;

// Buttons (low nibble) and icons, as the desktop's message box takes them.
inline constexpr std::uint32_t MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNO = 0x04;
inline constexpr std::uint32_t MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
                               MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
                               MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;
// What the box returns: the button pressed.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

struct TMessageBoxRequest {
    std::string Caption;
    std::string Text; // UTF-8
    std::uint32_t Flags = 0;
};

// Shows the box modally over `owner` (may be null) and returns the button pressed.
int ShowMessageBox(TForm* owner, const TMessageBoxRequest& request);

using TMessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;
// Replaces the real box (an empty handler restores it); returns the previous handler.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

} // namespace qv
