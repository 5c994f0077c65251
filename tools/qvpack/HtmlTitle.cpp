/*
 * Extracts the title text of an HTML page and recognises HTML file names by extension. HtmlTitle
 * finds the first real title tag with a case-insensitive search and takes the text up to the
 * closing tag or the page end. It then decodes references in the page's code page, folds blanks to
 * single spaces and re-encodes.
 */
#include "tools/qvpack/HtmlTitle.h"

#include "engine/parse/Entities.h"
#include "navpane/SearchText.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace qv::pack {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the haystack is lowered, so the needle must be given in lower case: "<title" matches
// "<TITLE", but "<TITLE" would match nothing.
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
    // Skips tags that only start with these letters, such as "<titlex": the character right after
    // the six letters must be '>' or a blank.
    while (open != std::string_view::npos) {
        const std::size_t after = open + 6;
        if (after < html.size() &&
            (html[after] == '>' || IsBlank(static_cast<char16_t>(html[after])))) {
            break;
        }
        open = FindNoCase(html, "<title", after);
    }
    if (open == std::string_view::npos) {
        return {};
    }
    // The first '>' after the tag name ends the opening tag, so any attributes inside it are
    // passed over.
    const std::size_t start = html.find('>', open);
    if (start == std::string_view::npos) {
        return {};
    }
    std::size_t end = FindNoCase(html, "</title", start + 1);
    if (end == std::string_view::npos) {
        end = html.size();
    }
    // A UTF-8 page keeps a UTF-8 title, which the viewer shows as such; any other page's
    // title is stored in the system code page, as books always had it.
    const int codePage = PageCodePage(html, CP_ACP) == CP_UTF8 ? CP_UTF8 : CP_ACP;
    const std::u16string decoded =
        DecodeHtmlText(html.substr(start + 1, end - start - 1), codePage);
    std::u16string collapsed;
    // Leading blanks vanish because a space is pushed only after some text, and trailing ones are
    // popped below: "  A\n\tB " gives "A B".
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
    return codePage == CP_UTF8 ? Utf16ToUtf8(collapsed) : EncodeCodePage(collapsed, CP_ACP);
}

} // namespace qv::pack
