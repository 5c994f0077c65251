/*
 * Reads and writes a book's remembered window as a short text file: a header line followed by
 * KEY=VALUE lines. Loading rejects a file that is over the size cap, lacks the header, or is
 * missing any of the four bounds, and every number's range is checked through Number. Saving
 * writes the same keys through ReplaceReaderFile. FitToScreen then moves remembered bounds onto
 * the current screen.
 */
#include "app/WindowMemory.h"

#include "app/ReaderFiles.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {
namespace {

constexpr const char* kHeader = "qv-window 1";
constexpr std::uintmax_t kMaxFileBytes = 4096;
// Far beyond any screen, and small enough that no sum of them overflows.
constexpr int kMaxPixels = 100000;

// Accepts only a whole decimal string within [low, high]. "12px", " 5" and "+5" all fail, as does
// any value out of range.
std::optional<int> Number(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::filesystem::path WindowMemoryFile(const std::string& bookPath) {
    return ReaderFile(bookPath, "windows");
}

std::optional<TWindowMemory> LoadWindowMemory(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing or unreadable file shows up here as a size error.
    if (file.empty() || error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.rfind(kHeader, 0) != 0) {
        return std::nullopt;
    }
    TWindowMemory m;
    // LEFT, TOP, WIDTH and HEIGHT must each appear with a valid value. If a key appears twice, the
    // later valid value wins.
    bool placed[4] = {};
    while (std::getline(in, line)) {
        // Copes with files saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // An invalid value leaves the field at its default and its flag unset. A bad bound
        // therefore rejects the whole file, while a bad PANEWIDTH or TEXTSIZE simply stays -1.
        auto set = [&](int& field, int low, int high, bool* seen) {
            if (const auto n = Number(value, low, high)) {
                field = *n;
                if (seen != nullptr) {
                    *seen = true;
                }
            }
        };
        if (key == "LEFT") {
            set(m.Left, -kMaxPixels, kMaxPixels, &placed[0]);
        } else if (key == "TOP") {
            set(m.Top, -kMaxPixels, kMaxPixels, &placed[1]);
        } else if (key == "WIDTH") {
            set(m.Width, 1, kMaxPixels, &placed[2]);
        } else if (key == "HEIGHT") {
            set(m.Height, 1, kMaxPixels, &placed[3]);
        } else if (key == "MAXIMIZED") {
            // Any value other than exactly "1" counts as not maximized.
            m.Maximized = value == "1";
        } else if (key == "PANEWIDTH") {
            set(m.PaneWidth, 0, kMaxPixels, nullptr);
        } else if (key == "TEXTSIZE") {
            set(m.TextSize, 4, 72, nullptr);
        }
    }
    if (!std::all_of(std::begin(placed), std::end(placed), [](bool b) { return b; })) {
        return std::nullopt;
    }
    return m;
}

bool SaveWindowMemory(const std::filesystem::path& file, const TWindowMemory& m) {
    std::ostringstream text;
    text << kHeader << '\n'
         << "LEFT=" << m.Left << '\n'
         << "TOP=" << m.Top << '\n'
         << "WIDTH=" << m.Width << '\n'
         << "HEIGHT=" << m.Height << '\n'
         << "MAXIMIZED=" << (m.Maximized ? 1 : 0) << '\n';
    // A negative pane width or a non-positive text size is left out of the file, so it loads back
    // as -1.
    if (m.PaneWidth >= 0) {
        text << "PANEWIDTH=" << m.PaneWidth << '\n';
    }
    if (m.TextSize > 0) {
        text << "TEXTSIZE=" << m.TextSize << '\n';
    }
    return ReplaceReaderFile(file, text.str());
}

TWindowMemory FitToScreen(TWindowMemory m, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        return m;
    }
    // Width and height are clamped first, which keeps each position clamp's low bound at or below
    // its high bound. On a 1920-wide screen, a window 2000 wide at left 100 becomes 1920 wide at
    // left 0.
    m.Width = std::clamp(m.Width, 1, screenWidth);
    m.Height = std::clamp(m.Height, 1, screenHeight);
    m.Left = std::clamp(m.Left, 0, screenWidth - m.Width);
    m.Top = std::clamp(m.Top, 0, screenHeight - m.Height);
    return m;
}

} // namespace qv
