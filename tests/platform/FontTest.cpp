/*
 * Tests for TFont's conversion between point size and pixel height, its change notification and
 * its face comparison, and for the colour and charset identifiers of Colors.
 */
#include "platform/Font.h"
#include "platform/Colors.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Size 12 gives height -16, so the default is 96 pixels per inch: 12 * 96 / 72 = 16. Height -13
// gives 9.75 points, rounded to 10; at 120 pixels per inch the size stays 10 and the height
// becomes -(10 * 120 / 72) = -16.67, rounded to -17.
TEST(FontTest, SizeAndHeightConvertAtTheFontsResolution) {
    TFont font;
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    font.SetHeight(-13);
    EXPECT_EQ(font.Size(), 10);
    font.SetPixelsPerInch(120);
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Height(), -17);
}

TEST(FontTest, ChangesReportOnceThroughAssignAndUpdates) {
    TFont source;
    source.SetName("Arial");
    source.SetStyle(fsBold | fsItalic);
    source.SetColor(clRed);

    TFont font;
    int changes = 0;
    TFont* sender = nullptr;
    font.OnChange = [&](TFont* s) {
        ++changes;
        sender = s;
    };
    // Assign reports once, with the target font as sender, and not at all when nothing differs;
    // BeginUpdate and EndUpdate merge the two changes between them into one report.
    font.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, &font);
    EXPECT_TRUE(font == source);
    font.Assign(source);
    EXPECT_EQ(changes, 1) << "assigning an equal font is no change";

    font.BeginUpdate();
    font.SetSize(20);
    font.SetName("Courier New");
    EXPECT_EQ(changes, 1);
    font.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(font.OnChange) << "assign keeps the slot";
}

TEST(FontTest, SameFaceIgnoresNameCaseAndColour) {
    TFont a;
    TFont b;
    a.SetName("Times New Roman");
    b.SetName("times new roman");
    b.SetColor(clBlue);
    EXPECT_TRUE(a.SameFace(b));
    EXPECT_FALSE(a == b);
}

TEST(ColorsTest, EncodingAndSystemColours) {
    // Red is the low byte: 1, 2, 3 pack to 0x030201.
    EXPECT_EQ(RGBColor(1, 2, 3), 0x030201u);
    EXPECT_EQ(ColorToRGB(0x02000000u | clRed), clRed) << "the palette flag is dropped";
    EXPECT_EQ(ColorToRGB(clNone, clWhite), clWhite);
    // Whatever the palette, window text and window background must differ.
    EXPECT_NE(ColorToRGB(clWindowText), ColorToRGB(clWindow));
    EXPECT_EQ(IdentToColor("CLBTNFACE"), clBtnFace);
    EXPECT_EQ(ColorToIdent(clHighlight), "clHighlight");
    EXPECT_FALSE(IdentToColor("clNoSuchColour"));
    EXPECT_EQ(IdentToCharset("symbol_charset"), SYMBOL_CHARSET);
    EXPECT_EQ(CharsetToIdent(RUSSIAN_CHARSET), "RUSSIAN_CHARSET");
}

} // namespace
} // namespace qv
