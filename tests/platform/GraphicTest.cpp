/*
 * Tests for loading graphics from bytes: a bitmap built in memory, a PNG round trip, sample files
 * of each format from the fuzz corpus, and damaged inputs that must fail while leaving the picture
 * empty with an error text. TPicture chooses the graphic class from the data or from a streamed
 * class name, and its streamed form is checked with a length prefix and without one.
 */
#include "platform/Bitmap.h"
#include "platform/Images.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace qv {
namespace {

// Reads a corpus file under QV_SOURCE_DIR; a missing file fails the test but still returns an
// empty string, so the later checks run on empty data.
std::string CorpusInput(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/fuzz/corpus/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, the byte order of the BMP header fields.
std::string LE32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A 2 by 2 bottom-up 24-bit bitmap: red, green on top; blue, white below.
std::string SmallBmp() {
    // Each row of two 3-byte pixels is 6 bytes, padded with two zeros to 8, a multiple of 4; the
    // bottom row is stored first, so blue and white come before red and green.
    std::string pixels;
    const auto px = [&](int r, int g, int b) {
        pixels += static_cast<char>(b);
        pixels += static_cast<char>(g);
        pixels += static_cast<char>(r);
    };
    px(0, 0, 255);
    px(255, 255, 255);
    pixels += std::string(2, '\0');
    px(255, 0, 0);
    px(0, 255, 0);
    pixels += std::string(2, '\0');
    // A 40-byte info header, so the pixels start at offset 54 after the 14-byte file header; the
    // total size is 14 + 40 + 16 = 70 bytes.
    std::string info = LE32(40) + LE32(2) + LE32(2) + std::string("\x01\x00\x18\x00", 4) + LE32(0) +
                       LE32(static_cast<std::uint32_t>(pixels.size())) + LE32(2835) + LE32(2835) +
                       LE32(0) + LE32(0);
    return "BM" + LE32(static_cast<std::uint32_t>(14 + info.size() + pixels.size())) + LE32(0) +
           LE32(54) + info + pixels;
}

TEST(GraphicTest, BitmapsLoadFromFilesAndBareHeaders) {
    const std::string bmp = SmallBmp();
    // The second input drops the 14-byte file header, so the data starts at the info header.
    for (const std::string& data : {bmp, bmp.substr(14)}) {
        TBitmap b;
        ASSERT_TRUE(b.LoadFromBytes(data)) << b.LastError();
        EXPECT_EQ(b.Width(), 2);
        EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(b.Canvas().Pixel(0, 0), clRed);
        EXPECT_EQ(b.Canvas().Pixel(1, 0), clLime);
        EXPECT_EQ(b.Canvas().Pixel(0, 1), clBlue);
        EXPECT_EQ(b.TransparentColor(), clBlue) << "bottom-left pixel";
    }
}

// The fuchsia pixel in the far corner must survive saving and reloading.
TEST(GraphicTest, PngRoundTripKeepsPixelsAndAlpha) {
    TBitmap source(3, 2);
    source.Canvas().SetPixel(2, 1, clFuchsia);
    const std::string png = source.SaveToPngBytes();
    TPNGImage image;
    ASSERT_TRUE(image.LoadFromBytes(png)) << image.LastError();
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.AsBitmap()->Canvas().Pixel(2, 1), clFuchsia);

    TPNGImage alpha;
    ASSERT_TRUE(alpha.LoadFromBytes(CorpusInput("ImageDecode/alpha.png")));
    EXPECT_TRUE(alpha.AsBitmap()->HasAlpha());
}

TEST(GraphicTest, SeedPicturesOfEveryKindLoad) {
    struct TCase {
        const char* File;
        const char* Class;
        int Width;
        int Height;
    };
    const TCase cases[] = {
        {"JpegDecode/colour.jpg", "TJPEGImage", 16, 12},
        {"JpegDecode/gray.jpg", "TJPEGImage", 16, 16},
        {"JpegDecode/progressive.jpg", "TJPEGImage", 24, 8},
        {"ImageDecode/colour.png", "TPNGImage", 12, 10},
        {"ImageDecode/pal8.bmp", "TBitmap", 8, 8},
        {"ImageDecode/icon.ico", "TIcon", 16, 16},
        {"ImageDecode/tiny.gif", "TGIFImage", 1, 1},
        {"ImageDecode/placeable.wmf", "TMetafile", 96, 48},
        {"ImageDecode/header.emf", "TMetafile", 96, 48},
    };
    for (const TCase& c : cases) {
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromBytes(CorpusInput(c.File))) << c.File << ": " << picture.LastError();
        EXPECT_STREQ(picture.Graphic()->ClassName(), c.Class) << c.File;
        EXPECT_EQ(picture.Width(), c.Width) << c.File;
        EXPECT_EQ(picture.Height(), c.Height) << c.File;
        TBitmap target(4, 4);
        // Drawing each loaded graphic scaled into a small bitmap must succeed for every format.
        target.Canvas().StretchDraw(Rect(0, 0, 4, 4), *picture.Graphic());
    }
    TJPEGImage gray;
    ASSERT_TRUE(gray.LoadFromBytes(CorpusInput("JpegDecode/gray.jpg")));
    EXPECT_TRUE(gray.Grayscale());
    // A gray pixel has equal red and green parts.
    const TColor corner = gray.AsBitmap()->Canvas().Pixel(15, 15);
    EXPECT_EQ(RedOf(corner), GreenOf(corner));
}

