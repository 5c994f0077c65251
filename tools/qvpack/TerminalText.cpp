/*
 * Copies text byte by byte into a new string, writing backslashes, C0 controls, DEL and two-byte
 * UTF-8 encodings of U+0080..U+009F as escapes, so that escape sequences in a name print as text.
 */
#include "tools/qvpack/TerminalText.h"

namespace qv::pack {
namespace {

// Writes one byte as \x and two lowercase hex digits, high nibble first: 0x1B becomes "\x1b".
void AppendHex(std::string& out, unsigned char c) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
}

} // namespace

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Doubling the backslash keeps a literal "\x1b" in a name distinct from an escaped byte.
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            AppendHex(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F: a terminal in UTF-8 takes U+009B as the start of a command.
            AppendHex(out, c);
            AppendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace qv::pack
