// Link names as paths of this system, and the small text tests link handling needs.

#include "engine/view/LinkPaths.h"

#include "engine/parse/UrlHelpers.h"
#include "platform/TextCompare.h"

namespace qv {

std::string UpperAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (SameTextAscii(text.substr(i, part.size()), part)) {
            return true;
        }
    }
    return false;
}

// A file URL or link as a path of this system: %hh escapes decoded, a "file:" prefix
// removed, and backslashes (links written for other systems) turned into slashes.
std::string LinkToPath(std::string_view link) {
    std::string out;
    out.reserve(link.size());
    for (std::size_t i = 0; i < link.size(); ++i) {
        const auto hex = HexDigitValue;
        if (link[i] == '%' && i + 2 < link.size() && hex(link[i + 1]) >= 0 &&
            hex(link[i + 2]) >= 0) {
            out += static_cast<char>(hex(link[i + 1]) * 16 + hex(link[i + 2]));
            i += 2;
        } else {
            out += link[i] == '\\' ? '/' : link[i];
        }
    }
    for (std::string_view prefix : {"file:///", "file://", "file:"}) {
        if (out.size() >= prefix.size() &&
            SameTextAscii(std::string_view(out).substr(0, prefix.size()), prefix)) {
            out.erase(0, prefix.size() - (prefix == "file:///" ? 1 : 0));
            break;
        }
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


} // namespace qv
