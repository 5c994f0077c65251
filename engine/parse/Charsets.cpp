/*
 * Maps a page's character set declaration to a platform character set and a code page.
 * CharSetFromName scans kNames for the first substring found in the lower-cased value.
 * InterpretCharSetDeclaration turns that result into a TCharSetChoice: it handles the two marker
 * rows itself, and passes every other set through the installed resolver and then kCodePages. When
 * no row matches, it falls back to UTF-8 if "utf-8" occurs in the value. The resolver is
 * process-wide state, replaced by SetCharSetResolver and read on each RealizeCharSet call.
 */
#include "engine/parse/Charsets.h"

#include "platform/CodePage.h"

#include <string>
#include <utility>

namespace qv {
namespace {

// One name row: the lower-case text to look for and the set number, or marker, it yields.
struct TNameRow {
    std::string_view Substring;
    int CharSet;
};

// Searched in this order; the first substring found anywhere in the value wins, so the
// more specific "8859-15" never gets a chance after "8859-1" (both mean Western).
constexpr TNameRow kNames[] = {
    {"1252", 0},        {"8859-1", 0},       {"1253", 161},
    {"8859-7", 161},    {"1250", 238},       {"8859-2", Iso8859_2Marker},
    {"1251", 204},      {"8859-5", 204},     {"koi", 204},
    {"866", 204},       {"1254", 162},       {"8859-3", 162},
    {"8859-9", 162},    {"1257", 186},       {"8859-4", 186},
    {"932", 128},       {"949", 129},        {"936", 134},
    {"950", 136},       {"1255", 177},       {"1256", 178},
    {"1258", 163},      {"874", 222},        {"ansi", 0},
    {"default", 1},     {"symbol", 2},       {"shiftjis", 128},
    {"shift_jis", 128}, {"x-sjis", 128},     {"hangeul", 129},
    {"gb2312", 134},    {"big5", 136},       {"oem", 255},
    {"johab", 130},     {"hebrew", 177},     {"arabic", 178},
    {"greek", 161},     {"turkish", 162},    {"vietnamese", 163},
    {"thai", 222},      {"easteurope", 238}, {"russian", 204},
    {"euc-kr", 129},    {"5601", 129},       {"euc-jp", EucJpMarker},
    {"8859-15", 0},     {"tis-620", 222},
};
// Keeps the table in step with the row count that the header publishes.
static_assert(std::size(kNames) == CharSetNameRows);

// Pairs of character set and code page, searched front to back; a set absent here gives -1.
constexpr std::pair<int, int> kCodePages[] = {
    {0, 1252},   {1, 0},      {2, 0},      {77, 2},     {128, 932},  {129, 949},  {130, 1361},
    {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 1},
};

// Function-local static, built on first use; it stays empty until SetCharSetResolver installs a
// function.
TCharSetResolver& Resolver() {
    static TCharSetResolver resolver;
    return resolver;
}

// Only 'A' to 'Z' are changed; other bytes, including non-ASCII ones, pass through unchanged.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

} // namespace

int CharSetFromName(std::string_view value) {
    const std::string lower = LowerAscii(value);
    for (const auto& row : kNames) {
        // Matches anywhere in the value: "text/html; charset=windows-1251" passes the first six
        // rows and stops at "1251", giving 204.
        if (lower.find(row.Substring) != std::string::npos) {
            return row.CharSet;
        }
    }
    return -1;
}

int CodePageOfCharSet(int charSet) {
    for (const auto& [set, cp] : kCodePages) {
        if (set == charSet) {
            return cp;
        }
    }
    return -1;
}

void SetCharSetResolver(TCharSetResolver resolver) {
    Resolver() = std::move(resolver);
}

int RealizeCharSet(int requested) {
    // An empty std::function means no resolver is installed, so the requested set is kept.
    if (requested == DEFAULT_CHARSET || !Resolver()) {
        return requested;
    }
    return Resolver()(requested);
}

TCharSetChoice InterpretCharSetDeclaration(std::string_view value) {
    TCharSetChoice choice;
    const int set = CharSetFromName(value);
    if (set == Iso8859_2Marker) {
        // ISO-8859-2 gets the east European set and a fixed code page, bypassing both the resolver
        // and kCodePages.
        choice = {true, EASTEUROPE_CHARSET, 28592, false};
    } else if (set == EucJpMarker) {
        // EUC-JP is shown as Shift-JIS and flags the caller to convert the rest of the page.
        choice = {true, SHIFTJIS_CHARSET, CodePageOfCharSet(SHIFTJIS_CHARSET), true};
    } else if (set >= 0) {
        choice.Found = true;
        choice.CharSet = RealizeCharSet(set);
        // The code page follows the realized set, so it is -1 if the resolver returns a set that
        // kCodePages lacks.
        choice.CodePage = CodePageOfCharSet(choice.CharSet);
    } else if (LowerAscii(value).find("utf-8") != std::string::npos) {
        choice = {true, ANSI_CHARSET, CP_UTF8, false};
    }
    return choice;
}

} // namespace qv
