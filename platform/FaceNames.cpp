#include "platform/FaceNames.h"

#include <algorithm>
#include <unordered_map>

namespace qv {
namespace {

// Only 'A' to 'Z' are lowered, so bytes of non-ASCII names pass unchanged.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // Names arrive trimmed from the engine, but templates may carry stray blanks.
    const auto first = out.find_first_not_of(' ');
    const auto last = out.find_last_not_of(' ');
    // A name that is empty or all spaces gives an empty string, which matches no entry. For " ab "
    // first is 1 and last is 2, so substr(1, 2) gives "ab".
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

struct TFaceTable {
    std::unordered_map<std::string, std::vector<std::string>> Map;
    std::vector<std::string> Generic;
};

// The lambda runs once, on the first call, and later calls return the same table.
const TFaceTable& Table() {
    static const TFaceTable table = [] {
        const std::vector<std::string> serif = {"Liberation Serif", "DejaVu Serif"};
        // The wide faces try DejaVu first, while the other lists try the Liberation family first.
        const std::vector<std::string> serifWide = {"DejaVu Serif", "Liberation Serif"};
        const std::vector<std::string> sans = {"Liberation Sans", "DejaVu Sans"};
        const std::vector<std::string> sansWide = {"DejaVu Sans", "Liberation Sans"};
        const std::vector<std::string> mono = {"Liberation Mono", "DejaVu Sans Mono"};
        TFaceTable t;
        for (const char* n :
             {"times new roman", "times", "tms rmn", "ms serif", "cambria", "century schoolbook",
              "garamond", "book antiqua", "palatino linotype", "bookman old style"})
            t.Map[n] = serif;
        for (const char* n : {"georgia", "lucida bright"})
            t.Map[n] = serifWide;
        for (const char* n : {"arial", "helvetica", "helv", "ms sans serif", "microsoft sans serif",
                              "arial unicode ms", "arial narrow", "segoe ui", "calibri", "system",
                              "ms shell dlg", "ms shell dlg 2", "small fonts"})
            t.Map[n] = sans;
        for (const char* n :
             {"verdana", "tahoma", "trebuchet ms", "lucida sans unicode", "lucida sans",
              "lucida grande", "lucida handwriting", "comic sans ms", "franklin gothic medium",
              "impact", "symbol", "wingdings", "wingdings 2", "wingdings 3", "webdings", "marlett"})
            t.Map[n] = sansWide;
        for (const char* n : {"courier new", "courier", "lucida console", "consolas", "fixedsys",
                              "terminal", "andale mono"})
            t.Map[n] = mono;
        // The generic names are both listed in Generic and mapped below. StandInFamilies therefore
        // finds them, while KnownFaceName rejects them. "cursive" and "fantasy" get the wide sans
        // list.
        for (const char* n : {"serif", "sans-serif", "monospace", "cursive", "fantasy"})
            t.Generic.emplace_back(n);
        t.Map["serif"] = serif;
        t.Map["sans-serif"] = sans;
        t.Map["monospace"] = mono;
        t.Map["cursive"] = sansWide;
        t.Map["fantasy"] = sansWide;
        return t;
    }();
    return table;
}

} // namespace

// Returns a reference into the static table, or to a static empty vector for an unknown name. Both
// outlive any caller.
const std::vector<std::string>& StandInFamilies(std::string_view name) {
    static const std::vector<std::string> none;
    const auto& map = Table().Map;
    const auto found = map.find(LowerAscii(name));
    return found == map.end() ? none : found->second;
}

bool KnownFaceName(std::string_view name) {
    const std::string lower = LowerAscii(name);
    const auto& generic = Table().Generic;
    // A generic name counts as unknown even though the table maps it.
    if (std::find(generic.begin(), generic.end(), lower) != generic.end())
        return false;
    return Table().Map.count(lower) != 0;
}

bool IsSymbolFace(std::string_view name) {
    const std::string lower = LowerAscii(name);
    return lower == "symbol" || lower == "wingdings" || lower == "wingdings 2" ||
           lower == "wingdings 3" || lower == "webdings" || lower == "marlett";
}

std::string FallbackFamily(std::string_view name, TFontPitch pitch) {
    const auto& candidates = StandInFamilies(name);
    if (!candidates.empty())
        return candidates.front();
    return pitch == TFontPitch::fpFixed ? "Liberation Mono" : "Liberation Sans";
}

} // namespace qv
