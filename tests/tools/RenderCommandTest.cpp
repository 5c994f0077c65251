// qvpack render: a page from disk or from a book, with its linked style sheet, as a picture
// or as the layout dump.

#include "platform/Bitmap.h"
#include "platform/Images.h"
#include "tools/qvpack/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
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
    EXPECT_EQ(PixelOf(png, 2, 2, &width), RGBColor(255, 0, 0));
    EXPECT_EQ(width, 300);
    // Twice the pixels at scale 2.
    ASSERT_EQ(Run({"render", (dir / "src/sub/page.htm").string(), "--width", "300", "--scale", "2",
                   "-o", png.string()}),
              0);
    PixelOf(png, 0, 0, &width);
    EXPECT_EQ(width, 600);
}

TEST_F(RenderCommand, PaintsATopicOfABookAndDumpsItsLayout) {
    const fs::path book = dir / "book.qv";
    ASSERT_EQ(Run({"build", (dir / "src").string(), "-o", book.string(), "--data-only"}), 0)
        << err.str();
    const fs::path png = dir / "topic.png";
    ASSERT_EQ(Run({"render", book.string(), "sub/page.htm", "-o", png.string()}), 0) << err.str();
    EXPECT_EQ(PixelOf(png, 2, 2), RGBColor(255, 0, 0));
    ASSERT_EQ(Run({"render", book.string(), "sub/page.htm", "--dump"}), 0);
    EXPECT_NE(out.str().find("Document"), std::string::npos);
    EXPECT_NE(out.str().find("\"Title \""), std::string::npos) << out.str();
}

TEST_F(RenderCommand, ReportsBadUseAndMissingTopics) {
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
