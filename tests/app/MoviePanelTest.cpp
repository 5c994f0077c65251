// Movies embedded in topics: the panel's TYPE settings, the movie reaching the player from
// the book, the framed box whenever a movie cannot play, printing, and the real player
// (Ruffle in the qvmovie helper) showing the first frame in a --screenshot picture.

#include "app/CustomDialogs.h"
#include "app/MoviePanels.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/layout/PanelObj.h"
#include "engine/layout/SectionList.h"
#include "engine/view/FramView.h"
#include "flash/FlashControl.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/BitmapPrintDevice.h"
#include "platform/ClassRegistry.h"
#include "platform/Picture.h"
#include "platform/TemplateText.h"

#include "tests/app/AppSeams.h"
#include "tests/app/ViewerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qv {
namespace {

namespace fs = std::filesystem;

// One TFrameViewer named VIEW fills most of the 640 by 480 form, with room for the 200 by 150
// embed; each book stores this template, compiled, as its |MAINFORM entry.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 640
  Height = 480
  object VIEW: TFrameViewer
    Left = 0
    Top = 0
    Width = 600
    Height = 440
  end
end
)";

// The sample manual's movie: a blue stage 200 by 150, a red square at (20, 20) to
// (80, 80), a green one joining at (120, 80) on the second frame.
std::string SampleMovie() {
    // Read in binary mode so the bytes arrive unchanged; a file that cannot be opened gives an
    // empty string, which the first fixture test's size check catches.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/examples/sample-book/movies/shapes.swf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whole pixel values, alpha byte included; Shoot sets alpha to full before comparing, so a saved
// picture without alpha still matches them.
constexpr std::uint32_t kStage = 0xFF3060C0;
constexpr std::uint32_t kRed = 0xFFE02020;

// What the viewer asked of the players it made.
struct TPlayerLog {
    // Counts every factory call, including those that return no player.
    int Created = 0;
    std::string Movie;
    bool Loop = false;
    std::string Quality;
    bool Refuse = false; // Load returns false
};

// Records in a shared TPlayerLog what the viewer asks of it and lets a test push a picture through
// Show; every other call does nothing.
class TFakePlayer : public TMoviePlayer {
public:
    // Registers itself as Last(), so a test can reach the player the viewer made without going
    // through the viewer.
    explicit TFakePlayer(TPlayerLog& log) : log_(log) { Last() = this; }
    ~TFakePlayer() override {
        // Cleared only when this player is still the latest, so destroying an older player cannot
        // clear the pointer to a newer one.
        if (Last() == this) {
            Last() = nullptr;
        }
    }
    static TFakePlayer*& Last() {
        static TFakePlayer* last = nullptr;
        return last;
    }
    void SetLoop(bool loop) override { log_.Loop = loop; }
    void SetQuality(const std::string& quality) override { log_.Quality = quality; }
    void SetSize(int, int) override {}
    // Keeps the whole movie so tests can compare it byte for byte with the book's m.swf; Refuse
    // makes loading fail, as a player that cannot start would.
    bool Load(std::string movie) override {
        log_.Movie = std::move(movie);
        return !log_.Refuse;
    }
    void Play() override {}
    void Stop() override {}
    void Rewind() override {}
    bool GotoFrame(int) override { return false; }
    bool Playing() const override { return true; }
    void Click(int, int) override {}
    const TBitmap& Picture() const override { return picture_; }

    // The player shows a picture of one colour.
    void Show(std::uint32_t argb) {
        // Four by four is enough: the printing checks find the colour both in the middle of a 40
        // by 30 print and over a large part of a printed page.
        picture_.SetSize(4, 4);
        for (int y = 0; y < 4; ++y) {
            std::fill_n(picture_.ScanLine(y), 4, argb);
        }
        // Tells the base player a picture is ready; this is what ends the movie window's
        // WaitingForPicture in the first fixture test.
        OnPicture();
    }

private:
    TPlayerLog& log_;
    TBitmap picture_;
};

class MoviePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory captures this fixture: noPlayer makes it return no player, and every player
        // it makes writes to the fixture's log.
        SetMoviePlayerFactory([this]() -> std::unique_ptr<TMoviePlayer> {
            ++log.Created;
            if (noPlayer) {
                return nullptr;
            }
            return std::make_unique<TFakePlayer>(log);
        });
    }
    void TearDown() override {
        // The form and its players go first; then the factory is cleared so no later test can call
        // a lambda that holds this destroyed fixture.
        form.reset();
        SetMoviePlayerFactory({});
    }

    static std::string Embed(const std::string& src, const std::string& type) {
        return "<title>M</title><p>Before<p><embed src=\"" + src +
               "\" width=200 height=150 type=\"" + type + "\"><p>After";
    }

    // A book whose start page embeds `src` with `type`; `movie` is its m.swf.
    fs::path WriteBook(const std::string& src, const std::string& type, const std::string& movie) {
        // Each call writes a new file, book1, book2 and so on, under the scratch folder.
        const fs::path path = seams.Scratch / ("book" + std::to_string(++books));
        TQVFile w;
        w.Open(path.string(), -1);
        w.SetVersion(100);
        w.AddEntry("|CONFIG", "", "TITLE=Movies\r\nCONTENTS=index.htm\r\n");
        w.AddEntry("|MAINFORM", "", CompileTemplateText(kTemplate));
        w.AddEntry("index.htm", "", Embed(src, type));
        // The movie is always stored as m.swf, whatever src names, so a src of other.swf points at
        // an entry that does not exist.
        w.AddEntry("m.swf", "", movie);
        w.Close();
        return path;
    }

    void Open(const std::string& src, const std::string& type, const std::string& movie) {
        // Assigning a new form frees the one from any earlier Open in the same test, along with
        // that form's panel and player.
        form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(WriteBook(src, type, movie).string(), "");
        form->FormCreate(form.get());
        // Lets the viewer finish what it posted while loading the start topic, so the panel and
        // any movie window exist before the checks.
        Application().ProcessMessages();
        TSectionList& doc = form->View()->Viewers(0)->Document();
        // An ASSERT here ends only Open, not the test; the embed must give exactly one panel.
        ASSERT_EQ(doc.PanelList.size(), 1u);
        panel = doc.PanelList.front()->Panel();
        ASSERT_NE(panel, nullptr);
        movieWindow = nullptr;
        // movieWindow ends as the cast of the panel's last child, so it is null when the panel has
        // no children or its last child is not a TFlashControl; the failure cases expect null once
        // the window was freed.
        for (int i = 0; i < panel->ControlCount(); ++i) {
            movieWindow = dynamic_cast<TFlashControl*>(panel->Controls(i));
        }
    }

    // A single border marks the framed box shown wherever a movie cannot play.
    bool Framed() const { return panel->BorderStyle() == bsSingle; }

    testing::TAppSeams seams{"qv-movie-"};
    TPlayerLog log;
    bool noPlayer = false;
    int books = 0;
    std::unique_ptr<TFrmMain> form;
    ThvPanel* panel = nullptr;
    TFlashControl* movieWindow = nullptr;
};

