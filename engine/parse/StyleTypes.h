#pragma once
// The vocabulary of style properties: their indices, the marker numbers, colour
// encoding and the value a property holds.

#include "platform/Colors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

enum class TPropIndex : std::uint8_t {
    FontFamily,
    FontSize,
    FontStyle,
    FontWeight,
    TextAlign,
    TextDecoration,
    LetterSpacing,
    BorderStyle,
    Color,
    BackgroundColor,
    BorderColor,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    BorderTopColor,
    BorderRightColor,
    BorderBottomColor,
    BorderLeftColor,
    BorderTopStyle,
    BorderRightStyle,
    BorderBottomStyle,
    BorderLeftStyle,
    Width,
    Height,
    Top,
    Bottom,
    Right,
    Left,
    Visibility,
    LineHeight,
    BackgroundImage,
    BackgroundPosition,
    BackgroundRepeat,
    BackgroundAttachment,
    VerticalAlign,
    Position,
    ZIndex,
    ListStyleType,
    ListStyleImage,
    Float,
    Clear,
    TextIndent,
    PageBreakBefore,
    PageBreakAfter,
    PageBreakInside,
    TextTransform,
    WordWrap,
    FontVariant,
    BorderCollapse,
    Overflow,
    Display,
    WhiteSpace,
    MaxWidth,
    MinWidth,
    MaxHeight,
    BoxSizing,
    Opacity,
    BorderRadius,
    FlexDirection,
    FlexWrap,
    FlexGrow,
    FlexShrink,
    FlexBasis,
    JustifyContent,
    AlignItems,
    AlignSelf,
    RowGap,
    ColumnGap,
    Order,
    TextOverflow,
};
inline constexpr int PropCount = 79;

constexpr int Idx(TPropIndex p) {
    return static_cast<int>(p);
}

// The CSS name of a property, its key in style sheets.
std::string_view PropertyName(TPropIndex p);
// The property of a CSS name (exact, lower-case); false when there is none.
bool PropertyIndex(std::string_view name, TPropIndex& out);

// Marker numbers shared by the style record and the layout.
inline constexpr std::int32_t IntNull = -12345678; // unset number
inline constexpr std::int32_t Auto = -12348765;    // "auto"
// A margin or offset left "auto" counts as nothing where a pixel value is needed.
inline constexpr int NoAuto(int v) {
    return v == Auto ? 0 : v;
}
inline constexpr std::int32_t AutoParagraph = -12348766; // automatic vertical spacing
inline constexpr int AutoParagraphPixels = 14;

// Colours are the platform's 32-bit values (platform/Colors.h); the engine adds a flag
// for colours given by number (#rrggbb, rgb(...)), which are matched in the palette.
using TColorValue = TColor;
inline constexpr TColor PalRelative = 0x02000000;

// A property value: unset, an integer, a double (font sizes in points) or byte text.
class TPropValue {
public:
    TPropValue() = default;
    TPropValue(std::int32_t v) : V(v) {}
    TPropValue(double v) : V(v) {}
    TPropValue(std::string v) : V(std::move(v)) {}
    TPropValue(const char* v) : V(std::string(v)) {}

    bool IsSet() const { return !std::holds_alternative<std::monostate>(V); }
    bool IsInt() const { return std::holds_alternative<std::int32_t>(V); }
    bool IsDouble() const { return std::holds_alternative<double>(V); }
    bool IsNumber() const { return IsInt() || IsDouble(); }
    bool IsText() const { return std::holds_alternative<std::string>(V); }

    std::int32_t AsInt() const {
        if (IsInt()) {
            return std::get<std::int32_t>(V);
        }
        return IsDouble() ? static_cast<std::int32_t>(std::get<double>(V)) : 0;
    }
    double AsDouble() const {
        if (IsDouble()) {
            return std::get<double>(V);
        }
        return IsInt() ? std::get<std::int32_t>(V) : 0.0;
    }
    const std::string& Text() const {
        static const std::string empty;
        return IsText() ? std::get<std::string>(V) : empty;
    }
    bool Is(std::string_view text) const { return IsText() && std::get<std::string>(V) == text; }
    bool IsIntValue(std::int32_t n) const { return IsInt() && std::get<std::int32_t>(V) == n; }
    // Colours are kept as integers with the same 32 bits.
    TColor AsColor() const { return static_cast<TColor>(AsInt()); }
    void SetColor(TColor c) { SetInt(static_cast<std::int32_t>(c)); }
    void Clear() { V.emplace<std::monostate>(); }
    // In-place setters: cheaper than assigning a converted temporary.
    void SetInt(std::int32_t v) { V.emplace<std::int32_t>(v); }
    void SetDouble(double v) { V.emplace<double>(v); }
    void SetText(std::string_view v) { V.emplace<std::string>(v); }

    friend bool operator==(const TPropValue&, const TPropValue&) = default;

private:
    std::variant<std::monostate, std::int32_t, double, std::string> V;
};

} // namespace qv
