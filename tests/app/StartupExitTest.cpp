// Start-up that cannot go on ends the real program with status 1 and the cause on
// standard error, never with a signal; a run that succeeds ends with 0, also at a scale
// factor that once crashed the teardown.

#include "container/QVFile.h"
#include "platform/TemplateText.h"
#include "tests/app/ViewerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 320
  Height = 240
  object VIEW: TFrameViewer
    Width = 320
    Height = 240
  end
end
)";

class StartupExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("qv-exit-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Book(const std::string& name, const std::string& config,
                  const std::string& mainForm = CompileTemplateText(kTemplate)) {
        const fs::path path = dir / name;
        TQVFile w;
        w.Open(path.string(), -1);
        w.AddEntry("|CONFIG", "", config);
        w.AddEntry("|MAINFORM", "", mainForm);
        w.AddEntry("a.htm", "", "<title>A</title><p>Hello");
        w.Close();
        return path;
    }
    void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

TEST_F(StartupExitTest, EveryFatalStartEndsWithStatusOneAndItsCause) {
    const fs::path good = Book("good", "CONTENTS=a.htm\r\n");

    Write(dir / "plain.txt", "just some text, no book here\n");
    const std::string whole = Read(good);
    Write(dir / "truncated", whole.substr(0, whole.size() / 2));

    // The template entry's deflate data overwritten: a book whose entry will not inflate.
    const fs::path damaged = Book("damaged", "CONTENTS=a.htm\r\n");
    {
        TQVFile r;
        ASSERT_TRUE(r.Open(damaged.string(), 0));
        const std::int32_t at = r.FindOffset("|MAINFORM");
        r.Close();
        ASSERT_GT(at, 0);
        std::string bytes = Read(damaged);
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[static_cast<std::size_t>(at) + i] = '\xFF';
        }
        Write(damaged, bytes);
    }
    const fs::path foreign =
        Book("foreign", "",
             CompileTemplateText("object FrmMain: TFrmMain\n  object X: TFoo\n  end\nend\n"));
    const fs::path locked = Book("locked", "PASSWORD=sesame\r\nCONTENTS=a.htm\r\n");

    struct TCase {
        std::string Name;
        std::vector<std::string> Args;
        std::vector<std::string> Expected; // on standard error
    };
    const std::string missing = (dir / "missing").string();
    const TCase cases[] = {
        {"missing file",
         {missing},
         {"No form template defined", "cannot open " + missing + ": no such file"}},
        {"a folder", {dir.string()}, {"cannot open " + dir.string() + ": it is a folder"}},
        {"no container",
         {(dir / "plain.txt").string()},
         {"No form template defined",
          (dir / "plain.txt").string() + " holds no book, or it is damaged"}},
        {"truncated book", {(dir / "truncated").string()}, {"holds no book, or it is damaged"}},
        {"damaged template entry",
         {damaged.string()},
         {"template: the window template is empty or damaged"}},
        {"unknown class",
         {foreign.string()},
         {"No form template defined", "template: unknown class TFoo"}},
        // Nobody answers the prompt in a picture run: it counts as cancelled.
        {"password", {locked.string()}, {"no password was given"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A picture run answers no dialog, so every path runs through unattended.
        std::vector<std::string> args{"--screenshot=" + (dir / "x.png").string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        test::TViewerProcess viewer(args, dir);
        const auto status = viewer.Wait(60000);
        EXPECT_EQ(test::Describe(status), "exit 1") << viewer.Stderr();
        for (const std::string& text : c.Expected) {
            EXPECT_NE(viewer.Stderr().find(text), std::string::npos) << viewer.Stderr();
        }
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }

    // A plain run off screen has nobody to close its dialog either: it reports and ends
    // rather than wait for ever.
    test::TViewerProcess plain({missing}, dir);
    EXPECT_EQ(test::Describe(plain.Wait(60000)), "exit 1") << plain.Stderr();
    EXPECT_NE(plain.Stderr().find("no such file"), std::string::npos) << plain.Stderr();
}

TEST_F(StartupExitTest, APictureRunEndsCleanlyAtAnyScale) {
    const fs::path good = Book("good", "CONTENTS=a.htm\r\n");
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        const fs::path shot = dir / (std::string("shot-") + scale + ".png");
        test::TViewerProcess viewer({"--screenshot=" + shot.string(), good.string()}, dir,
                                    {std::string("QT_SCALE_FACTOR=") + scale});
        EXPECT_EQ(test::Describe(viewer.Wait(60000)), "exit 0") << viewer.Stderr();
        EXPECT_TRUE(fs::exists(shot));
    }
}

} // namespace
} // namespace qv
