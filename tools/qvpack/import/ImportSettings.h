#pragma once
// What an imported help says about the book as a whole, as the folder's config.txt and
// mainform.txt. A window position is not taken: HTML Help places windows in pixels of the
// author's screen, the viewer in parts of the reader's, so the window is centred.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::pack {

// What the help says about the book as a whole.
struct TImportSettings {
    std::string Title;
    std::string DefaultTopic; // already a book topic reference
    std::uint32_t Lcid = 0;
    bool Maximized = false;
    bool HasIndex = false;
    // The main window's size and the navigation pane's width in pixels; -1 when not given.
    int WindowWidth = -1;
    int WindowHeight = -1;
    int NavWidth = -1;
};

// The locale number at the start of a "Language" option ("0x409 English (United States)").
std::uint32_t ParseLcid(std::string_view text);
// The font character set of the locale's ANSI code page, or -1 for western ones (the
// viewer's default).
int CharsetForLcid(std::uint32_t lcid);
// The ANSI code page of the locale; 0 (the system code page) for western ones.
int CodePageForLcid(std::uint32_t lcid);

// config.txt for the imported book.
std::string ImportConfigText(const TImportSettings& settings);

// mainform.txt: the standard window (BookDefaults.h) at the help window's size, with
// its navigation pane as wide as the help's. Sizes out of reason are left as they were.
std::string ImportMainFormText(const TImportSettings& settings);

} // namespace qv::pack
