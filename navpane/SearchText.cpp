/*
 * Turns page bytes and typed terms into the folded UTF-8 text a search compares, and page bytes
 * back into short readable lines. Every path reads bytes through DecodeTextRun, which takes ASCII
 * as it stands, uses a cached per-code-page table for single-byte code pages, decodes UTF-8 itself
 * and hands other code pages to the platform decoder, decodes character references, and passes
 * each character with its source offset to a callback. FoldTopicText and FoldTerm fold each
 * character the same way (AsciiLower below 0x80, FoldedChar above), so page text and terms compare
 * byte for byte. PageCodePage and BookCodePage choose the code page a page is read in before
 * FoldTopicText is called.
 */
#include "navpane/SearchText.h"

#include "engine/parse/Charsets.h"
#include "engine/parse/Entities.h"
#include "platform/CodePage.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace qv {
namespace {

// Bytes a code page leaves undefined (and broken UTF-8) become characters of their own in
// a private-use plane, one per byte value: they match only themselves, never each other.
constexpr char32_t kUndefinedByteBase = 0x10FF00;

// Only A to Z change and bytes from 0x80 up pass untouched, so this can run over UTF-8 or tag text
// without altering multi-byte sequences.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Callers pass decoded code points or the private-use characters from kUndefinedByteBase up, which
// take the four-byte form. Example: U+00E9 gives 0xC3 0xA9 (0xC0 | 0xE9 >> 6, then 0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// One well-formed UTF-8 character at bytes[i]: its code point and length, or length 0.
std::size_t DecodeUtf8At(std::string_view bytes, std::size_t i, char32_t& cp) {
    // Precondition: i < bytes.size(), since the lead byte is read before any length check.
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    std::size_t n = 0;
    char32_t min = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms, and F5 and up
    // would lead past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input counts as not well-formed, so the caller reads
    // the lead byte alone.
    if (bytes.size() - i < n) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<std::uint8_t>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 assembles to 0, below the 0x800 minimum), values beyond
    // Unicode and encoded UTF-16 surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

// The folded UTF-8 of one character, cached: folding goes through ICU and a page holds the
// same few characters over and over.
const std::string& FoldedChar(char32_t cp) {
    // The cache lives for the process and keeps one entry per distinct character seen; the
    // returned reference stays valid because unordered_map does not move its elements on rehash.
    static std::unordered_map<char32_t, std::string> cache;
    auto it = cache.find(cp);
    if (it != cache.end()) {
        return it->second;
    }
    std::string folded;
    if (cp == 0xA0) {
        folded.push_back(' '); // a no-break space reads as a space
    } else if (cp >= kUndefinedByteBase || cp == 0) {
        AppendUtf8(folded, cp == 0 ? kUndefinedByteBase : cp);
    } else {
        std::u16string one;
        // FoldCase16 takes UTF-16, so a code point from 0x10000 up is split into a surrogate pair
        // first; U+10400 becomes 0xD801 0xDC00.
        if (cp >= 0x10000) {
            one.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            one.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            one.push_back(static_cast<char16_t>(cp));
        }
        // Full folding may lengthen a character, so the cached string can hold more than one
        // character ("ß" folds to "ss").
        folded = Utf16ToUtf8(FoldCase16(one));
    }
    return cache.emplace(cp, std::move(folded)).first->second;
}

// Appends each character of UTF-16 text through `emit`.
template <class Emit> void ForEachChar(std::u16string_view text, Emit&& emit) {
    // A high surrogate followed by a low one is joined into one code point; any other surrogate is
    // handed on alone as its own value.
    for (std::size_t k = 0; k < text.size(); ++k) {
        char32_t cp = text[k];
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
            text[k + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[k + 1] - 0xDC00);
            ++k;
        }
        emit(cp);
    }
}

// How a code page reads the bytes from 0x80 up, for single-byte code pages.
struct TByteTable {
    // False means bytes from 0x80 up are read one character at a time through the platform decoder
    // instead of through High.
    bool SingleByte = false;
    std::array<char32_t, 128> High = {};
};

