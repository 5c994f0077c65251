/*
 * These functions build the clipboard's HTML form of a selection. CutSource trims the page source
 * at the selection's end without leaving a partial tag. Clean copies it, puts the start marker at
 * the selection's start, drops META and DOCTYPE elements and defuses "page-break-". InsertStyle
 * adds a body font rule. The result is converted to UTF-8 and wrapped between the DOCTYPE line and
 * the end marker. AddHtmlClipboardHeader then puts in front a header whose byte offsets include
 * the header's own length.
 */
#include "engine/layout/ClipboardHtml.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace qv {
namespace {

constexpr std::string_view StartMarker = "<!--StartFragment-->";
constexpr std::string_view EndMarker = "<!--EndFragment-->";
constexpr std::string_view DocType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";

// Only ASCII letters are folded; other bytes compare as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text at `at` begins with `word` (lower case), ignoring case.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    // `at` is checked first so that `text.size() - at` cannot wrap around.
    if (at > text.size() || text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (Lower(text[at + k]) != word[k]) {
            return false;
        }
    }
    return true;
}

// The position just after the start tag `<name ...>` (name in lower case), or npos.
std::size_t AfterStartTag(std::string_view text, std::string_view name) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (!StartsWithNoCase(text, at + 1, name)) {
            continue;
        }
        const std::size_t next = at + 1 + name.size();
        // The name must be followed by '>' or whitespace, so "<header>" does not match "head". A
        // name that reaches the end of the text fails.
        if (next < text.size() && (text[next] == '>' || text[next] == ' ' || text[next] == '\t' ||
                                   text[next] == '\r' || text[next] == '\n')) {
            const std::size_t close = text.find('>', next);
            // A start tag with no closing '>' counts as not found.
            return close == std::string_view::npos ? std::string_view::npos : close + 1;
        }
    }
    return std::string_view::npos;
}

// The source up to the selection's end, never ending inside a tag.
std::string CutSource(const std::string& source, int endSourcePos) {
    std::string cut;
    if (endSourcePos >= 0) {
        cut = source.substr(0, std::min(source.size(), static_cast<std::size_t>(endSourcePos)));
    } else {
        cut = source;
        if (!cut.empty() && cut.back() == '>') {
            cut += ' ';
        }
    }
    // A '<' with no '>' after it is a tag cut off by the end position, and it is dropped:
    // "ab<b>cd</" becomes "ab<b>cd".
    const std::size_t lt = cut.rfind('<');
    if (lt != std::string::npos) {
        const std::size_t gt = cut.rfind('>');
        if (gt == std::string::npos || gt < lt) {
            cut.resize(lt);
        }
    }
    return cut;
}

