#pragma once
// The toolkit's font object: a description (face, size, style, colour, character set) that
// controls, canvases and templates share. It holds no platform resources; canvases and text
// metrics resolve it to a real face when they need one.

#include "platform/Colors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Style bits; the values are the engine's font style bits as well.
enum TFontStyle : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = std::uint8_t;

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset OEM_CHARSET = 255;

// Names as templates write them ("ANSI_CHARSET"; compared ignoring ASCII case).
std::optional<TFontCharset> IdentToCharset(std::string_view ident);
std::optional<std::string> CharsetToIdent(TFontCharset charset);

// The resolution a point size converts at when nothing else is said: the logical
// resolution of the screen, fixed so that layout does not depend on the display.
inline constexpr int DefaultPixelsPerInch = 96;

// Points to pixels and back, rounding like integer MulDiv.
int PointsToPixels(double points, int pixelsPerInch);

class TFont {
public:
    using TChangeEvent = std::function<void(TFont* sender)>;

    TFont() = default;
    TFont(const TFont& other) { Assign(other); }
    TFont& operator=(const TFont& other) {
        Assign(other);
        return *this;
    }

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);

    // Height in pixels: negative is the character height (em size), positive the cell
    // height (em plus internal leading). Size is in points: -Height * 72 / PixelsPerInch.
    int Height() const { return height_; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);

    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return (style_ & fsBold) != 0; }
    bool Italic() const { return (style_ & fsItalic) != 0; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);

    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);

    int PixelsPerInch() const { return pixelsPerInch_; }
    // Changes the resolution; the point size stays, the pixel height follows.
    void SetPixelsPerInch(int pixelsPerInch);

    // Copies every property but the change slot, and reports one change.
    void Assign(const TFont& source);

    // Changes made between these report once, at the outermost EndUpdate.
    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();

    // True when both describe the same face, size, style and character set (colour and
    // change slot aside): the same platform font serves both.
    bool SameFace(const TFont& other) const;
    bool operator==(const TFont& other) const { return SameFace(other) && color_ == other.color_; }

    TChangeEvent OnChange;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
    int pixelsPerInch_ = DefaultPixelsPerInch;
    int updateDepth_ = 0;
    bool pending_ = false;
};

} // namespace qv