// Each table is built once, on the first request for its code page, and kept for the process.
const TByteTable& ByteTableOf(int codePage) {
    static std::unordered_map<int, std::unique_ptr<TByteTable>> tables;
    auto& slot = tables[codePage];
    if (!slot) {
        slot = std::make_unique<TByteTable>();
        // UTF-8 is kept out because its high bytes start sequences; a code page that does not read
        // ASCII as it stands cannot use the table either.
        slot->SingleByte = codePage != CP_UTF8 && ReadsAsciiAsIs(codePage);
        for (int b = 0x80; b < 0x100 && slot->SingleByte; ++b) {
            // Each high byte is measured with an 'A' after it, so CharByteLength can show whether
            // it leads a two-byte character; one such byte marks the whole code page as not
            // single-byte and stops the loop.
            const char pair[2] = {static_cast<char>(b), 'A'};
            if (CharByteLength(std::string_view(pair, 2), codePage) != 1) {
                slot->SingleByte = false;
                break;
            }
            std::u16string decoded;
            const char one = static_cast<char>(b);
            // A byte that fails to decode, decodes to more than one unit or to U+FFFD gets its own
            // private-use character; byte 0x81 becomes 0x10FF81.
            if (!TryDecodeCodePage(std::string_view(&one, 1), codePage, decoded) ||
                decoded.size() != 1 || decoded[0] == u'\uFFFD') {
                slot->High[b - 0x80] = kUndefinedByteBase + static_cast<char32_t>(b);
            } else {
                slot->High[b - 0x80] = decoded[0];
            }
        }
    }
    return *slot;
}

// Reads text bytes (outside tags) character by character, references decoded, and hands
// each character with the source offset where it began to `emit`.
template <class Emit>
void DecodeTextRun(std::string_view run, std::size_t base, int codePage, Emit&& emit) {
    // Resolved on every call rather than cached with the table, so a system code page change is
    // picked up.
    codePage = ResolvedCodePage(codePage); // the system code page may change between calls
    const TByteTable& table = ByteTableOf(codePage);
    std::size_t i = 0;
    while (i < run.size()) {
        const auto b = static_cast<std::uint8_t>(run[i]);
        const auto at = static_cast<std::uint32_t>(base + i);
        // A reference is tried before the byte's code-page reading; when ScanReference finds none,
        // the '&' falls through and is emitted as an ordinary ASCII character.
        if (b == '&') {
            const TReference ref = ScanReference(run.substr(i));
            if (ref.Kind != TReference::TKind::None) {
                std::u16string unit;
                if (ref.Kind == TReference::TKind::Numeric) {
                    AppendNumericReference(unit, ref.Value, codePage);
                } else {
                    // A named reference gives its value as one UTF-16 unit.
                    unit.push_back(static_cast<char16_t>(ref.Value));
                }
                // Every character a reference yields reports the offset of its '&', so a match
                // inside "&uuml;" points at the reference's start.
                ForEachChar(unit, [&](char32_t cp) { emit(cp, at); });
                i += ref.Length;
                continue;
            }
        }
        if (b < 0x80) {
            emit(b, at);
            ++i;
        } else if (table.SingleByte) {
            emit(table.High[b - 0x80], at);
            ++i;
        } else if (codePage == CP_UTF8) {
            char32_t cp = 0;
            const std::size_t n = DecodeUtf8At(run, i, cp);
            // A byte that starts no well-formed character is consumed alone, so the byte after it
            // may still begin a valid character.
            emit(n ? cp : kUndefinedByteBase + b, at);
            i += n ? n : 1;
        } else {
            // CharByteLength decides how many bytes form the character; when they do not decode,
            // only the lead byte's private-use character is emitted, but all n bytes are skipped.
            const std::size_t n = CharByteLength(run.substr(i), codePage);
            std::u16string decoded;
            if (!TryDecodeCodePage(run.substr(i, n), codePage, decoded) || decoded.empty() ||
                decoded == u"\uFFFD") {
                emit(kUndefinedByteBase + b, at);
            } else {
                ForEachChar(decoded, [&](char32_t cp) { emit(cp, at); });
            }
            i += n;
        }
    }
}

// Where the search of a page begins: at its first "<body " when that stands before any
// zero byte (where a C-string reading of the page would stop), else at the start.
std::size_t SearchStart(std::string_view html) {
    // The match is case-sensitive and needs the space, so "<BODY " or "<body>" is not found and
    // the scan starts at 0.
    const std::size_t body = html.find("<body ");
    // Example: for "<html>\0<body class=x>" the zero stands before the body tag, so the search
    // starts at 0.
    if (body != std::string_view::npos && std::memchr(html.data(), 0, body) == nullptr) {
        return body;
    }
    return 0;
}

