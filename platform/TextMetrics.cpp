/*
 * Measures text through a replaceable provider. TTextMetricsProvider::Face turns a font request
 * into a cached TFontFace: it looks up the exact request first, then a key built from the resolved
 * family. Each face caches one advance per character and calls the virtual MeasureChar only on a
 * miss. Characters below 0x800 go in pages allocated on first touch and the rest in a hash map.
 * TextWidth and Fit walk UTF-16 and treat a surrogate pair as one character. A global pointer
 * selects the provider, and TScopedTextMetrics saves and restores it.
 */
#include "platform/TextMetrics.h"

#include "platform/FaceNames.h"
#include "platform/QtBridge.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Larger fonts than this are drawn at this size: no page needs more, and it bounds the
// number of distinct faces a document can make.
constexpr int MaxPixelHeight = 1000;
// A height of 0 becomes -16, an em size of 16 pixels.
constexpr int DefaultEmPixels = 16;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Reads the code point at `i` and the number of units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The provider installed by a test. While null, TextMetrics() returns the platform provider.
TTextMetricsProvider* current = nullptr;

// Only the name "symbol", in any ASCII case, turns on Symbol encoding. The charset is decided
// separately through IsSymbolFace.
bool EqualsSymbol(std::string_view name) {
    return LowerAscii(name) == "symbol";
}

class TFixedFace : public TFontFace {
public:
    TFixedFace(TFaceSpec faceSpec, TTextMetric metric, int advance)
        : TFontFace(std::move(faceSpec), metric), advance_(advance) {}

protected:
    // Gives every code point from U+0020 up the same advance and control codes none.
    int MeasureChar(char32_t codePoint) override { return codePoint < 0x20 ? 0 : advance_; }

private:
    int advance_;
};

} // namespace

TFontFace::TFontFace(TFaceSpec faceSpec, TTextMetric metric)
    : spec_(std::move(faceSpec)), metric_(metric) {}

// The caller must pass a code point below DirectRange. A page is made on first touch and filled
// with -1, which marks every advance in it as not yet measured.
std::int16_t& TFontFace::Slot(char32_t codePoint) {
    std::unique_ptr<TPage>& page = pages_[codePoint / PageSize];
    if (!page) {
        page = std::make_unique<TPage>();
        page->fill(-1);
    }
    return (*page)[codePoint % PageSize];
}

TFontFace::~TFontFace() = default;

char32_t TFontFace::Shown(char32_t codePoint) const {
    return spec_.SymbolEncoding ? SymbolToUnicode(codePoint) : codePoint;
}

// The clamp to 0..0x7FFF keeps the advance inside int16 and keeps -1 free as the "unmeasured"
// mark. Control codes are judged by the code point before the Symbol mapping and get 0 without
// calling MeasureChar.
int TFontFace::CharWidth(char32_t codePoint) {
    if (codePoint < DirectRange) {
        std::int16_t& slot = Slot(codePoint);
        if (slot < 0)
            slot = static_cast<std::int16_t>(
                std::clamp(codePoint < 0x20 ? 0 : MeasureChar(Shown(codePoint)), 0, 0x7FFF));
        return slot;
    }
    const auto found = others_.find(codePoint);
    if (found != others_.end())
        return found->second;
    // A negative width from MeasureChar is stored as 0 for code points outside the paged range.
    const int width = std::max(0, MeasureChar(Shown(codePoint)));
    others_.emplace(codePoint, width);
    return width;
}

// Reads a page straight from the array rather than through Slot, which would allocate. A unit
// without a cached advance falls back to CharWidth, as does any unit at or above 0x800, which
// includes every surrogate. With an advance of 8 and charExtra of 1, "ab" measures 18.
int TFontFace::TextWidth(std::u16string_view text, int charExtra) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c < DirectRange) {
            const TPage* page = pages_[c / PageSize].get();
            if (page != nullptr && (*page)[c % PageSize] >= 0) {
                width += (*page)[c % PageSize] + charExtra;
                ++i;
                continue;
            }
        }
        std::size_t units = 1;
        const char32_t cp = CodePointAt(text, i, units);
        width += CharWidth(cp) + charExtra;
        i += units;
    }
    return width;
}

// A character fits when the running width including it is no more than maxExtent. With advances of
// 8, charExtra of 0 and maxExtent of 20, two units fit, fitWidth is 16 and partialExtents is [8,
// 16].
int TFontFace::Fit(std::u16string_view text, int maxExtent, int charExtra, int* fitWidth,
                   std::vector<int>* partialExtents) {
    if (partialExtents != nullptr)
        partialExtents->clear();
    int width = 0;
    std::size_t fit = 0;
    while (fit < text.size()) {
        std::size_t units = 1;
        const char32_t cp = CodePointAt(text, fit, units);
        const int next = width + CharWidth(cp) + charExtra;
        if (next > maxExtent)
            break;
        width = next;
        fit += units;
        if (partialExtents != nullptr)
            partialExtents->insert(partialExtents->end(), units, width);
    }
    if (fitWidth != nullptr)
        *fitWidth = width;
    return static_cast<int>(fit);
}

// The Qt font is built from the face spec on first use and then kept for the face's life.
TQtFace& TFontFace::Qt() {
    if (!qt_)
        qt_ = std::make_unique<TQtFace>(spec_);
    return *qt_;
}

TTextMetricsProvider::~TTextMetricsProvider() = default;

TFontFace& TTextMetricsProvider::Face(const TFont& font) {
    return Face(font.Name(), font.Height(), font.Style(), font.Charset(), font.Pitch());
}

