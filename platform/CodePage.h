#pragma once
// 8-bit text in Windows code pages, converted to and from UTF-16 through ICU. Documents
// name their code page by its Windows number; 0 means the system ANSI code page, which
// is 1252 unless a caller sets another.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int CP_ACP = 0;
inline constexpr int CP_OEMCP = 1;
inline constexpr int CP_MACCP = 2;
inline constexpr int CP_UTF8 = 65001;

int SystemCodePage();
void SetSystemCodePage(int codePage);

// Whether text in this code page can be converted at all.
bool IsCodePageSupported(int codePage);

// Bytes to UTF-16. Returns false (and leaves `out` empty) when the code page is not
// supported; undecodable bytes become U+FFFD.
bool TryDecodeCodePage(std::string_view bytes, int codePage, std::u16string& out);
// As above, but an unsupported code page falls back to the system code page.
std::u16string DecodeCodePage(std::string_view bytes, int codePage);
// Whether the code page is usable and reads bytes below 0x80 as the same ASCII characters
// (all but the 16-bit and 7-bit shifting ones), so plain ASCII text needs no converter.
bool ReadsAsciiAsIs(int codePage);

// UTF-16 to bytes; characters the code page lacks become '?'. An unsupported code page
// falls back to the system code page.
std::string EncodeCodePage(std::u16string_view text, int codePage);

// Number of bytes that the character starting at `bytes` occupies in the code page
// (1 for single-byte code pages; lead/trail pairs and UTF-8 sequences are longer).
// Never less than 1 nor more than what is left.
std::size_t CharByteLength(std::string_view bytes, int codePage);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace qv
