#include "engine/parse/FontInfo.h"

#include "engine/parse/EngineSettings.h"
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
    ++CheckGeneration();
}

bool IsFontInstalled(std::string_view family) {
    if (family.empty()) {
        return false;
    }
    return InstalledCheck() ? InstalledCheck()(family) : TextMetrics().IsFontInstalled(family);
}

void SetFontMeasurer(TFontMeasurer measurer) {
    Measurer() = std::move(measurer);
}

int FontHeightForPoints(double points) {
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

TFontMeasure MeasureOnPlatform(const TFontSpec& fontSpec) {
    const TTextMetric& m = TextMetrics().Face(ToPlatformFont(fontSpec)).Metric();
    return {m.Height - m.InternalLeading, m.Charset == SYMBOL_CHARSET};
}

} // namespace

void MeasureFont(TFontSpec& font) {
    const TFontMeasurer measure = Measurer() ? Measurer() : TFontMeasurer(MeasureOnPlatform);
    const int requested = font.CharSet;
    font.CharSet = DEFAULT_CHARSET; // measured with the default set first: symbol faces say so
    const TFontMeasure m = measure(font);
    font.CharSet = m.SymbolCharSet ? SYMBOL_CHARSET : requested;
    font.EmPixels = m.EmPixels;
    if (!m.SymbolCharSet && requested != DEFAULT_CHARSET) {
        font.EmPixels = measure(font).EmPixels;
    }
    if (font.EmPixels <= 0) {
        font.EmPixels = -font.Height;
    }
    font.ExPixels = font.EmPixels / 2;
}

std::string FirstInstalledFamily(std::string_view families, std::string_view fallback) {
    thread_local TFamilyAnswers answers;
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
    while (start <= families.size()) {
        std::size_t comma = families.find(',', start);
        if (comma == std::string_view::npos) {
            comma = families.size();
        }
        std::string name = TrimAscii(families.substr(start, comma - start));
        const std::string generic(GenericFace(LowerAscii(name)));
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
