/*
 * Tests two text metrics providers. TFixedTextMetrics gives fixed numbers: for a height of 16 the
 * advance is 8, the ascent 12 and the descent 4. PlatformTextMetrics is backed by Qt and is
 * checked for which faces count as installed, which family each face name resolves to, and whether
 * a family has the same widths. It is also checked for caching cost, metric consistency, Symbol
 * character mapping, bold width and size scaling. TScopedTextMetrics installs a provider so that
 * TextMetrics() answers from it.
 */
#include "platform/TextMetrics.h"
#include "platform/FaceNames.h"
#include "platform/FontMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(FixedTextMetricsTest, EveryGlyphHasTheSameAdvance) {
    TFixedTextMetrics fixed;
    // From here on TextMetrics() answers from fixed, which is why the faces below get its numbers.
    TScopedTextMetrics scope(fixed);
    TFontFace& face = TextMetrics().Face("Times New Roman", -16);
    EXPECT_EQ(face.Metric().Height, 16);
    EXPECT_EQ(face.Metric().Ascent, 12);
    EXPECT_EQ(face.Metric().Descent, 4);
    // Twelve UTF-16 characters at an advance of 8 give 96, whatever the letters are.
    EXPECT_EQ(face.TextWidth(u"Hello, world"), 12 * 8);
    EXPECT_EQ(face.TextWidth(u"iiii"), face.TextWidth(u"WWWW"));
    EXPECT_EQ(face.TextWidth(u"ab", 3), 2 * (8 + 3)) << "letter spacing follows each character";
    // The emoji is two UTF-16 units but one glyph, so the text measures 3 × 8 = 24.
    EXPECT_EQ(face.TextWidth(u"a\U0001F600b"), 3 * 8) << "a surrogate pair is one glyph";
    // Sizes scale the metrics; a positive height is the cell height.
    TFontFace& big = TextMetrics().Face("Arial", 40, fsItalic);
    EXPECT_EQ(big.Metric().Height, 40);
    EXPECT_EQ(big.Metric().AveCharWidth, 20);
    EXPECT_EQ(big.Metric().Overhang, 4);
    // The name lookup ignores case and returns the very same face object, not an equal copy.
    EXPECT_EQ(&TextMetrics().Face("times new roman", -16), &face) << "faces are shared";
}

