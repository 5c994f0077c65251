#pragma once
// How the reader left a book's window: its place and size, whether it was maximized, the
// width of the navigation pane and the text size. Kept per book in the reader's
// configuration folder (ReaderFiles.h, folder "windows"), read when the book opens (the
// author's template and configuration give the first placement) and written when it
// closes. A damaged file is ignored, never trusted: every number is checked for range.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

struct TWindowMemory {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
    int PaneWidth = -1; // -1: as the template has it
    int TextSize = -1;  // points of the page's default font; -1: as the book says

    bool operator==(const TWindowMemory&) const = default;
};

std::filesystem::path WindowMemoryFile(const std::string& bookPath);

// Nothing when there is no file or it is damaged or too large.
std::optional<TWindowMemory> LoadWindowMemory(const std::filesystem::path& file);
bool SaveWindowMemory(const std::filesystem::path& file, const TWindowMemory& memory);

// The remembered bounds on the screen as it is now (it may have shrunk or changed since):
// no larger than the screen, and moved so that the whole window is on it.
TWindowMemory FitToScreen(TWindowMemory memory, int screenWidth, int screenHeight);

} // namespace qv
