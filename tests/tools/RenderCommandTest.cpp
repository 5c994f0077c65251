// qvpack render: a page from disk or from a book, with its linked style sheet, as a picture
// or as the layout dump.

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Images.h"
#include "tests/engine/GifWriter.h"
#include "tools/qvpack/Commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// Each test gets its own random folder under the system temp directory, holding a page in src/sub
// whose stylesheet link is ../look.css.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random number in the name keeps separate runs from sharing a folder.
        dir = fs::temp_directory_path() / ("qvpack-render-" + std::to_string(rd()));
        fs::create_directories(dir / "src" / "sub");
        // The sheet paints the page red: the picture shows whether it was found.
        Write("src/sub/page.htm", "<html><head><link rel=stylesheet href=\"../look.css\"></head>"
                                  "<body><h1>Title</h1><p>Some text.</p></body></html>");
        Write("src/look.css", "body { background-color: #ff0000 }");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Clears both captured streams first, so out and err hold only the latest call's output.
    int Run(const Args& args) {
        out.str("");
        err.str("");
        return RunQvpack(args, out, err);
    }
    // The colour at (x, y) of a PNG file, or clNone.
    static TColor PixelOf(const fs::path& png, int x, int y, int* width = nullptr) {
        std::ifstream in(png, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        TPNGImage image;
        if (!image.LoadFromBytes(bytes) || image.AsBitmap() == nullptr) {
            return clNone;
        }
        if (width != nullptr) {
            *width = image.Width();
        }
        return image.AsBitmap()->Canvas().Pixel(x, y);
    }
    // A 4 by 4 GIF of one colour (0xRRGGBB).
    static std::string OneColourGif(std::uint32_t rgb) {
        // The palette holds rgb first and all 16 pixel indices are 0, so every pixel has that
        // colour.
        return qv::testing::TGifWriter(4, 4, {rgb, 0})
            .Image(0, 0, 4, 4, std::vector<std::uint8_t>(16, 0))
            .Finish();
    }
    // Pixels darker than mid grey: text and frames.
    static int DarkPixels(const fs::path& png) {
        std::ifstream in(png, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        TPNGImage image;
        if (!image.LoadFromBytes(bytes) || image.AsBitmap() == nullptr) {
            // -1 tells an undecodable file apart from a picture with no dark pixels.
            return -1;
        }
        TCanvas& canvas = image.AsBitmap()->Canvas();
        int dark = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const TColor c = canvas.Pixel(x, y);
                // A pixel counts as dark when its channel sum is below 384, three times 128. For
                // example, black sums to 0 and white to 765.
                dark += RedOf(c) + GreenOf(c) + BlueOf(c) < 3 * 128 ? 1 : 0;
            }
        }
        return dark;
    }
    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(RenderCommand, PaintsAPageWithTheSheetBesideIt) {
    const fs::path png = dir / "page.png";
    ASSERT_EQ(
        Run({"render", (dir / "src/sub/page.htm").string(), "--width", "300", "-o", png.string()}),
        0)
        << err.str();
    int width = 0;
    // Red at (2, 2) can only come from look.css, which the page names relative to its own folder,
    // src/sub.
    EXPECT_EQ(PixelOf(png, 2, 2, &width), RGBColor(255, 0, 0));
    EXPECT_EQ(width, 300);
    // Twice the pixels at scale 2.
    ASSERT_EQ(Run({"render", (dir / "src/sub/page.htm").string(), "--width", "300", "--scale", "2",
                   "-o", png.string()}),
              0);
    // Called only for the width: scale 2 turns the 300-pixel layout width into 600 pixels.
    PixelOf(png, 0, 0, &width);
    EXPECT_EQ(width, 600);
}