// Only the haystack is lowered, and only in ASCII, so the needle must already be lower-case ASCII.
// Returns npos when `from` leaves no room for the needle.
std::size_t FindNoCase(std::string_view haystack, std::string_view lowerNeedle, std::size_t from) {
    for (std::size_t i = from; i + lowerNeedle.size() <= haystack.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size() && AsciiLower(haystack[i + k]) == lowerNeedle[k]) {
            ++k;
        }
        if (k == lowerNeedle.size()) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The value of attribute `name` in a tag's text (lower-cased), unquoted.
std::string AttributeValue(const std::string& tag, std::string_view name) {
    // The tag text must already be lower-cased. The name counts only after white space and when an
    // "=" follows (spaces allowed around it), so a name at position 0 never matches.
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        const bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' ||
                                           tag[at - 1] == '\n' || tag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ') {
            ++p;
        }
        if (!startsWord || p >= tag.size() || tag[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < tag.size() && tag[p] == ' ') {
            ++p;
        }
        // A quoted value runs to the matching quote, or to the end of the tag text when the quote
        // is never closed.
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
            const std::size_t end = tag.find(tag[p], p + 1);
            return tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
        }
        std::size_t end = p;
        // An unquoted value stops at a space, '>' or '/'; `<meta charset=utf-8>` gives "utf-8".
        while (end < tag.size() && tag[end] != ' ' && tag[end] != '>' && tag[end] != '/') {
            ++end;
        }
        return tag.substr(p, end - p);
    }
    return {};
}

// How many bytes of a page are looked at for its character set declaration: the head of
// any real page, and a bound on the work for a hostile one.
constexpr std::size_t kDeclarationWindow = 64 * 1024;

} // namespace

// The key is matched without regard to case but must start the line; a line holding nothing after
// "CHARSET=" is passed over and the scan goes on. "CHARSET=238" hands 238 to CodePageOfCharSet; a
// value that is not a number or lies outside 0 to 255 ends the search with 0.
int BookCodePage(std::string_view configText) {
    // Lines NAME=value; the first CHARSET line counts, as the viewer reads it.
    std::size_t start = 0;
    while (start < configText.size()) {
        std::size_t end = configText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = configText.size();
        }
        const std::string_view line = configText.substr(start, end - start);
        if (line.size() > 8 && FindNoCase(line.substr(0, 8), "charset=", 0) == 0) {
            const std::string value(line.substr(8));
            char* stop = nullptr;
            const long set = std::strtol(value.c_str(), &stop, 10);
            if (stop == value.c_str() || set < 0 || set > 255) {
                return 0;
            }
            const int codePage = CodePageOfCharSet(static_cast<int>(set));
            return codePage < 0 ? 0 : codePage;
        }
        // "\r\n" leaves an empty line between the two characters, which matches nothing.
        start = end + 1;
    }
    return 0;
}

int ResolvedCodePage(int codePage) {
    return codePage == CP_ACP ? SystemCodePage() : codePage;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
}

// Pure ASCII gives false, as does any byte from 0x80 up that starts no well-formed character.
bool LooksLikeUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8At(bytes, i, cp);
        if (n == 0) {
            return false;
        }
        beyondAscii = true;
        i += n;
    }
    return beyondAscii;
}

// Each "<meta" in the first 64 KiB is cut out up to its '>' and lower-cased; a declaration that
// names no supported code page is passed over and the next META is tried.
int PageCodePage(std::string_view html, int bookCodePage) {
    const std::string_view head = html.substr(0, kDeclarationWindow);
    std::size_t at = 0;
    while ((at = FindNoCase(head, "<meta", at)) != std::string_view::npos) {
        const std::size_t end = head.find('>', at);
        std::string tag(
            head.substr(at, end == std::string_view::npos ? head.size() - at : end - at + 1));
        for (char& c : tag) {
            c = AsciiLower(c);
        }
        // Moving past the match before any continue keeps the loop from finding the same "<meta"
        // again.
        at += 5;
        std::string declared;
        if (AttributeValue(tag, "http-equiv") == "content-type") {
            declared = AttributeValue(tag, "content");
        } else {
            declared = AttributeValue(tag, "charset");
        }
        if (declared.empty()) {
            continue;
        }
        const TCharSetChoice choice = InterpretCharSetDeclaration(declared);
        if (choice.Found && choice.CodePage >= 0 && IsCodePageSupported(choice.CodePage)) {
            return choice.CodePage;
        }
    }
    // The UTF-8 check reads at most the first 1 << 20 bytes (1 MiB), bounding the work on large
    // pages.
    return LooksLikeUtf8(html.substr(0, std::min(html.size(), std::size_t{1} << 20)))
               ? CP_UTF8
               : bookCodePage;
}

