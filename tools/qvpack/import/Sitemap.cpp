/*
 * Reads an HTML Help contents or index file by scanning tags only, with no HTML tree. ReadSitemap
 * finds each '<', skips comments and hands the rest to ReadTag, which fills one reused TTag with a
 * lower-cased name and raw attribute values. A three-way state (outside, in an entry OBJECT, in a
 * properties OBJECT) decides where each PARAM goes. UL tags keep the list depth, and any UL or
 * OBJECT tag, like the end of input, completes the pending entry. TrimmedUtf8 turns every name and
 * value into trimmed UTF-8 in the page's code page; text between tags is never read.
 */
#include "tools/qvpack/import/Sitemap.h"
#include "engine/parse/UrlHelpers.h"

#include "engine/parse/Entities.h"
#include "navpane/SearchText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qv::pack {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Decoding comes first, so a reference such as a numeric tab also becomes a blank and is trimmed;
// "  Intro\n" gives "Intro".
std::string TrimmedUtf8(std::string_view raw, int codePage) {
    std::string text = Utf16ToUtf8(DecodeHtmlText(raw, codePage));
    // A value may run over lines, as attribute values do; control characters read as
    // blanks, and none reaches the contents or the index, whose lines they would break.
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    // Safe to subtract: a non-blank was found, so last is at least first.
    return text.substr(first, last - first + 1);
}

struct TTag {
    std::string Name; // lower-cased
    bool Closing = false;
    std::vector<std::pair<std::string, std::string_view>> Attributes; // name lower-cased, raw value
    // The first attribute of that name wins; an absent one gives an empty view.
    std::string_view Attribute(std::string_view name) const {
        for (const auto& [n, v] : Attributes) {
            if (n == name) {
                return v;
            }
        }
        return {};
    }
};

// Reads the tag whose '<' is at `at`; returns the offset after it, or `at` + 1 when the
// '<' starts no tag (it is then text).
std::size_t ReadTag(std::string_view s, std::size_t at, TTag& tag) {
    std::size_t p = at + 1;
    tag = TTag();
    if (p < s.size() && s[p] == '/') {
        tag.Closing = true;
        ++p;
    }
    const std::size_t nameStart = p;
    while (p < s.size() && std::isalnum(static_cast<unsigned char>(s[p]))) {
        ++p;
    }
    // No letter or digit after '<' or '</' ("<!DOCTYPE", "< b"): the scan resumes one past the
    // '<'.
    if (p == nameStart) {
        return at + 1;
    }
    tag.Name = LowerAscii(s.substr(nameStart, p - nameStart));
    while (p < s.size()) {
        // Skipping '/' lets self-closed "<param .../>" read like an open one.
        while (p < s.size() && (IsSpace(s[p]) || s[p] == '/')) {
            ++p;
        }
        if (p >= s.size() || s[p] == '>') {
            break;
        }
        const std::size_t attrStart = p;
        while (p < s.size() && !IsSpace(s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/') {
            ++p;
        }
        std::string name = LowerAscii(s.substr(attrStart, p - attrStart));
        while (p < s.size() && IsSpace(s[p])) {
            ++p;
        }
        std::string_view value;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && IsSpace(s[p])) {
                ++p;
            }
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                const char quote = s[p++];
                std::size_t close = s.find(quote, p);
                // An unclosed quote ends at the end of the tag, as browsers read it.
                if (close == std::string_view::npos) {
                    // With no '>' either, find gives npos and the value runs to the end of the
                    // input.
                    close = std::min(s.size(), s.find('>', p));
                }
                value = s.substr(p, close - p);
                p = std::min(s.size(), close + 1);
            } else {
                const std::size_t valueStart = p;
                while (p < s.size() && !IsSpace(s[p]) && s[p] != '>') {
                    ++p;
                }
                value = s.substr(valueStart, p - valueStart);
            }
        }
        // A name is empty only when the attribute starts with '='; its value was read and is
        // dropped.
        if (name.empty()) {
            ++p; // a character that starts no name: step over it
            continue;
        }
        tag.Attributes.emplace_back(std::move(name), value);
    }
    // One past the '>' that ended the loop, bounded at the end of the input.
    return std::min(s.size(), p + 1);
}

} // namespace

// Returns a copy of the first matching value; Property below works the same way.
std::string TSitemapEntry::Param(std::string_view lowerName) const {
    for (const auto& p : Params) {
        if (p.Name == lowerName) {
            return p.Value;
        }
    }
    return {};
}

std::vector<std::string> TSitemapEntry::AllParams(std::string_view lowerName) const {
    std::vector<std::string> values;
    for (const auto& p : Params) {
        if (p.Name == lowerName) {
            values.push_back(p.Value);
        }
    }
    return values;
}

std::string TSitemap::Property(std::string_view lowerName) const {
    for (const auto& p : Properties) {
        if (p.Name == lowerName) {
            return p.Value;
        }
    }
    return {};
}

TSitemap ReadSitemap(std::string_view bytes, int codePage) {
    const int page = PageCodePage(bytes, codePage);
    TSitemap map;
    enum class TIn { Nothing, Entry, Properties } in = TIn::Nothing;
    TSitemapEntry entry;
    // Counts open UL tags; a surplus closing tag stops at 0.
    long lists = 0;
    const auto finish = [&] {
        // An OBJECT with no PARAM leaves no entry.
        if (in == TIn::Entry && !entry.Params.empty()) {
            map.Entries.push_back(std::move(entry));
        }
        entry = TSitemapEntry();
        in = TIn::Nothing;
    };
    TTag tag;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t lt = bytes.find('<', i);
        if (lt == std::string_view::npos) {
            break;
        }
        // A comment is skipped whole, so tags inside it are ignored; an unclosed one hides the
        // rest of the file.
        if (bytes.substr(lt, 4) == "<!--") {
            const std::size_t end = bytes.find("-->", lt + 4);
            i = end == std::string_view::npos ? bytes.size() : end + 3;
            continue;
        }
        i = ReadTag(bytes, lt, tag);
        if (tag.Name == "ul") {
            finish();
            lists = tag.Closing ? std::max(0L, lists - 1) : lists + 1;
        } else if (tag.Name == "object") {
            finish();
            if (!tag.Closing) {
                const std::string type = LowerAscii(tag.Attribute("type"));
                if (type == "text/sitemap") {
                    in = TIn::Entry;
                    // One open list gives depth 0, two give 1; an OBJECT outside any list (lists
                    // 0) clamps to 0.
                    entry.Depth =
                        static_cast<int>(std::clamp(lists - 1, 0L, long{kMaxSitemapDepth}));
                } else if (type == "text/site properties") {
                    in = TIn::Properties;
                }
            }
        } else if (tag.Name == "param" && !tag.Closing && in != TIn::Nothing) {
            // Reached only inside an OBJECT, so PARAMs before the first OBJECT or after a UL are
            // ignored.
            TSitemapParam param{LowerAscii(TrimmedUtf8(tag.Attribute("name"), page)),
                                TrimmedUtf8(tag.Attribute("value"), page)};
            (in == TIn::Entry ? entry.Params : map.Properties).push_back(std::move(param));
        }
    }
    // Keeps an entry whose OBJECT is still open when the input ends.
    finish();
    return map;
}

} // namespace qv::pack
