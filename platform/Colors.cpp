/*
 * Resolves colour values to RGB and converts them to and from their cl identifiers. For system
 * colours, ClassicScheme and PaletteRole are indexed in parallel: SystemColorRGB reads the running
 * Qt application's palette when the index has a role, and the classic table when there is no GUI
 * application or no role. ColorToRGB masks plain colours to 24 bits and hands system colours to
 * SystemColorRGB. IdentToColor and ColorToIdent scan ColorNames linearly, in opposite directions.
 */
#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <cctype>

namespace qv {
namespace {

// The classic desktop scheme, used when no GUI application runs.
constexpr std::array<TColor, SystemColorCount> ClassicScheme = {
    RGBColor(192, 192, 192), RGBColor(0, 128, 128),   RGBColor(0, 0, 128),
    RGBColor(128, 128, 128), RGBColor(192, 192, 192), RGBColor(255, 255, 255),
    RGBColor(0, 0, 0),       RGBColor(0, 0, 0),       RGBColor(0, 0, 0),
    RGBColor(255, 255, 255), RGBColor(192, 192, 192), RGBColor(192, 192, 192),
    RGBColor(128, 128, 128), RGBColor(0, 0, 128),     RGBColor(255, 255, 255),
    RGBColor(192, 192, 192), RGBColor(128, 128, 128), RGBColor(128, 128, 128),
    RGBColor(0, 0, 0),       RGBColor(192, 192, 192), RGBColor(255, 255, 255),
    RGBColor(64, 64, 64),    RGBColor(223, 223, 223), RGBColor(0, 0, 0),
    RGBColor(255, 255, 225), RGBColor(181, 181, 181), RGBColor(0, 102, 204),
    RGBColor(16, 132, 208),  RGBColor(181, 181, 181), RGBColor(0, 0, 128),
    RGBColor(192, 192, 192),
};

// Alpha is dropped; only the red, green and blue channels reach RGBColor.
TColor FromQColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

// Palette role for each index; -1 keeps the classic colour (desktop, caption gradients and
// other things a Qt palette has no notion of).
constexpr std::array<int, SystemColorCount> PaletteRole = {
    QPalette::Button,
    -1,
    QPalette::Highlight,
    -1,
    QPalette::Window,
    QPalette::Base,
    QPalette::Shadow,
    QPalette::WindowText,
    QPalette::Text,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Button,
    QPalette::Dark,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Dark,
    -2, // gray text: the disabled text colour
    QPalette::ButtonText,
    -1,
    QPalette::Light,
    QPalette::Shadow,
    QPalette::Midlight,
    QPalette::ToolTipText,
    QPalette::ToolTipBase,
    -1,
    QPalette::Link,
    -1,
    -1,
    QPalette::Highlight,
    QPalette::Window,
};

struct TColorName {
    const char* Name;
    TColor Value;
};

// ColorToIdent returns the first entry with a matching value, so where two names share a value the
// earlier name wins.
constexpr TColorName ColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", RGBColor(192, 220, 192)},
    {"clSkyBlue", RGBColor(166, 202, 240)},
    {"clCream", RGBColor(255, 251, 240)},
    {"clMedGray", RGBColor(160, 160, 164)},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", SysColor(COLOR_GRADIENTACTIVECAPTION)},
    {"clGradientInactiveCaption", SysColor(COLOR_GRADIENTINACTIVECAPTION)},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

// Lengths must match and letters compare without regard to case, so "clred" equals "clRed" but
// "clRed " does not.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

TColor SystemColorRGB(int index) {
    // An index outside either table answers black.
    if (index < 0 || index >= SystemColorCount)
        return clBlack;
    // Without a QGuiApplication there is no palette to read, so console runs get the classic
    // colour.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return ClassicScheme[static_cast<std::size_t>(index)];
    const int role = PaletteRole[static_cast<std::size_t>(index)];
    if (role == -1)
        return ClassicScheme[static_cast<std::size_t>(index)];
    const QPalette palette = QGuiApplication::palette();
    // -2 reads the Disabled group's Text colour; every other role reads the Active group.
    if (role == -2)
        return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    return FromQColor(palette.color(QPalette::Active, static_cast<QPalette::ColorRole>(role)));
}

TColor ColorToRGB(TColor color, TColor fallback) {
    // clNone and clDefault have no colour of their own, so the caller's fallback is returned,
    // masked to its low 24 bits without being resolved as a system colour.
    if (color == clNone || color == clDefault)
        return fallback & 0xFFFFFF;
    // The low byte is taken as the index, e.g. 5 gives PaletteRole[5], QPalette::Base, or
    // ClassicScheme[5], white, without a GUI.
    if (IsSystemColor(color))
        return SystemColorRGB(static_cast<int>(color & 0xFF));
    // A plain colour keeps its three channel bytes and loses whatever sits in the top byte.
    return color & 0xFFFFFF;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
    for (const auto& entry : ColorNames) {
        // The identifier must equal a whole name, ignoring case, and the first match is returned.
        if (SameAscii(ident, entry.Name))
            return entry.Value;
    }
    return std::nullopt;
}

std::optional<std::string> ColorToIdent(TColor color) {
    for (const auto& entry : ColorNames) {
        if (entry.Value == color)
            return std::string(entry.Name);
    }
    return std::nullopt;
}

} // namespace qv
