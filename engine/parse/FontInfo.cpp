/*
 * Turns the style record's font descriptions into platform fonts and measures, through two
 * replaceable hooks: one says whether a family is installed, the other measures a font.
 * FirstInstalledFamily walks a comma-separated family list with ResolveFirstInstalled, testing
 * each name through IsFontInstalled. MeasureFont measures through MeasureOnPlatform, which builds
 * the font with ToPlatformFont. Both keep per-thread memo tables holding at most 1024 answers. A
 * table is dropped whole when the text metrics provider object or its dynamic type changes, or
 * when it is full. The family table is also dropped when SetFontInstalledCheck bumps the
 * generation counter.
 */
#include "engine/parse/FontInfo.h"

#include "engine/parse/EngineSettings.h"
#include "engine/parse/HashMix.h"
#include "engine/parse/UrlHelpers.h"

#include "platform/TextMetrics.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace qv {
namespace {

TFontInstalledCheck& InstalledCheck() {
    static TFontInstalledCheck check;
    return check;
}

TFontMeasurer& Measurer() {
    static TFontMeasurer measurer;
    return measurer;
}

// The caller passes a lowercased name. Any name other than the four generic families comes back
// unchanged, which is how the caller tells that no mapping applied.
std::string_view GenericFace(std::string_view name) {
    if (name == "serif") {
        return "Times New Roman";
    }
    if (name == "monospace") {
        return "Courier New";
    }
    if (name == "sans-serif") {
        return "Arial";
    }
    if (name == "cursive") {
        return "Lucida Handwriting";
    }
    return name;
}

} // namespace

namespace {

// Every style record asks for its font's family, and a page has only a few family lists:
// the answers are kept while the same fonts answer (the same check, the same provider).
struct TFamilyAnswers {
    std::uint64_t CheckGeneration = 0;
    const TTextMetricsProvider* Provider = nullptr;
    const std::type_info* ProviderType = nullptr;
    std::unordered_map<std::string, std::string> ByList;
};

// Every thread's family memo compares itself with this counter, so a check set on one thread
// empties the memos of all threads at their next lookup.
std::atomic<std::uint64_t>& CheckGeneration() {
    static std::atomic<std::uint64_t> generation{0};
    return generation;
}

// The bound guards against pages built to name endless distinct family lists.
constexpr std::size_t MaxFamilyAnswers = 1024;

std::string ResolveFirstInstalled(std::string_view families, std::string_view fallback);

} // namespace

void SetFontInstalledCheck(TFontInstalledCheck check) {
    InstalledCheck() = std::move(check);
    // Bumped after the assignment, so a memo refilled after this point holds answers from the new
    // check.
    ++CheckGeneration();
}

bool IsFontInstalled(std::string_view family) {
    if (family.empty()) {
        return false;
    }
    // A set check answers alone; the platform's text metrics are asked only when no check is set.
    return InstalledCheck() ? InstalledCheck()(family) : TextMetrics().IsFontInstalled(family);
}

void SetFontMeasurer(TFontMeasurer measurer) {
    Measurer() = std::move(measurer);
}

int FontHeightForPoints(double points) {
    // For example, at 96 pixels per inch, 12 points gives 96 * 12 / 72 = 16, returned as -16, the
    // negative character height that TFontSpec::Height holds.
    return -static_cast<int>(std::lround(ScreenPixelsPerInch() * points / 72.0));
}

TFont ToPlatformFont(const TFontSpec& fontSpec) {
    TFont font;
    font.BeginUpdate();
    font.SetName(fontSpec.Name);
    font.SetPixelsPerInch(ScreenPixelsPerInch());
    font.SetHeight(fontSpec.Height);
    font.SetStyle(static_cast<TFontStyles>((fontSpec.Bold ? fsBold : 0) | (fontSpec.Italic ? fsItalic : 0) |
                                           (fontSpec.Underline ? fsUnderline : 0) |
                                           (fontSpec.StrikeOut ? fsStrikeOut : 0)));
    font.SetColor(fontSpec.Color);
    font.SetCharset(static_cast<TFontCharset>(fontSpec.CharSet));
    font.EndUpdate();
    return font;
}