TEST_F(RenderCommand, PaintsATopicOfABookAndDumpsItsLayout) {
    const fs::path book = dir / "book.qv";
    ASSERT_EQ(Run({"build", (dir / "src").string(), "-o", book.string(), "--data-only"}), 0)
        << err.str();
    const fs::path png = dir / "topic.png";
    // Inside a book the topic is named by its entry name, and ../look.css resolves to the book's
    // look.css entry.
    ASSERT_EQ(Run({"render", book.string(), "sub/page.htm", "-o", png.string()}), 0) << err.str();
    EXPECT_EQ(PixelOf(png, 2, 2), RGBColor(255, 0, 0));
    // --dump writes the layout tree to stdout instead of a picture. The quoted run is the
    // heading's text.
    ASSERT_EQ(Run({"render", book.string(), "sub/page.htm", "--dump"}), 0);
    EXPECT_NE(out.str().find("Document"), std::string::npos);
    EXPECT_NE(out.str().find("\"Title \""), std::string::npos) << out.str();
}

TEST_F(RenderCommand, DrawsThePageAsTheReadersWindowDoes) {
    // Pictures are named relative to the page (not to where qvpack runs), the body's
    // background picture is drawn, and form controls show their values.
    Write("src/sub/green.gif", OneColourGif(0x00FF00));
    Write("src/sub/blue.gif", OneColourGif(0x0000FF));
    const std::string body = "<body background=green.gif style='margin:0'>"
                             "<img src=blue.gif width=40 height=40 style='display:block'>"
                             "<div style='height:40px'></div><form>";
    Write("src/sub/filled.htm", body + "<input value='MMMMMMMMMM' size=20></form>");
    Write("src/sub/empty.htm", body + "<input value='' size=20></form>");
    const fs::path filled = dir / "filled.png";
    const fs::path empty = dir / "empty.png";
    ASSERT_EQ(Run({"render", (dir / "src/sub/filled.htm").string(), "--width", "300", "-o",
                   filled.string()}),
              0)
        << err.str();
    ASSERT_EQ(Run({"render", (dir / "src/sub/empty.htm").string(), "--width", "300", "-o",
                   empty.string()}),
              0);
    EXPECT_EQ(PixelOf(filled, 20, 20), RGBColor(0, 0, 255)) << "the picture beside the page";
    EXPECT_EQ(PixelOf(filled, 20, 60), RGBColor(0, 255, 0)) << "the background picture";
    // The two pages differ only in the edit box's value, so ten drawn M's must add more than 30
    // dark pixels.
    EXPECT_GT(DarkPixels(filled), DarkPixels(empty) + 30) << "the value in the edit box";

    // A book's topic finds its pictures beside it in the book as well.
    const fs::path book = dir / "book.qv";
    ASSERT_EQ(Run({"build", (dir / "src").string(), "-o", book.string(), "--data-only"}), 0)
        << err.str();
    const fs::path topic = dir / "topic.png";
    ASSERT_EQ(Run({"render", book.string(), "sub/filled.htm", "-o", topic.string()}), 0)
        << err.str();
    EXPECT_EQ(PixelOf(topic, 20, 20), RGBColor(0, 0, 255));
    EXPECT_EQ(PixelOf(topic, 20, 60), RGBColor(0, 255, 0));
}

TEST_F(RenderCommand, ReportsBadUseAndMissingTopics) {
    // Bad usage gives 2: no output chosen, a width that is not a number, or too many arguments. A
    // missing page or topic gives 1.
    EXPECT_EQ(Run({"render", "page.htm"}), 2); // neither -o nor --dump
    EXPECT_EQ(Run({"render", "page.htm", "--width", "wide", "--dump"}), 2);
    EXPECT_EQ(Run({"render", "a", "b", "c", "--dump"}), 2);
    EXPECT_EQ(Run({"render", (dir / "missing.htm").string(), "--dump"}), 1);
    const fs::path book = dir / "book.qv";
    ASSERT_EQ(Run({"build", (dir / "src").string(), "-o", book.string(), "--data-only"}), 0);
    EXPECT_EQ(Run({"render", book.string(), "nothing.htm", "--dump"}), 1);
    EXPECT_NE(err.str().find("nothing.htm"), std::string::npos);
}

} // namespace
} // namespace qv::pack