TEST(MoviePanelSettings, TypeWordsSetQualityAndLoop) {
    struct TCase {
        const char* Type;
        std::optional<std::string> Quality;
        bool Loop;
    };
    // Quality is empty when QUALITY has nothing after the equals sign and absent when the word is
    // missing; LOOP counts only with a value reading True in any case, and a bare LOOP with no
    // equals sign sets nothing.
    const TCase cases[] = {
        {"QUALITY=low LOOP=True", "low", true},
        {"quality=AutoHigh", "AutoHigh", false}, // no LOOP: no looping; value kept as written
        {"LOOP=true", std::nullopt, true},       // any case of "True"
        {"LOOP=yes QUALITY=", "", false},
        {"LOOP=True LOOP=False", std::nullopt, true}, // the first of a name counts
        {"QUALITY=high  LOOP=True", "high", true},    // an empty word between two blanks
        {"", std::nullopt, false},
        {"LOOP", std::nullopt, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        const TMoviePanelSettings s = ParseMoviePanelType(c.Type);
        EXPECT_EQ(s.Quality, c.Quality);
        EXPECT_EQ(s.Loop, c.Loop);
    }
}

TEST_F(MoviePanelTest, TheMovieFromTheBookReachesThePlayerWithItsSettings) {
    const std::string movie = SampleMovie();
    // Checks that the sample file was found and read before the movie is compared.
    ASSERT_GT(movie.size(), 50u);
    Open("m.swf", "QUALITY=low LOOP=True", movie);
    ASSERT_NE(movieWindow, nullptr);
    EXPECT_FALSE(Framed());
    // The movie window fills the panel.
    EXPECT_EQ(movieWindow->Align(), alClient);
    EXPECT_EQ(log.Movie, movie);
    EXPECT_EQ(log.Quality, "low");
    EXPECT_TRUE(log.Loop);
    // The control's numeric quality: 0 for QUALITY=low here, and 5 for QUALITY=best in
    // WithoutLoopTheMovieDoesNotLoop.
    EXPECT_EQ(movieWindow->Quality(), 0);
    EXPECT_TRUE(movieWindow->WaitingForPicture());

    // The first picture ends the wait that --screenshot makes.
    TFakePlayer::Last()->Show(kRed);
    EXPECT_FALSE(movieWindow->WaitingForPicture());
    // Once the one window has its picture, a wait of zero succeeds at once.
    EXPECT_TRUE(WaitForMovieFrames(0));

    // Printed, the movie is its current picture.
    TBitmap printed(40, 30);
    // Prints the panel into a 40 by 30 bitmap; the pixel at (20, 15) is its middle, which the red
    // picture covers.
    form->VIEWPanelPrint(form->View(), panel, &printed);
    EXPECT_EQ(printed.ScanLine(15)[20], kRed);
}

// The whole page printed through the view: the movie's box holds its picture.
TEST_F(MoviePanelTest, APrintedPageShowsTheMoviesCurrentPicture) {
    Open("m.swf", "LOOP=True", SampleMovie());
    ASSERT_NE(movieWindow, nullptr);
    TFakePlayer::Last()->Show(kRed);
    TBitmapPrintDevice device(850, 1100, 100);
    form->View()->PrintActiveTo(device, 1, 9999);
    ASSERT_FALSE(device.Pages().empty());
    const TBitmap& page = *device.Pages().front();
    // Counts the exact kRed pixels on the first printed page.
    int red = 0;
    for (int y = 0; y < page.Height(); ++y) {
        red +=
            static_cast<int>(std::count(page.ScanLine(y), page.ScanLine(y) + page.Width(), kRed));
    }
    // 100 by 75 is half the box's width times half its height, a quarter of its area, which leaves
    // room for scaling and the box's edges.
    EXPECT_GT(red, 100 * 75) << "the picture fills the movie's printed box";
}

TEST_F(MoviePanelTest, WithoutLoopTheMovieDoesNotLoop) {
    Open("m.swf", "QUALITY=best", SampleMovie());
    ASSERT_NE(movieWindow, nullptr);
    EXPECT_FALSE(log.Loop);
    EXPECT_EQ(log.Quality, "best");
    EXPECT_EQ(movieWindow->Quality(), 5);
}

TEST_F(MoviePanelTest, EveryFailureLeavesAFramedEmptyPanel) {
    const std::string movie = SampleMovie();
    struct TCase {
        const char* Name;
        std::string Src;
        std::string Movie;
        bool NoPlayer;
        bool Refuse;
    };
    // Each case breaks one link of the chain: no player is made, src names no entry, the file is
    // truncated, the bytes are another format, or Load returns false.
    const TCase cases[] = {
        {"no player installed", "m.swf", movie, true, false},
        {"the entry is missing", "other.swf", movie, false, false},
        {"the movie is cut short", "m.swf", movie.substr(0, 30), false, false},
        {"not a Flash movie", "m.swf", "GIF89a and more bytes than a header", false, false},
        {"the player cannot start", "m.swf", movie, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before Open, because the factory reads noPlayer and the player reads log at the
        // moment they are made.
        noPlayer = c.NoPlayer;
        // A fresh log also clears Refuse and the counts left by earlier cases.
        log = TPlayerLog{};
        log.Refuse = c.Refuse;
        Open(c.Src, "LOOP=True", c.Movie);
        EXPECT_EQ(movieWindow, nullptr) << "the movie window was freed";
        EXPECT_TRUE(Framed());
        EXPECT_EQ(form->View()->Viewers(0)->CurrentFile(), "index.htm") << "the topic still shows";
        // Printed, the framed box: an outline round white.
        TBitmap printed(40, 30);
        form->VIEWPanelPrint(form->View(), panel, &printed);
        // Masking drops the alpha byte: the top row at x 10 is the black outline, and the middle
        // pixel is white.
        EXPECT_EQ(printed.ScanLine(0)[10] & 0xFFFFFF, 0u);
        EXPECT_EQ(printed.ScanLine(15)[20], 0xFFFFFFFFu);
    }
}

TEST_F(MoviePanelTest, AMovieThePlayerGivesUpOnLaterIsFramedToo) {
    Open("m.swf", "", SampleMovie());
    ASSERT_NE(movieWindow, nullptr);
    // A failure reported after a successful load, as a player reports a movie it can no longer
    // run.
    TFakePlayer::Last()->OnFailure("the movie is damaged");
    EXPECT_TRUE(Framed());
    EXPECT_FALSE(movieWindow->Visible());
    EXPECT_TRUE(WaitForMovieFrames(0)) << "nothing is left to wait for";
}

TEST_F(MoviePanelTest, TemplatesMayNameTheMovieControlAndItsSettings) {
    // Every property a template may set must be registered for TFlashControl, and TFrmMain must
    // publish VIEWPanelPrint as a method.
    const TClassInfo* info = ClassRegistry().Find("TFlashControl");
    ASSERT_NE(info, nullptr);
    for (const char* name : {"Quality2", "Quality", "Loop", "Playing", "FrameNum", "Movie",
                             "OnReadyStateChange", "OnProgress", "OnFSCommand"}) {
        EXPECT_NE(info->FindProperty(name), nullptr) << name;
    }
    EXPECT_NE(ClassRegistry().Find("TFrmMain")->FindMethod("VIEWPanelPrint"), nullptr);
}

// The real player. Where the web engine or Ruffle is missing, or the helper cannot run,
// these say so and skip.
class RealMoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin = fs::path(QV_BINARY_DIR) / "bin";
        // Both the helper program and Ruffle's script must sit in the build's bin folder; if
        // either is missing the tests skip rather than fail.
        if (!fs::exists(bin / "qvmovie") || !fs::exists(bin / "ruffle" / "ruffle.js")) {
            GTEST_SKIP() << "no movie player built (needs qt6-webengine-dev and Ruffle from "
                            "scripts/install-deps.sh)";
        }
    }

    fs::path Book(const std::string& movie) {
        const fs::path path = seams.Scratch / "book.qvb";
        TQVFile w;
        w.Open(path.string(), -1);
        w.SetVersion(100);
        w.AddEntry("|CONFIG", "", "TITLE=Movies\r\nCONTENTS=index.htm\r\n");
        w.AddEntry("|MAINFORM", "", CompileTemplateText(kTemplate));
        // Same layout as the fixture's books, but the embed is the page's only content and the
        // file name is fixed, since each test shoots once.
        w.AddEntry("index.htm", "",
                   "<title>M</title><p><embed src=\"m.swf\" width=200 height=150 "
                   "type=\"QUALITY=high LOOP=True\">");
        w.AddEntry("m.swf", "", movie);
        w.Close();
        return path;
    }

    // Runs qvview --screenshot on a book with `movie`; counts the picture's pixels of the
    // stage and of the red square.
    void Shoot(const std::string& movie, int& stage, int& red, std::string& stderrText) {
        const fs::path shot = seams.Scratch / "shot.png";
        // The machine may be busy: the wait for the first frame is stretched.
        test::TViewerProcess viewer({"--screenshot=" + shot.string(), Book(movie).string()},
                                    seams.Scratch, {"QV_MOVIE_FRAME_WAIT_MS=45000"});
        ASSERT_EQ(test::Describe(viewer.Wait(60000)), "exit 0") << viewer.Stderr();
        stderrText = viewer.Stderr();
        TPicture picture;
        ASSERT_TRUE(picture.LoadFromFile(shot.string()));
        TBitmap& bitmap = picture.Bitmap();
        stage = red = 0;
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                // Forcing the alpha byte to full lets pixels match the opaque constants whether or
                // not the saved picture kept its alpha.
                const std::uint32_t p = bitmap.ScanLine(y)[x] | 0xFF000000u;
                stage += p == kStage;
                red += p == kRed;
            }
        }
    }

    testing::TAppSeams seams{"qv-realmovie-"};
};