namespace {

// Every style record measures its font, and a page has only a few fonts: the platform's
// answers are kept while the same provider answers (its faces last as long as it does).
struct TMeasureKey {
    std::string Name;
    int Height = 0;
    int Style = 0;
    int CharSet = 0;
    int PixelsPerInch = 0;
    // The defaulted equality compares all five fields, the same ones TMeasureKeyHash folds, so
    // equal keys hash alike.
    bool operator==(const TMeasureKey&) const = default;
};

struct TMeasureKeyHash {
    std::size_t operator()(const TMeasureKey& k) const {
        std::size_t h = std::hash<std::string>{}(k.Name);
        for (const int part : {k.Height, k.Style, k.CharSet, k.PixelsPerInch}) {
            HashMix(h, std::hash<int>{}(part));
        }
        return h;
    }
};

struct TMeasureAnswers {
    const TTextMetricsProvider* Provider = nullptr;
    const std::type_info* ProviderType = nullptr;
    std::unordered_map<TMeasureKey, TFontMeasure, TMeasureKeyHash> ByFont;
};

// The bound guards against pages built to ask for endless distinct fonts.
constexpr std::size_t MaxMeasureAnswers = 1024;

TFontMeasure MeasureOnPlatform(const TFontSpec& fontSpec) {
    // The memo is per thread. It is also keyed by ScreenPixelsPerInch, so a change in screen
    // density gives new entries rather than stale answers.
    thread_local TMeasureAnswers answers;
    TTextMetricsProvider& provider = TextMetrics();
    const std::type_info* type = &typeid(provider);
    if (answers.Provider != &provider || answers.ProviderType != type ||
        answers.ByFont.size() >= MaxMeasureAnswers) {
        answers.ByFont.clear();
        answers.Provider = &provider;
        answers.ProviderType = type;
    }
    // Style packs the four flags as bits 1, 2, 4 and 8; bold italic is 3.
    TMeasureKey key{fontSpec.Name, fontSpec.Height,
                    (fontSpec.Bold ? 1 : 0) | (fontSpec.Italic ? 2 : 0) |
                        (fontSpec.Underline ? 4 : 0) | (fontSpec.StrikeOut ? 8 : 0),
                    fontSpec.CharSet, ScreenPixelsPerInch()};
    if (const auto found = answers.ByFont.find(key); found != answers.ByFont.end()) {
        return found->second;
    }
    const TTextMetric& m = provider.Face(ToPlatformFont(fontSpec)).Metric();
    // The em is the cell height less internal leading: for a metric height of 19 with a leading of
    // 3, EmPixels is 16.
    const TFontMeasure measure{m.Height - m.InternalLeading, m.Charset == SYMBOL_CHARSET};
    answers.ByFont.emplace(std::move(key), measure);
    return measure;
}

} // namespace

void MeasureFont(TFontSpec& font) {
    const TFontMeasurer measure = Measurer() ? Measurer() : TFontMeasurer(MeasureOnPlatform);
    const int requested = font.CharSet;
    font.CharSet = DEFAULT_CHARSET; // measured with the default set first: symbol faces say so
    const TFontMeasure m = measure(font);
    // A symbol face keeps SYMBOL_CHARSET whatever set was asked; otherwise the requested set is
    // put back.
    font.CharSet = m.SymbolCharSet ? SYMBOL_CHARSET : requested;
    font.EmPixels = m.EmPixels;
    // A second measurement, with the requested set, is made only when that set is not the default
    // and the face is not a symbol face.
    if (!m.SymbolCharSet && requested != DEFAULT_CHARSET) {
        font.EmPixels = measure(font).EmPixels;
    }
    // A zero or negative measure falls back to the requested height: a Height of -16 gives 16.
    if (font.EmPixels <= 0) {
        font.EmPixels = -font.Height;
    }
    // Integer halving: an em of 15 gives an ex of 7.
    font.ExPixels = font.EmPixels / 2;
}

std::string FirstInstalledFamily(std::string_view families, std::string_view fallback) {
    thread_local TFamilyAnswers answers;
    // With a check set the provider is null, so the memo then depends on the generation alone.
    const TTextMetricsProvider* provider = InstalledCheck() ? nullptr : &TextMetrics();
    const std::type_info* type = provider != nullptr ? &typeid(*provider) : nullptr;
    if (answers.CheckGeneration != CheckGeneration() || answers.Provider != provider ||
        answers.ProviderType != type || answers.ByList.size() >= MaxFamilyAnswers) {
        answers.ByList.clear();
        answers.CheckGeneration = CheckGeneration();
        answers.Provider = provider;
        answers.ProviderType = type;
    }
    std::string key;
    key.reserve(families.size() + fallback.size() + 1);
    // The NUL separator keeps ("ab", "") and ("a", "b") apart as keys.
    key.append(families).append(1, '\0').append(fallback);
    if (const auto found = answers.ByList.find(key); found != answers.ByList.end()) {
        return found->second;
    }
    std::string name = ResolveFirstInstalled(families, fallback);
    answers.ByList.emplace(std::move(key), name);
    return name;
}

namespace {

std::string ResolveFirstInstalled(std::string_view families, std::string_view fallback) {
    std::size_t start = 0;
    // The <= bound lets an empty list test one empty name, which is never installed, and lets a
    // trailing comma give a last empty name. After the final name, start becomes size + 1 and the
    // loop ends.
    while (start <= families.size()) {
        std::size_t comma = families.find(',', start);
        if (comma == std::string_view::npos) {
            comma = families.size();
        }
        std::string name = TrimAscii(families.substr(start, comma - start));
        const std::string generic(GenericFace(LowerAscii(name)));
        // Only mapped names are replaced, so other names keep their case. Mapping comes before
        // unquoting, so "\"serif\"" is tested as the family serif rather than mapped.
        if (generic != LowerAscii(name)) {
            name = generic;
        }
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front()) {
            name = name.substr(1, name.size() - 2);
        }
        if (IsFontInstalled(name)) {
            return name;
        }
        start = comma + 1;
    }
    return std::string(fallback);
}

} // namespace

} // namespace qv
