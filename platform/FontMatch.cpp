#include "platform/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

bool Initialised() {
    static const bool ok = FcInit() == FcTrue;
    return ok;
}

// Families fontconfig binds strongly to the name after its substitutions: the name itself
// and its metric-compatible aliases. Generic fall-backs it appends (sans-serif and the
// families preferred for it) are bound weakly and are left out.
std::vector<std::string> StrongFamilies(FcPattern* pattern) {
    std::vector<std::string> families;
    for (int i = 0;; ++i) {
        FcValue value;
        FcValueBinding binding = FcValueBindingWeak;
        if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) {
            break;
        }
        if (value.type == FcTypeString && binding != FcValueBindingWeak) {
            families.push_back(Lower(reinterpret_cast<const char*>(value.u.s)));
        }
    }
    return families;
}

std::optional<std::string> Ask(const std::string& name) {
    if (!Initialised() || name.empty()) {
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return std::nullopt;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    const std::vector<std::string> strong = StrongFamilies(pattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    // A font may carry several family names (a localised one, a style family); any of them
    // named strongly will do, and the first is the one to draw with.
    FcChar8* first = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &first);
    for (int i = 0; first != nullptr && !found; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, i, &family) != FcResultMatch) {
            break;
        }
        const std::string lower = Lower(reinterpret_cast<const char*>(family));
        if (std::find(strong.begin(), strong.end(), lower) != strong.end()) {
            found = reinterpret_cast<const char*>(first);
        }
    }
    FcPatternDestroy(match);
    return found;
}

// The font configuration binds each PostScript face to its Windows counterpart only weakly,
// below the generic fall-backs, although the two set text alike (its table of metric
// aliases pairs them). Where none of a face's own aliases is installed (no URW or GUST
// fonts, only Liberation), the face is asked again under its counterpart's name, so that
// "Helvetica" is served by Arial's metric twin as it is in a browser.
std::string_view Counterpart(std::string_view lowerName) {
    static constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
        {"helvetica", "arial"},
        {"times", "times new roman"},
        {"courier", "courier new"},
        {"itc bookman", "bookman old style"},
        {"palatino", "palatino linotype"},
        {"new century schoolbook", "century schoolbook"},
    };
    for (const auto& [postScript, windows] : kPairs) {
        if (lowerName == postScript) {
            return windows;
        }
        if (lowerName == windows) {
            return postScript;
        }
    }
    return {};
}

} // namespace

bool FontConfigAvailable() {
    return Initialised();
}

std::optional<std::string> MetricMatchFamily(std::string_view name) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::optional<std::string>> answers;
    const std::string key = Lower(name);
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto known = answers.find(key); known != answers.end()) {
        return known->second;
    }
    // Names come from documents; keep the memo bounded on hostile input.
    if (answers.size() > 4096) {
        answers.clear();
    }
    std::optional<std::string> family = Ask(std::string(name));
    if (!family) {
        if (const std::string_view twin = Counterpart(key); !twin.empty()) {
            family = Ask(std::string(twin));
        }
    }
    answers.emplace(key, family);
    return family;
}

} // namespace qv