TEST_F(RealMoviePlayerTest, ThePictureShowsTheMoviesFirstFrameInItsPanel) {
    int stage = 0, red = 0;
    std::string err;
    Shoot(SampleMovie(), stage, red, err);
    // No stage pixels together with a complaint from the movie helper means the web engine could
    // not start here, and the test skips instead of failing.
    if (stage == 0 && err.find("movie helper") != std::string::npos) {
        GTEST_SKIP() << "the web engine cannot run here: " << err;
    }
    // The stage is 200 by 150 with a 60 by 60 red square on it.
    EXPECT_GT(stage, 200 * 150 / 2) << err;
    EXPECT_GT(red, 60 * 60 / 2) << err;
}

TEST_F(RealMoviePlayerTest, AMovieThePlayerCannotReadLeavesTheFramedBox) {
    // A whole header's length, but nothing a player can read after it.
    std::string junk = "FWS\x06";
    // The length field holds 48, the size of the whole string: four leading bytes, four length
    // bytes and 40 filler bytes. Its bytes are copied in the machine's own order.
    const std::uint32_t length = 48;
    junk.append(reinterpret_cast<const char*>(&length), 4);
    junk.append(40, '\xFF');
    int stage = 0, red = 0;
    std::string err;
    Shoot(junk, stage, red, err);
    if (err.find("movie helper") != std::string::npos) {
        GTEST_SKIP() << "the web engine cannot run here: " << err;
    }
    // No stage is drawn, only the framed box, and the viewer reports on stderr that the movie was
    // not shown.
    EXPECT_EQ(stage, 0);
    EXPECT_NE(err.find("movie not shown"), std::string::npos) << err;
}

} // namespace
} // namespace qv
