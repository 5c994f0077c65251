// Vector pictures: recognised by their text, drawn at their own size within bounds, and
// refused when damaged so the page shows its broken-picture box.

#include "platform/SvgPicture.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(SvgPictureTest, RecognisesSvgText) {
    struct TCase {
        const char* Bytes;
        bool Svg;
    } cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", true},
        {"\xEF\xBB\xBF  \n<?xml version='1.0'?><!-- x --><svg/>", true},
        {"<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'x'><svg/>", true},
        {"<?xml version='1.0'?><html/>", false},
        {"<html><svg/></html>", false},
        {"GIF89a<svg>", false},
        {"", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LooksLikeSvg(c.Bytes), c.Svg) << c.Bytes;
    }
}

TEST(SvgPictureTest, DrawsAtItsOwnSizeWithinBounds) {
    const std::string rect = "<rect width='100%' height='100%' fill='#00ff00'/>";
    struct TCase {
        std::string Attributes;
        int Width;
        int Height;
        bool Painted; // Qt SVG draws nothing for giants; their size is what matters
    } cases[] = {
        {"width='40' height='20'", 40, 20, true},
        {"width='40px' height='20px'", 40, 20, true},
        {"viewBox='0 0 30 10'", 30, 10, true},
        {"", 300, 150, true},
        // Declared giants come down to the bounds, their shape kept.
        {"width='100000' height='50000'", 2828, 1414, false},
        {"width='1e9' height='2'", 4096, 1, false},
    };
    for (const TCase& c : cases) {
        const std::string svg =
            "<svg xmlns='http://www.w3.org/2000/svg' " + c.Attributes + ">" + rect + "</svg>";
        std::string error;
        const auto picture = DecodeSvg(svg, error);
        ASSERT_NE(picture, nullptr) << c.Attributes << ": " << error;
        EXPECT_EQ(picture->Width(), c.Width) << c.Attributes;
        EXPECT_EQ(picture->Height(), c.Height) << c.Attributes;
        EXPECT_LE(static_cast<long long>(picture->Width()) * picture->Height(), MaxSvgPixels);
        EXPECT_TRUE(picture->HasAlpha());
        if (c.Painted) {
            EXPECT_EQ(picture->Canvas().Pixel(picture->Width() / 2, picture->Height() / 2),
                      RGBColor(0, 255, 0))
                << c.Attributes;
        }
    }
}

TEST(SvgPictureTest, RefusesDamagedPictures) {
    for (const char* bytes : {"<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect",
                              "<svg><unclosed></svg>", "<?xml version='1.0'?><!-- only -->"}) {
        std::string error;
        EXPECT_EQ(DecodeSvg(bytes, error), nullptr) << bytes;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace qv