// Copies the cut source with the start marker put in, META and DOCTYPE elements left out,
// and every "page-break-" made harmless by losing its first letter.
std::string Clean(std::string_view cut, std::size_t start) {
    std::string out;
    out.reserve(cut.size() + StartMarker.size());
    bool marked = false;
    std::size_t i = 0;
    while (i < cut.size()) {
        // The marker goes before the first character kept at or after `start`.
        if (!marked && i >= start) {
            out += StartMarker;
            marked = true;
        }
        const char c = cut[i];
        if (c == '<' &&
            (StartsWithNoCase(cut, i, "<meta") || StartsWithNoCase(cut, i, "<!doctype"))) {
            const std::size_t gt = cut.find('>', i);
            const std::size_t next = gt == std::string_view::npos ? cut.size() : gt + 1;
            // When `start` falls inside a dropped META or DOCTYPE element, the marker goes where
            // that element was.
            if (!marked && start < next) {
                out += StartMarker;
                marked = true;
            }
            i = next;
            continue;
        }
        if ((c == 'p' || c == 'P') && StartsWithNoCase(cut, i, "page-break-")) {
            // Only the 'p' is skipped; the rest of the word is copied in later steps, so
            // "page-break-before" becomes "age-break-before".
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    // A start at or past the end of the cut puts the marker last.
    if (!marked) {
        out += StartMarker;
    }
    return out;
}

std::string StyleElement(const std::string& fontName, int fontSize) {
    std::string name;
    for (char c : fontName) {
        // A name that could close the quotes or the element would break the page.
        if (c != '"' && c != '<' && c != '>' && c != '\r' && c != '\n') {
            name += c;
        }
    }
    return "<style> body {font-size: " + std::to_string(fontSize) + "pt; font-family: \"" + name +
           "\"; }</style>";
}

void InsertStyle(std::string& html, const std::string& style) {
    // The style goes right after `<head ...>`. Without a head, a new head element goes after
    // `<html ...>`, or at the very start when there is no html tag either.
    if (const std::size_t head = AfterStartTag(html, "head"); head != std::string::npos) {
        html.insert(head, style);
        return;
    }
    const std::string wrapped = "<head>" + style + "</head>";
    const std::size_t root = AfterStartTag(html, "html");
    html.insert(root == std::string::npos ? 0 : root, wrapped);
}

std::string Offset(std::string_view name, std::size_t value) {
    char digits[32];
    // The width is at least 8, padded with zeros: 1234 gives "00001234".
    std::snprintf(digits, sizeof digits, "%.8zu", value);
    return std::string(name) + digits + "\r\n";
}

} // namespace

std::string MakeHtmlClipboardFragment(const std::string& source, int startSourcePos,
                                      int endSourcePos, const std::string& defFontName,
                                      int defFontSize, int sourceCodePage) {
    const std::string cut = CutSource(source, endSourcePos);
    // A negative start is clamped to 0, and a start past the end to the cut's length.
    const std::size_t start =
        std::min(cut.size(), static_cast<std::size_t>(std::max(0, startSourcePos)));
    std::string html = Clean(cut, start);
    InsertStyle(html, StyleElement(defFontName, defFontSize));
    // Only the marker and style text added here are ASCII; the rest is decoded from the page's
    // code page and re-encoded as UTF-8 unless it is already UTF-8.
    const int codePage = sourceCodePage == CP_ACP ? SystemCodePage() : sourceCodePage;
    if (codePage != CP_UTF8) {
        html = Utf16ToUtf8(DecodeCodePage(html, codePage));
    }
    std::string fragment;
    fragment.reserve(DocType.size() + html.size() + EndMarker.size());
    fragment += DocType;
    fragment += html;
    fragment += EndMarker;
    return fragment;
}

std::string AddHtmlClipboardHeader(const std::string& fragment, const std::string& sourceUrl) {
    std::string url;
    if (sourceUrl.empty()) {
        url = "unsaved:///ThtmlViewer.htm";
    } else if (sourceUrl.find("://") != std::string::npos) {
        url = sourceUrl;
    } else {
        url = "file://" + sourceUrl;
    }
    const std::size_t startMarker = fragment.find(StartMarker);
    // StartFragment points just after the start marker. A missing marker falls back to 0, and a
    // missing end marker to the fragment's end.
    const std::size_t startFragment =
        startMarker == std::string::npos ? 0 : startMarker + StartMarker.size();
    const std::size_t endMarker = fragment.rfind(EndMarker);
    const std::size_t endFragment = endMarker == std::string::npos ? fragment.size() : endMarker;
    // The offsets count the header itself; its length settles once the offsets have their
    // width (8 digits, more only beyond 99999999 bytes).
    std::string out;
    std::size_t headerLength = 0;
    // The first pass measures the header with zero offsets. The second writes the offsets with
    // that length; while the digit widths stay the same, the size repeats and the loop stops.
    for (int pass = 0; pass < 3; ++pass) {
        out = "Version:1.0\r\n";
        out += Offset("StartHTML:", headerLength);
        out += Offset("EndHTML:", headerLength + fragment.size());
        out += Offset("StartFragment:", headerLength + startFragment);
        out += Offset("EndFragment:", headerLength + endFragment);
        out += "SourceURL:" + url + "\r\n";
        if (out.size() == headerLength) {
            break;
        }
        headerLength = out.size();
    }
    out += fragment;
    return out;
}

} // namespace qv
