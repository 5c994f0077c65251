#pragma once
// Font descriptions as the style record produces them. The engine decides the face, size,
// style, colour and character set; the platform realises the font and measures it
// through the hooks below, so this layer needs no graphics library.

#include "engine/parse/StyleTypes.h"

#include "platform/Font.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Style bits of a font description: the platform's (fsBold, fsItalic, fsUnderline,
// fsStrikeOut).

struct ThtFontInfo {
    std::string Name;
    double Size = 12; // points
    int Style = 0;
    TColorValue Color = clBlack;
    TColorValue BgColor = clNone;
    int CharSet = 1;
    TPropValue LetterSpacing;
    friend bool operator==(const ThtFontInfo&, const ThtFontInfo&) = default;
};

// The fonts of a link in its four states.
enum TLinkFontState { LFont, VFont, HLFont, HVFont };
using TFontInfoArray = std::array<ThtFontInfo, 4>;

// The resolved font of a style record: what the platform needs to make the font, and the
// measures the layout needs from it.
struct TFontSpec {
    std::string Name;
    double SizePoints = 12;
    int Height = -16; // -round(ppi * size / 72): a character height, as platforms take it
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CharSet = 1;
    TColorValue Color = clBlack;
    TColorValue BgColor = clNone;
    int LetterSpacing = 0; // extra pixels between characters
    int EmPixels = 16;     // height less internal leading
    int ExPixels = 8;
};

// Which families are installed: the platform's text metrics answer unless a check is set.
using TFontInstalledCheck = std::function<bool(std::string_view family)>;
void SetFontInstalledCheck(TFontInstalledCheck check);
bool IsFontInstalled(std::string_view family);

// The platform font for a resolved fontSpec.
TFont ToPlatformFont(const TFontSpec& fontSpec);

// What the platform reports after realising a font.
struct TFontMeasure {
    int EmPixels = 0;           // height less internal leading
    bool SymbolCharSet = false; // the face is a symbol font whatever set was asked
};
// Replaces the platform's measuring (tests); nullptr restores it.
using TFontMeasurer = std::function<TFontMeasure(const TFontSpec& font)>;
void SetFontMeasurer(TFontMeasurer measurer);
// Fills in a resolved font's metrics from the platform's text metrics (or the measurer set).
void MeasureFont(TFontSpec& font);

// The first installed face of a comma-separated family list, names trimmed and unquoted,
// the generic families mapped to their usual faces; `fallback` when none is installed.
std::string FirstInstalledFamily(std::string_view families, std::string_view fallback);

int FontHeightForPoints(double points);

} // namespace qv