// When `sourceAt` is given it ends with exactly one entry per output byte; a separator records the
// offset of the '<' or '>' that made it.
std::string FoldTopicText(std::string_view html, int codePage,
                          std::vector<std::uint32_t>* sourceAt) {
    std::string out;
    out.reserve(html.size() / 2);
    if (sourceAt != nullptr) {
        sourceAt->clear();
    }
    auto separate = [&](std::size_t at) {
        // A separator is added only after some text and never twice, so "<p>Ab</p><p>C" folds to
        // "ab\0c": the leading tag adds nothing and the two middle tags add one zero.
        if (!out.empty() && out.back() != '\0') {
            out.push_back('\0');
            if (sourceAt != nullptr) {
                sourceAt->push_back(static_cast<std::uint32_t>(at));
            }
        }
    };
    auto emit = [&](char32_t cp, std::uint32_t at) {
        const std::size_t before = out.size();
        if (cp < 0x80) {
            // A zero character in the text becomes a separator too, and is dropped again when the
            // output already ends in one.
            out.push_back(cp == 0 ? '\0' : AsciiLower(static_cast<char>(cp)));
            if (cp == 0 && before > 0 && out[before - 1] == '\0') {
                out.pop_back(); // one separator is enough
            }
        } else {
            out += FoldedChar(cp);
        }
        if (sourceAt != nullptr) {
            // Every byte of a character that folds to several bytes records the same source
            // offset; when a zero was popped, resize also drops its entry.
            sourceAt->resize(out.size(), at);
        }
    };
    const std::size_t start = SearchStart(html);
    std::size_t i = start;
    while (i < html.size()) {
        if (html[i] == '<') {
            separate(i);
            const std::size_t close = html.find('>', i + 1);
            // An unclosed '<' ends the text: nothing after it is searched.
            if (close == std::string_view::npos) {
                break;
            }
            i = close + 1;
            continue;
        }
        if (html[i] == '>') {
            separate(i); // a stray ">" also ends a stretch of text
            ++i;
            continue;
        }
        // The run stops at the next '<' or '>', so DecodeTextRun never sees tag bytes; passing `i`
        // as base keeps the reported offsets absolute within the page.
        const std::size_t next = html.find_first_of("<>", i);
        const std::size_t end = next == std::string_view::npos ? html.size() : next;
        DecodeTextRun(html.substr(i, end - i), i, codePage, emit);
        i = end;
    }
    return out;
}

// CP_ACP is resolved to the system code page inside DecodeTextRun; characters for undefined bytes
// are shown as U+FFFD.
std::string DecodeTerm(std::string_view term) {
    const bool utf8 = IsAscii(term) || LooksLikeUtf8(term);
    std::string out;
    DecodeTextRun(term, 0, utf8 ? CP_UTF8 : CP_ACP, [&](char32_t cp, std::uint32_t) {
        AppendUtf8(out, cp >= kUndefinedByteBase ? U'\uFFFD' : cp);
    });
    return out;
}

// Folds exactly as FoldTopicText's emit does, so terms and page texts compare byte for byte. Zero
// characters are dropped, which keeps the rule that a term holds no zero byte and therefore never
// matches across a separator.
std::string FoldTerm(std::string_view term) {
    const bool utf8 = IsAscii(term) || LooksLikeUtf8(term);
    std::string out;
    DecodeTextRun(term, 0, utf8 ? CP_UTF8 : CP_ACP, [&](char32_t cp, std::uint32_t) {
        if (cp < 0x80) {
            if (cp != 0) {
                out.push_back(AsciiLower(static_cast<char>(cp)));
            }
        } else {
            out += FoldedChar(cp);
        }
    });
    return out;
}