TEST(FixedTextMetricsTest, FitCountsWholeCharactersAndPartialExtents) {
    TFixedTextMetrics fixed;
    // Fit returns how many UTF-16 units fit within the limit. It also fills width and the running
    // extent of each unit. With an advance of 5 and a limit of 17, three units fit (15), because a
    // fourth would reach 20.
    TFontFace& face = fixed.Face("Arial", -10); // advance 5
    std::vector<int> extents;
    int width = -1;
    EXPECT_EQ(face.Fit(u"abcdef", 17, 0, &width, &extents), 3);
    EXPECT_EQ(width, 15);
    EXPECT_EQ(extents, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(face.Fit(u"abcdef", 4, 0, &width), 0);
    EXPECT_EQ(width, 0);
    // With a spacing of 2, each unit costs 7, so three units measure 21.
    EXPECT_EQ(face.Fit(u"abc", 1000, 2, &width, &extents), 3);
    EXPECT_EQ(width, 21);
    // A surrogate pair fits whole or not at all.
    EXPECT_EQ(face.Fit(u"a\U0001F600", 9, 0, &width, &extents), 1);
    // The pair needs the full 10. Its two units share one extent, giving 5, 10, 10, and the count
    // of 3 counts units, not glyphs.
    EXPECT_EQ(face.Fit(u"a\U0001F600", 10, 0, &width, &extents), 3);
    EXPECT_EQ(extents, (std::vector<int>{5, 10, 10}));
}

// An unknown name asked for with fixed pitch still resolves to a monospaced family. A generic name
// such as sans-serif does not count as installed.
TEST(QtTextMetricsTest, WindowsFacesMapToInstalledStandIns) {
    TTextMetricsProvider& qt = PlatformTextMetrics();
    EXPECT_TRUE(qt.IsFontInstalled("Times New Roman"));
    EXPECT_TRUE(qt.IsFontInstalled("Courier New"));
    EXPECT_TRUE(qt.IsFontInstalled("DejaVu Sans"));
    EXPECT_FALSE(qt.IsFontInstalled("No Such Face 123"));
    EXPECT_FALSE(qt.IsFontInstalled("sans-serif"));
    EXPECT_EQ(qt.ResolveFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(qt.ResolveFamily("courier new"), "Liberation Mono");
    EXPECT_EQ(qt.ResolveFamily("No Such Face 123", TFontPitch::fpFixed), "Liberation Mono");
}

TEST(QtTextMetricsTest, OnlyMetricCompatibleFamiliesServeAFace) {
    // As a browser decides: a face is served by itself or by a family of the same widths; a
    // look-alike that sets text wider does not count, so a page's list goes on to its next
    // name ("Verdana, Arial" is drawn with Arial's stand-in, not with DejaVu Sans).
    TTextMetricsProvider& qt = PlatformTextMetrics();
    const auto installed = [&](const char* family) { return qt.IsFontInstalled(family); };
    // A face counts as installed exactly when a family with the same metrics is found for it.
    EXPECT_EQ(installed("Verdana"), MetricMatchFamily("Verdana").has_value());
    EXPECT_NE(MetricMatchFamily("Verdana").value_or(""), "DejaVu Sans");
    EXPECT_NE(MetricMatchFamily("Georgia").value_or(""), "DejaVu Serif");
    EXPECT_NE(MetricMatchFamily("Lucida Grande").value_or(""), "DejaVu Sans");
    struct TCase {
        const char* Name;
        std::vector<std::string> SameMetrics;
    } cases[] = {
        {"Arial", {"Liberation Sans", "Arimo", "Nimbus Sans", "Arial"}},
        {"Helvetica", {"Liberation Sans", "Arimo", "Nimbus Sans", "TeX Gyre Heros", "Helvetica"}},
        {"Times New Roman", {"Liberation Serif", "Tinos", "Nimbus Roman", "Times New Roman"}},
        {"Times", {"Liberation Serif", "Tinos", "Nimbus Roman", "TeX Gyre Termes", "Times"}},
        {"Courier New", {"Liberation Mono", "Cousine", "Nimbus Mono PS", "Courier New"}},
        {"Courier", {"Liberation Mono", "Cousine", "Nimbus Mono PS", "TeX Gyre Cursor", "Courier"}},
        {"DejaVu Sans", {"DejaVu Sans"}},
    };
    for (const TCase& c : cases) {
        EXPECT_TRUE(installed(c.Name)) << c.Name;
        const std::string family = qt.ResolveFamily(c.Name);
        // The family a name resolves to must be the face itself or one in its list of same-width
        // families.
        EXPECT_NE(std::find(c.SameMetrics.begin(), c.SameMetrics.end(), family),
                  c.SameMetrics.end())
            << c.Name << " drawn with " << family;
    }
    EXPECT_FALSE(MetricMatchFamily("No Such Face 123").has_value());
    // Asked once, then remembered: a second ask of many names costs next to nothing.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) {
        MetricMatchFamily("Helvetica");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(QtTextMetricsTest, MetricsAreSane) {
    TTextMetricsProvider& qt = PlatformTextMetrics();
    TFontFace& face = qt.Face("Arial", -16);
    const TTextMetric& m = face.Metric();
    // The face was asked for with -16, a character height, so any extra cell height is internal
    // leading. A height of 19, for example, means 3 pixels of leading.
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_GE(m.Height, 16);
    EXPECT_LE(m.Height, 20);
    EXPECT_GT(m.Descent, 0);
    EXPECT_EQ(m.InternalLeading, m.Height - 16);
    EXPECT_GT(m.AveCharWidth, 4);
    EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
    EXPECT_EQ(m.Overhang, 0);
    EXPECT_FALSE(m.FixedPitch);
    EXPECT_LT(face.TextWidth(u"iiii"), face.TextWidth(u"WWWW"));
    EXPECT_EQ(face.TextWidth(u"ab"), face.CharWidth(U'a') + face.CharWidth(U'b'));

    TFontFace& mono = qt.Face("Courier New", -16);
    EXPECT_TRUE(mono.Metric().FixedPitch);
    EXPECT_EQ(mono.TextWidth(u"iiii"), mono.TextWidth(u"WWWW"));

    // A cell height makes a face whose ascent plus descent is (about) that height.
    TFontFace& cell = qt.Face("Arial", 20);
    EXPECT_NEAR(cell.Metric().Height, 20, 1);
    // A positive height names the cell, so the pixel size of the characters themselves is smaller
    // than 20.
    EXPECT_LT(cell.FaceSpec().PixelSize, 20);

    TFontFace& symbol = qt.Face("Symbol", -16);
    EXPECT_EQ(symbol.Metric().Charset, SYMBOL_CHARSET);
    // Symbol text shows Greek letters and signs for its codes, also at U+F0xx.
    TFontFace& symbolFamily = qt.Face(symbol.FaceSpec().Family, -16);
    EXPECT_EQ(symbol.Shown(U'p'), U'\u03C0');
    EXPECT_EQ(symbol.Shown(0xF0B3), U'\u2265');
    EXPECT_EQ(symbol.TextWidth(u"p"), symbolFamily.CharWidth(U'\u03C0'));
    // Another symbol-charset face is shown unmapped, so 'p' stays 'p'.
    EXPECT_EQ(qt.Face("Wingdings", -16).Shown(U'p'), U'p');
    EXPECT_EQ(face.Metric().Charset, ANSI_CHARSET);
}

TEST(QtTextMetricsTest, BoldIsWiderAndSizesScale) {
    TTextMetricsProvider& qt = PlatformTextMetrics();
    const std::u16string text = u"The quick brown fox jumps over the lazy dog";
    const int normal = qt.Face("Arial", -16).TextWidth(text);
    EXPECT_GT(qt.Face("Arial", -16, fsBold).TextWidth(text), normal);
    const int twice = qt.Face("Arial", -32).TextWidth(text);
    // Doubling the size must double the width to within a tenth. With normal at 300, for example,
    // twice must lie between 570 and 630.
    EXPECT_NEAR(twice, 2 * normal, normal / 10);
}

} // namespace
} // namespace qv
