/*
 * Turns what the help says about the book into the text of config.txt and mainform.txt. ParseLcid
 * reads the locale number of the Language option. CharsetForLcid maps its primary language to a
 * font character set, and CodePageForLcid maps that character set on to a code page, so the two
 * always agree. ImportConfigText writes key=value lines ending in CR LF. ImportMainFormText edits
 * sizes into the standard window text.
 */
#include "tools/qvpack/import/ImportSettings.h"

#include "tools/qvpack/BookDefaults.h"

#include <algorithm>
#include <charconv>

namespace qv::pack {

// Skips leading spaces, reads hex after "0x" or "0X" and decimal otherwise, and stops at the first
// non-digit. So "0x409 English (United States)" gives 0x409 and "1033" gives 1033. Unreadable or
// overflowing text gives 0.
std::uint32_t ParseLcid(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end != text.data() ? value : 0;
}

int CharsetForLcid(std::uint32_t lcid) {
    // The low ten bits select the case; e.g. 0x0419 & 0x3FF = 0x19, a Cyrillic case.
    const std::uint32_t primary = lcid & 0x3FF;
    switch (primary) {
    case 0x19:
    case 0x22:
    case 0x02:
    case 0x23:
    case 0x2F:
        return 204; // Cyrillic
    case 0x08:
        return 161; // Greek
    case 0x1F:
        return 162; // Turkish
    case 0x0D:
        return 177; // Hebrew
    case 0x01:
        return 178; // Arabic
    case 0x25:
    case 0x26:
    case 0x27:
        return 186; // Baltic
    case 0x05:
    case 0x15:
    case 0x1B:
    case 0x0E:
    case 0x24:
    case 0x18:
    case 0x1C:
    case 0x1A:
        return 238; // Central European
    case 0x11:
        return 128; // Japanese
    case 0x12:
        return 129; // Korean
    case 0x04:
        // 0x0804 and 0x1004 get 134, which CodePageForLcid turns into 936; every other locale with
        // this primary language gets 136, which becomes 950.
        return ((lcid & 0xFFFF) == 0x0804 || (lcid & 0xFFFF) == 0x1004) ? 134 : 136;
    case 0x1E:
        return 222; // Thai
    case 0x2A:
        return 163; // Vietnamese
    default:
        return -1;
    }
}

int CodePageForLcid(std::uint32_t lcid) {
    // Keyed on the character set rather than the locale, so a locale added to CharsetForLcid gets
    // its code page here too; -1 falls through to 0.
    switch (CharsetForLcid(lcid)) {
    case 204:
        return 1251;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 238:
        return 1250;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 222:
        return 874;
    case 163:
        return 1258;
    default:
        return 0;
    }
}

std::string ImportConfigText(const TImportSettings& s) {
    // Values are single lines: a line end in a title would start a key of its own.
    const auto oneLine = [](std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return text;
    };
    // TITLE falls back to "Help" when empty, and CONTENTS appears only when there is a default
    // topic.
    std::string text = "TITLE=" + oneLine(s.Title.empty() ? "Help" : s.Title) + "\r\n";
    if (!s.DefaultTopic.empty()) {
        text += "CONTENTS=" + oneLine(s.DefaultTopic) + "\r\n";
    }
    // Only the low 16 bits are written, so 0x00010409 is written as 1033; CHARSET is left out for
    // western locales, where CharsetForLcid gives -1.
    if ((s.Lcid & 0xFFFF) != 0) {
        text += "LCID=" + std::to_string(s.Lcid & 0xFFFF) + "\r\n";
    }
    if (const int charset = CharsetForLcid(s.Lcid); charset >= 0) {
        text += "CHARSET=" + std::to_string(charset) + "\r\n";
    }
    if (s.Maximized) {
        text += "WINDOWMAXIMIZED=1\r\n";
    }
    // The select, index and search switches are always written, SHOWINDEX following HasIndex.
    text += "ENABLESELECT=1\r\n";
    text += s.HasIndex ? "SHOWINDEX=1\r\n" : "SHOWINDEX=0\r\n";
    return text + "SHOWSEARCH=1\r\n";
}

namespace {

// Sets the first "NAME = value" line at `indent` spaces after `from` to `value`.
void SetProperty(std::string& form, std::size_t from, const std::string& line, int value) {
    // The leading "\n" and spaces in line tie the match to a line at exactly that indent; the text
    // from the end of line up to the next newline is replaced by the number.
    const std::size_t at = form.find(line, from);
    if (at == std::string::npos) {
        return;
    }
    const std::size_t valueAt = at + line.size();
    const std::size_t end = form.find('\n', valueAt);
    form.replace(valueAt, end - valueAt, std::to_string(value));
}

} // namespace

std::string ImportMainFormText(const TImportSettings& s) {
    std::string form = DefaultMainFormText();
    // Each size is written only inside its range (width 320 to 8192, height 240 to 8192, pane 100
    // to 2000), so -1 or an odd value keeps the default.
    if (s.WindowWidth >= 320 && s.WindowWidth <= 8192) {
        SetProperty(form, 0, "\n  Width = ", s.WindowWidth);
    }
    if (s.WindowHeight >= 240 && s.WindowHeight <= 8192) {
        SetProperty(form, 0, "\n  Height = ", s.WindowHeight);
    }
    // The pane search starts at "object NavPane:" with four spaces, so it changes that object's
    // Width and not the window's two-space one.
    const std::size_t nav = form.find("object NavPane:");
    if (nav != std::string::npos && s.NavWidth >= 100 && s.NavWidth <= 2000) {
        SetProperty(form, nav, "\n    Width = ", s.NavWidth);
    }
    return form;
}

} // namespace qv::pack