// The window starts width / 3 bytes before `at` (30 for the default 90), never before SearchStart,
// and collects at most `width` UTF-16 units.
std::string SnippetAround(std::string_view html, int codePage, std::size_t at, std::size_t width) {
    if (at >= html.size()) {
        return {};
    }
    const std::size_t lead = width / 3;
    std::size_t from = at > lead ? at - lead : 0;
    from = std::max(from, SearchStart(html));
    // Begin on a character, and outside any tag the window cuts into.
    while (from < at && (static_cast<std::uint8_t>(html[from]) & 0xC0) == 0x80) {
        ++from;
    }
    // A '>' before any '<' in the lead means the window began inside a tag, so the line starts
    // after that '>'.
    const std::size_t firstClose = html.substr(from, at - from).find('>');
    const std::size_t firstOpen = html.substr(from, at - from).find('<');
    if (firstClose != std::string_view::npos &&
        (firstOpen == std::string_view::npos || firstClose < firstOpen)) {
        from += firstClose + 1;
    }
    std::u16string text;
    bool inTag = false;
    // At most 4 × width source bytes past `at` are scanned, bounding the work on pages dense with
    // tags.
    const std::size_t limit = std::min(html.size(), at + 4 * width);
    std::size_t i = from;
    while (i < limit && text.size() < width) {
        const char c = html[i];
        // Each tag leaves at most one space, so words either side of it stay apart.
        if (c == '<' || c == '>') {
            inTag = c == '<';
            if (!text.empty() && text.back() != u' ') {
                text.push_back(u' ');
            }
            ++i;
            continue;
        }
        if (inTag) {
            ++i;
            continue;
        }
        // Searching only up to `limit` makes the last run end at the limit even when no tag
        // follows.
        const std::size_t next = html.substr(0, limit).find_first_of("<>", i);
        const std::size_t end = next == std::string_view::npos ? limit : next;
        DecodeTextRun(html.substr(i, end - i), i, codePage, [&](char32_t cp, std::uint32_t) {
            const bool blank = cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0xA0;
            if (blank) {
                if (!text.empty() && text.back() != u' ') {
                    text.push_back(u' ');
                }
            } else if (cp >= kUndefinedByteBase) {
                text.push_back(u'\uFFFD');
            } else {
                if (cp >= 0x10000) {
                    text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                    text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
                } else {
                    text.push_back(static_cast<char16_t>(cp));
                }
            }
        });
        i = end;
    }
    // The end counts as cut when the scan stopped before the page's end, even if the text itself
    // fit.
    bool cutEnd = i < html.size();
    if (text.size() > width) {
        text.resize(width);
        cutEnd = true;
    }
    // Cut at word boundaries, except where that would leave almost nothing.
    if (cutEnd) {
        const std::size_t space = text.rfind(u' ');
        // Cutting at the last space only when it lies past half the width; with width 90 a space
        // at 70 cuts there, one at 40 leaves all 90 units.
        if (space != std::u16string::npos && space > width / 2) {
            text.resize(space);
        }
    }
    std::size_t first = 0;
    while (first < text.size() && text[first] == u' ') {
        ++first;
    }
    while (!text.empty() && text.back() == u' ') {
        text.pop_back();
    }
    std::string snippet =
        Utf16ToUtf8(std::u16string_view(text).substr(std::min(first, text.size())));
    // The leading "…" marks a window that starts more than one byte past where the page's search
    // begins.
    if (from > SearchStart(html) + 1 && !snippet.empty()) {
        std::string lead = "\u2026";
        lead += snippet;
        snippet = std::move(lead);
    }
    if (cutEnd && !snippet.empty()) {
        snippet += "\u2026";
    }
    return snippet;
}

// Bytes that are ASCII or look like UTF-8 pass through as they stand; others are decoded in
// `codePage` (the system code page by default).
std::string BookTextToUtf8(std::string_view bytes, int codePage) {
    if (IsAscii(bytes) || LooksLikeUtf8(bytes)) {
        return std::string(bytes);
    }
    return Utf16ToUtf8(DecodeCodePage(bytes, codePage));
}

} // namespace qv
