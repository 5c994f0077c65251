/*
 * Converts single fields between their escaped source form and raw bytes, and cuts source text
 * into lines with an indentation width and bar-separated fields. SplitSourceLines leaves each
 * field escaped and pointing into the caller's text, so that text must outlive the returned lines;
 * UnescapeField is applied to a field only after splitting. EscapeField writes a field in the form
 * that splitting and unescaping take apart.
 */
#include "tools/qvpack/TextEscapes.h"

#include "engine/parse/UrlHelpers.h"

namespace qv::pack {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Trims only spaces and tabs, the same set EscapeField protects at a field's ends.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

std::string UnescapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash as the last character has nothing to escape and is kept as is.
        if (c != '\\' || i + 1 >= field.size()) {
            out += c;
            continue;
        }
        const char e = field[i + 1];
        switch (e) {
        case '\\':
        case '|':
        case '#':
            out += e;
            ++i;
            continue;
        case 't':
            out += '\t';
            ++i;
            continue;
        case 'r':
            out += '\r';
            ++i;
            continue;
        case 'n':
            out += '\n';
            ++i;
            continue;
        case 'x':
            if (i + 3 < field.size() && HexDigitValue(field[i + 2]) >= 0 &&
                HexDigitValue(field[i + 3]) >= 0) {
                // Two hex digits give one byte: "\x41" yields 0x41, and the index moves past the x
                // and both digits.
                out += static_cast<char>(HexDigitValue(field[i + 2]) * 16 + HexDigitValue(field[i + 3]));
                i += 3;
                continue;
            }
            break;
        default:
            break;
        }
        // An unrecognised or incomplete escape keeps the backslash, and the next character is then
        // read normally, so "C:\Books" stays unchanged.
        out += c;
    }
    return out;
}

std::string EscapeField(std::string_view field) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t lead = 0;
    // Leading and trailing blanks are escaped because SplitSourceLines trims them: for "  a " lead
    // is 2 and trail is 3, giving "\x20\x20a\x20".
    while (lead < field.size() && IsBlank(field[lead])) {
        ++lead;
    }
    std::size_t trail = field.size();
    while (trail > lead && IsBlank(field[trail - 1])) {
        --trail;
    }
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '|') {
            out += '\\';
            out += c;
        } else if (c == '#' && i == 0) {
            out += "\\#";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F || (IsBlank(c) && (i < lead || i >= trail))) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<TSourceLine> SplitSourceLines(std::string_view text) {
    std::vector<TSourceLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        TSourceLine l;
        l.Number = number;
        std::size_t i = 0;
        for (; i < line.size() && IsBlank(line[i]); ++i) {
            // A tab jumps to the next multiple of 8: three spaces followed by a tab give indent 8.
            l.Indent = line[i] == '\t' ? (l.Indent / 8 + 1) * 8 : l.Indent + 1;
        }
        const std::string_view rest = line.substr(i);
        if (rest.empty() || rest[0] == '#') {
            continue;
        }
        std::size_t fieldStart = 0;
        // Running k up to rest.size() lets the end of the line close the last field, so every kept
        // line has at least one field.
        for (std::size_t k = 0; k <= rest.size(); ++k) {
            // The character after a backslash is skipped, so "\|" stays inside its field for
            // UnescapeField to resolve.
            if (k + 1 < rest.size() && rest[k] == '\\') {
                ++k; // the escaped character never splits
                continue;
            }
            if (k == rest.size() || rest[k] == '|') {
                l.Fields.push_back(TrimBlanks(rest.substr(fieldStart, k - fieldStart)));
                l.HasBar = l.HasBar || k < rest.size();
                fieldStart = k + 1;
            }
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

} // namespace qv::pack
