#pragma once
// Captions of the contents tree and the keyword index come from the book, which may come
// from anyone. A caption no reader could take in is cut where it is read, so that a book
// cannot make the tree or the index list measure and draw megabytes of text per row.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t kMaxCaptionBytes = 1024;

// `text` cut to at most kMaxCaptionBytes. The cut backs off to the start of a UTF-8
// sequence, so a cut caption is as valid as the caption was.
inline std::string_view CapCaption(std::string_view text) {
    if (text.size() <= kMaxCaptionBytes) {
        return text;
    }
    std::size_t end = kMaxCaptionBytes;
    for (int back = 0;
         back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace qv
