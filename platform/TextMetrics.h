#pragma once
// Fonts as measured faces, and the text measurements layout needs: per-font metrics, the
// extent of a run of UTF-16 text and the fit query (how many characters fit in a width).
//
// Measuring goes through a provider. The real one realises faces through the platform's
// font system, mapping the Windows face names documents use to installed metric-compatible
// faces. The fixed one gives every glyph the same advance and fixed ascent and descent,
// proportional to the size, so layout tests get identical positions on every machine.
// Advances are cached per face and character; the font system is asked only on a miss.

#include "platform/Font.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

struct TTextMetric {
    int Height = 0; // Ascent + Descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0; // Height minus the em size
    int ExternalLeading = 0; // extra space the face suggests between lines
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int Overhang = 0; // italic faces lean out by a tenth of their height
    TFontCharset Charset = ANSI_CHARSET;
    bool FixedPitch = false;
};

// What a face was realised from: the installed family serving the font's name, the em size
// in pixels, the style bits and the character set.
struct TFaceSpec {
    std::string Family;
    int PixelSize = 0;
    TFontStyles Style = 0;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = TFontPitch::fpDefault;
    // When set, glyphs are drawn from this family, horizontally stretched by Stretch percent
    // (the fixed metrics draw with narrowed monospaced glyphs so ink stays in its cell).
    std::string DrawFamily;
    int Stretch = 100;
    // Text in the Symbol face: codes stand for Greek letters and signs (see SymbolToUnicode).
    bool SymbolEncoding = false;
};

class TQtFace;

// One realised font: its metrics and the cached advances of its characters. Faces are made
// and owned by a provider and live as long as it does.
class TFontFace {
public:
    virtual ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const TTextMetric& Metric() const { return metric_; }
    const TFaceSpec& FaceSpec() const { return spec_; }

    // The advance of one character (a code point); control characters below U+0020 have none.
    int CharWidth(char32_t codePoint);
    // The character drawn for a code point: itself, except in the Symbol face.
    char32_t Shown(char32_t codePoint) const;

    // Width of a run of text; `charExtra` is added after every character (letter spacing).
    // A surrogate pair counts as one character; a lone surrogate is measured by itself.
    int TextWidth(std::u16string_view text, int charExtra = 0);
    TSize TextExtent(std::u16string_view text, int charExtra = 0) {
        return {TextWidth(text, charExtra), metric_.Height};
    }

    // How many UTF-16 units of `text`, from its start, fit in `maxExtent` pixels. When
    // `partialExtents` is given it receives, for each unit that fits, the width of the text up
    // to and including it (both units of a surrogate pair get the pair's end). `fitWidth`
    // receives the width of the fitting part. A pair is never split.
    int Fit(std::u16string_view text, int maxExtent, int charExtra = 0, int* fitWidth = nullptr,
            std::vector<int>* partialExtents = nullptr);

    // The width of a run as the font system measures it, without the cache (with its
    // shaping: ligatures may make it differ). For comparisons and benchmarks.
    virtual int MeasureDirect(std::u16string_view text) { return TextWidth(text); }

    // The Qt font that draws this face (platform code only; made on first use).
    TQtFace& Qt();

protected:
    TFontFace(TFaceSpec faceSpec, TTextMetric metric);
    // Asked on a cache miss only.
    virtual int MeasureChar(char32_t codePoint) = 0;

private:
    // Advances below DirectRange live in pages of PageSize, made when first touched, so a
    // face used for a few words stays small; -1 marks an advance not yet measured.
    static constexpr std::size_t DirectRange = 0x800;
    static constexpr std::size_t PageSize = 128;
    using TPage = std::array<std::int16_t, PageSize>;
    std::int16_t& Slot(char32_t codePoint);

    TFaceSpec spec_;
    TTextMetric metric_;
    std::array<std::unique_ptr<TPage>, DirectRange / PageSize> pages_;
    std::unordered_map<char32_t, int> others_;
    std::unique_ptr<TQtFace> qt_;
};