TFontFace& TTextMetricsProvider::Face(const std::string& name, int height, TFontStyles style,
                                      TFontCharset charset, TFontPitch pitch) {
    // A negative height is an em size and a positive one a cell height. Clamping bounds both to
    // ±1000 pixels.
    if (height == 0)
        height = -DefaultEmPixels;
    height = std::clamp(height, -MaxPixelHeight, MaxPixelHeight);
    // Only these four style bits reach the keys, so other bits cannot split a font into separate
    // faces.
    style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;

    // The request key is the name, a NUL, then the raw bytes of the four ints. It repeats the
    // caller's exact arguments, so a hit skips ResolveFamily.
    std::string request = name;
    request += '\0';
    for (const int part :
         {height, static_cast<int>(style), static_cast<int>(charset), static_cast<int>(pitch)}) {
        request.append(reinterpret_cast<const char*>(&part), sizeof part);
    }
    if (const auto known = requests_.find(request); known != requests_.end()) {
        return *known->second;
    }

    TFaceSpec faceSpec;
    faceSpec.Family = ResolveFamily(name, pitch);
    // Only an em-size request sets PixelSize here. A cell height leaves it at 0 and reaches
    // MakeFace as `height`.
    faceSpec.PixelSize = height < 0 ? -height : 0;
    faceSpec.Style = style;
    faceSpec.Charset = IsSymbolFace(name) ? SYMBOL_CHARSET : charset;
    faceSpec.SymbolEncoding = EqualsSymbol(name);
    faceSpec.Pitch = pitch;

    // The face key uses the lower-cased resolved family, so different names that resolve to one
    // family share a face. The "|symbol" suffix keeps a Symbol-encoded face apart from the same
    // family and charset without it.
    std::string key = LowerAscii(faceSpec.Family);
    key += '|';
    key += std::to_string(height);
    key += '|';
    key += std::to_string(style);
    key += '|';
    key += std::to_string(faceSpec.Charset);
    key += '|';
    key += std::to_string(static_cast<int>(pitch));
    if (faceSpec.SymbolEncoding)
        key += "|symbol";
    auto found = faces_.find(key);
    if (found == faces_.end()) {
        found = faces_.emplace(std::move(key), MakeFace(faceSpec, height)).first;
    }
    // The pointer refers to a face owned by a unique_ptr in faces_. The face object itself never
    // moves when the maps rehash, so the pointer stays valid for the provider's life.
    requests_.emplace(std::move(request), found->second.get());
    return *found->second;
}

std::unique_ptr<TFontFace> MakeFixedFace(const TFaceSpec& faceSpec, int height, double advanceRatio) {
    TFaceSpec realised = faceSpec;
    // The em is never below 1, and a positive cell height is used as the em directly.
    const int em = std::max(1, height < 0 ? -height : height);
    realised.PixelSize = em;
    // Monospaced glyphs advance 0.6 em; narrow them to the fixed advance.
    realised.DrawFamily = "Liberation Mono";
    // With the default ratio of 0.5, 100 * 0.5 / 0.6 rounds to a stretch of 83 percent.
    realised.Stretch = std::clamp(static_cast<int>(std::lround(100 * advanceRatio / 0.6)), 1, 4000);
    TTextMetric m;
    // For an em of 16, the descent is 4, the ascent 12 and the advance 8. An italic face gets an
    // overhang of 16 / 10, which is 1.
    m.Descent = em / 4;
    m.Ascent = em - m.Descent;
    m.Height = em;
    m.InternalLeading = 0;
    m.ExternalLeading = 0;
    const int advance = std::max(1, static_cast<int>(std::lround(em * advanceRatio)));
    m.AveCharWidth = advance;
    m.MaxCharWidth = advance;
    m.Overhang = (faceSpec.Style & fsItalic) != 0 ? m.Height / 10 : 0;
    m.Charset = ReportedCharset(faceSpec.Charset);
    m.FixedPitch = true;
    return std::make_unique<TFixedFace>(std::move(realised), m, advance);
}

bool TFixedTextMetrics::IsFontInstalled(std::string_view name) {
    return KnownFaceName(name);
}

std::string TFixedTextMetrics::ResolveFamily(std::string_view name, TFontPitch pitch) {
    return FallbackFamily(name, pitch);
}

std::unique_ptr<TFontFace> TFixedTextMetrics::MakeFace(const TFaceSpec& faceSpec, int height) {
    return MakeFixedFace(faceSpec, height, advanceRatio_);
}

TTextMetricsProvider& PlatformTextMetrics() {
    // Never destroyed: its faces hold toolkit fonts, and the toolkit is gone before static
    // destructors run.
    static TQtTextMetrics& provider = *new TQtTextMetrics;
    // The static local is initialised once, on first call.
    return provider;
}

TTextMetricsProvider& TextMetrics() {
    // The provider is not switched again inside this function, so a caller should not hold the
    // returned reference across SetTextMetricsProvider or a TScopedTextMetrics ending.
    return current != nullptr ? *current : PlatformTextMetrics();
}

void SetTextMetricsProvider(TTextMetricsProvider* provider) {
    current = provider;
}

// Scopes restore providers in reverse order of creation, so nested scopes unwind correctly when
// they end in LIFO order.
TScopedTextMetrics::TScopedTextMetrics(TTextMetricsProvider& provider) : previous_(current) {
    current = &provider;
}

TScopedTextMetrics::~TScopedTextMetrics() {
    current = previous_;
}

} // namespace qv
