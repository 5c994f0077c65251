#pragma once
// The keys a reader expects of a desktop program, as commands of the viewer.

#include "platform/ControlTypes.h"

#include <cstdint>
#include <string_view>

namespace qv {

// The command for a key pressed anywhere in the main window (Alt+Left and Alt+Right,
// Ctrl+plus and Ctrl+minus, Ctrl+W and Ctrl+Q), or empty.
std::string_view WindowKeyCommand(std::uint16_t key, TShiftState shift);

// The command for a key pressed while the page has the focus (Backspace, Shift+Backspace),
// or empty. Edit boxes keep Backspace for themselves.
std::string_view PageKeyCommand(std::uint16_t key, TShiftState shift);

// Keys of the reader's own tools, wherever the focus is.
enum class TToolKey : std::uint8_t {
    None,
    Find,         // Ctrl+F: the find bar
    FindNext,     // F3
    FindPrevious, // Shift+F3
    AddBookmark,  // Ctrl+D
    Bookmarks,    // Ctrl+B: the list of bookmarks
};
TToolKey ToolKey(std::uint16_t key, TShiftState shift);

} // namespace qv
