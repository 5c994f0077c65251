/*
 * Copies configuration text line by line, replacing each PASSWORD line that has a value with a
 * PASSWORDHASH line while keeping every line end exactly as found.
 */
#include "tools/qvpack/ConfigPassword.h"

#include "platform/PasswordHash.h"
#include "platform/TextCompare.h"

namespace qv::pack {

std::string ProtectPasswords(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 128);
    std::size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CRLF each end a line, and a CRLF pair counts as one line end.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::size_t next = end;
        if (next < text.size()) {
            const bool crlf = text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n';
            next += crlf ? 2 : 1;
        }
        const std::string_view line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        // The key is everything before the first '=', compared untrimmed. "PASSWORD=a=b" hashes
        // "a=b", and "PASSWORD=" with nothing after it is copied unchanged.
        if (eq != std::string_view::npos && SameTextLocale(line.substr(0, eq), "PASSWORD") &&
            eq + 1 < line.size()) {
            out += "PASSWORDHASH=" + HashPassword(line.substr(eq + 1));
        } else {
            out += line;
        }
        out += text.substr(end, next - end);
        start = next;
    }
    return out;
}

} // namespace qv::pack
