#include "tools/qvpack/HtmlTitle.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>

namespace qv::pack {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    if (needle.empty() || haystack.size() < needle.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && Lower(haystack[i + k]) == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The entities that titles use in practice. Pages are decoded in full by the engine; a
// title only needs to read well in a list.
struct Entity {
    std::string_view Name;
    char16_t Code;
};
constexpr Entity kEntities[] = {
    {"amp", u'&'},       {"lt", u'<'},        {"gt", u'>'},        {"quot", u'"'},
    {"apos", u'\u2019'}, {"nbsp", u'\u00A0'}, {"copy", u'\u00A9'}, {"reg", u'\u00AE'},
    {"trade", u'\u2122'}, {"ndash", u'\u2013'}, {"mdash", u'\u2014'}, {"hellip", u'\u2026'},
    {"laquo", u'\u00AB'}, {"raquo", u'\u00BB'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'},
    {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"euro", u'\u20AC'}, {"auml", u'\u00E4'},
    {"ouml", u'\u00F6'},  {"uuml", u'\u00FC'},  {"Auml", u'\u00C4'}, {"Ouml", u'\u00D6'},
    {"Uuml", u'\u00DC'},  {"szlig", u'\u00DF'}, {"eacute", u'\u00E9'}, {"egrave", u'\u00E8'},
    {"agrave", u'\u00E0'}, {"ccedil", u'\u00E7'}, {"deg", u'\u00B0'}, {"middot", u'\u00B7'},
};

void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp == 9) {
        out.push_back(u' ');
    } else if (cp < 32) {
        out.push_back(u'?');
    } else if (cp >= 127 && cp <= 159) {
        // A reference in this range means the byte of the system code page.
        const char byte = static_cast<char>(cp);
        out += DecodeCodePage(std::string_view(&byte, 1), CP_ACP);
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(u'?');
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
bool IsAlnum(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z'); }

std::u16string DecodeReferences(std::string_view text) {
    std::u16string out;
    std::size_t plainStart = 0;
    auto flushPlain = [&](std::size_t end) {
        out += DecodeCodePage(text.substr(plainStart, end - plainStart), CP_ACP);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        std::size_t j = i + 1;
        std::uint32_t cp = 0;
        bool ok = false;
        if (j < text.size() && text[j] == '#') {
            ++j;
            const bool hex = j < text.size() && Lower(text[j]) == 'x';
            j += hex ? 1 : 0;
            const std::size_t digits = j;
            while (j < text.size() && (hex ? IsHex(text[j]) : IsDigit(text[j])) && cp <= 0x10FFFF) {
                const char c = Lower(text[j]);
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
                ++j;
            }
            ok = j > digits;
        } else {
            const std::size_t nameStart = j;
            while (j < text.size() && j - nameStart < 11 && IsAlnum(text[j])) {
                ++j;
            }
            const std::string_view name = text.substr(nameStart, j - nameStart);
            for (const auto& e : kEntities) {
                if (e.Name == name) {
                    cp = e.Code;
                    ok = true;
                    break;
                }
            }
        }
        if (!ok) {
            continue;
        }
        flushPlain(i);
        AppendCodePoint(out, cp);
        if (j < text.size() && text[j] == ';') {
            ++j;
        }
        plainStart = j;
        i = j - 1;
    }
    flushPlain(text.size());
    return out;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\u00A0';
}

} // namespace

bool IsHtmlFileName(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), Lower);
    return ext == "htm" || ext == "html";
}

std::string HtmlTitle(std::string_view html) {
    std::size_t open = FindNoCase(html, "<title", 0);
    while (open != std::string_view::npos) {
        const std::size_t after = open + 6;
        if (after < html.size() && (html[after] == '>' || IsBlank(static_cast<char16_t>(html[after])))) {
            break;
        }
        open = FindNoCase(html, "<title", after);
    }
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t start = html.find('>', open);
    if (start == std::string_view::npos) {
        return {};
    }
    std::size_t end = FindNoCase(html, "</title", start + 1);
    if (end == std::string_view::npos) {
        end = html.size();
    }
    const std::u16string decoded = DecodeReferences(html.substr(start + 1, end - start - 1));
    std::u16string collapsed;
    for (char16_t c : decoded) {
        if (IsBlank(c)) {
            if (!collapsed.empty() && collapsed.back() != u' ') {
                collapsed.push_back(u' ');
            }
        } else {
            collapsed.push_back(c);
        }
    }
    while (!collapsed.empty() && collapsed.back() == u' ') {
        collapsed.pop_back();
    }
    return EncodeCodePage(collapsed, CP_ACP);
}

} // namespace qv::pack