TEST(GraphicTest, DamagedOrHostileDataFailsCleanly) {
    struct TCase {
        const char* Name;
        std::string Data;
    };
    const std::string jpeg = CorpusInput("JpegDecode/colour.jpg");
    const TCase cases[] = {
        {"empty", ""},
        {"noise", std::string("\x13\x37\xFF\x00garbage", 11)},
        {"jpeg header only", jpeg.substr(0, 20)},
        {"jpeg forged size", CorpusInput("JpegDecode/huge-frame.jpg")},
        {"jpeg without image", CorpusInput("JpegDecode/tables-only.jpg")},
        {"png cut short", CorpusInput("ImageDecode/truncated.png")},
        {"bmp forged size", CorpusInput("ImageDecode/huge.bmp")},
        {"icon header only", std::string("\0\0\1\0\1\0", 6)},
    };
    // Every bad input leaves the picture empty with an error text instead of throwing.
    for (const TCase& c : cases) {
        TPicture picture;
        EXPECT_FALSE(picture.LoadFromBytes(c.Data)) << c.Name;
        EXPECT_TRUE(picture.Empty()) << c.Name;
        EXPECT_FALSE(picture.LastError().empty()) << c.Name;
    }
    TJPEGImage jpegImage;
    EXPECT_FALSE(jpegImage.LoadFromBytes(CorpusInput("JpegDecode/huge-frame.jpg")));
    EXPECT_EQ(jpegImage.LastError(), "image too large");
    // A file cut in half still shows what arrived, as browsers do.
    EXPECT_TRUE(jpegImage.LoadFromBytes(CorpusInput("JpegDecode/truncated.jpg")));
    EXPECT_EQ(jpegImage.Width(), 16);
}

TEST(PictureTest, StreamedPicturesNameTheirClass) {
    const std::string bmp = SmallBmp();
    TPicture picture;
    int changes = 0;
    // OnChange counts reports. The first streamed data below is a one-byte length, the 7-byte
    // class name TBitmap, then a 32-bit byte count that the reader skips before the bitmap.
    picture.OnChange = [&](TPicture*) { ++changes; };
    // A length prefix before the data is recognised and skipped.
    ASSERT_TRUE(picture.LoadFromStreamedData("\x07TBitmap" +
                                             LE32(static_cast<std::uint32_t>(bmp.size())) + bmp))
        << picture.LastError();
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_GE(changes, 1);

    ASSERT_TRUE(picture.LoadFromStreamedData("\x05TIcon" + CorpusInput("ImageDecode/icon.ico")));
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TIcon");

    // An unknown class with recognisable data is read by its signature.
    ASSERT_TRUE(picture.LoadFromClassData("TSomeGraphic", bmp));
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TBitmap");

    // Empty streamed data clears the picture and counts as success.
    EXPECT_TRUE(picture.LoadFromStreamedData(""));
    EXPECT_TRUE(picture.Empty());
    // The length byte claims 32 name bytes, but only 4 follow.
    EXPECT_FALSE(picture.LoadFromStreamedData("\x20TBit"));
    // LoadOrThrow raises EInvalidGraphic where the Load calls return false.
    EXPECT_THROW(picture.LoadOrThrow("\x07TBitmapXXXX"), EInvalidGraphic);
    EXPECT_EQ(picture.Bitmap().Width(), 0) << "an empty picture offers a bitmap to draw on";
}

} // namespace
} // namespace qv