class TTextMetricsProvider {
public:
    virtual ~TTextMetricsProvider();

    // The face for a font; fonts that differ only in colour (or in the name of faces that
    // resolve to the same family) share one. The reference stays valid for the provider's life.
    TFontFace& Face(const TFont& font);
    TFontFace& Face(const std::string& name, int height, TFontStyles style = 0,
                    TFontCharset charset = DEFAULT_CHARSET,
                    TFontPitch pitch = TFontPitch::fpDefault);

    // Whether a face name is served: installed, or a Windows name that maps to an installed
    // metric-compatible family. Generic or unknown names are not.
    virtual bool IsFontInstalled(std::string_view name) = 0;
    // The installed family that serves a face name (a fall-back for unknown names).
    virtual std::string ResolveFamily(std::string_view name,
                                      TFontPitch pitch = TFontPitch::fpDefault) = 0;

protected:
    virtual std::unique_ptr<TFontFace> MakeFace(const TFaceSpec& faceSpec, int height) = 0;

private:
    std::unordered_map<std::string, std::unique_ptr<TFontFace>> faces_;
    // The face each request as asked (name, size, style, set, pitch) came to, so a repeated
    // request skips resolving the family again; the faces stay owned by faces_.
    std::unordered_map<std::string, TFontFace*> requests_;
};

// Measures through the platform's fonts. Without a running GUI application there are no
// fonts to ask; it then measures like the fixed provider so nothing crashes.
class TQtTextMetrics : public TTextMetricsProvider {
public:
    TQtTextMetrics();
    ~TQtTextMetrics() override;
    bool IsFontInstalled(std::string_view name) override;
    std::string ResolveFamily(std::string_view name,
                              TFontPitch pitch = TFontPitch::fpDefault) override;

protected:
    std::unique_ptr<TFontFace> MakeFace(const TFaceSpec& faceSpec, int height) override;

private:
    std::unordered_map<std::string, std::string> families_;
    // The font database answers "is this family installed" slowly (it resolves aliases
    // through fontconfig each time), and every font change of a page asks it.
    std::unordered_map<std::string, bool> installed_;
};

// Every glyph advances AdvanceRatio of the em size (rounded, at least 1 pixel); the ascent is
// em - em / 4, the descent em / 4, no leading. A positive (cell) height is the em size.
// Faces still draw with real glyphs, placed at these advances.
class TFixedTextMetrics : public TTextMetricsProvider {
public:
    explicit TFixedTextMetrics(double advanceRatio = 0.5) : advanceRatio_(advanceRatio) {}
    bool IsFontInstalled(std::string_view name) override;
    std::string ResolveFamily(std::string_view name,
                              TFontPitch pitch = TFontPitch::fpDefault) override;

protected:
    std::unique_ptr<TFontFace> MakeFace(const TFaceSpec& faceSpec, int height) override;

private:
    double advanceRatio_;
};

// Programs that measure or draw text without the toolkit's application (tools, benchmarks)
// call this first: it starts a GUI application (off-screen when no display is set) unless one
// runs. Never call it where the toolkit's application will be created later.
void EnsureGuiApplication();

// The provider in use: the real one unless a test installed another.
TTextMetricsProvider& TextMetrics();
// The real provider, whichever one is in use.
TTextMetricsProvider& PlatformTextMetrics();
// Installs a provider (nullptr: the real one again). The caller keeps it alive while in use.
void SetTextMetricsProvider(TTextMetricsProvider* provider);

// Installs a provider for the life of the object, then restores the previous one.
class TScopedTextMetrics {
public:
    explicit TScopedTextMetrics(TTextMetricsProvider& provider);
    ~TScopedTextMetrics();
    TScopedTextMetrics(const TScopedTextMetrics&) = delete;
    TScopedTextMetrics& operator=(const TScopedTextMetrics&) = delete;

private:
    TTextMetricsProvider* previous_;
};

} // namespace qv
