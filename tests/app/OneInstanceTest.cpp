/*
 * Checks how a second start of the viewer on the same book hands its parameters to the one already
 * running. The hand-over message is encoded and decoded under fixed limits. TOneInstance serves a
 * Unix socket, named from the book's path, inside a private qv folder under XDG_RUNTIME_DIR. It
 * answers a well-formed frame with one reply byte and raises OnInstanceStarted with the
 * parameters. The fixture points XDG_RUNTIME_DIR at a fresh folder for each test and writes a
 * two-topic book there, and the last tests start real viewer processes against that book.
 */
#include "app/OneInstance.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "platform/Application.h"
#include "platform/ClassRegistry.h"
#include "platform/LocalChannel.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/TemplateText.h"
#include "tests/app/ViewerProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 320
  Height = 240
  object VIEW: TFrameViewer
    Width = 320
    Height = 240
  end
end
)";

TEST(HandOver, KeepsItsLimitsAndRefusesWhatBreaksThem) {
    const std::vector<std::string> plain{"/books/manual", "d:intro.htm"};
    // An empty list survives the round trip as well.
    EXPECT_EQ(DecodeHandOver(EncodeHandOver(plain)), plain);
    EXPECT_EQ(DecodeHandOver(EncodeHandOver({})), std::vector<std::string>{});

    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back("p" + std::to_string(i));
    }
    // Twelve parameters go in and only the first ten come back.
    const auto ten = DecodeHandOver(EncodeHandOver(many));
    ASSERT_TRUE(ten);
    EXPECT_EQ(*ten, std::vector<std::string>(many.begin(), many.begin() + 10));

    // Long parameters are cut to 300 bytes, never inside a character.
    std::string accents;
    for (int i = 0; i < 200; ++i) {
        accents += "é";
    }
    // The second parameter is "x" plus 200 two-byte characters, 401 bytes. Cutting at 300 bytes
    // would split a character, so it stops at 299: the "x" and 149 characters, 298 bytes.
    const auto cut = DecodeHandOver(EncodeHandOver({std::string(400, 'a'), "x" + accents}));
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)[0], std::string(300, 'a'));
    EXPECT_EQ((*cut)[1], "x" + accents.substr(0, 298));

    // A single parameter 301 bytes long, one byte past the 300-byte limit.
    const std::string tooLong = "QVH1\x01"s + "\x2D\x01"s + std::string(301, 'a');
    // The s suffix keeps the embedded zero bytes. The inputs refused are: an empty string, a
    // header alone, another tag, an oversized count, an overlong parameter, a length of 5 with
    // only 3 bytes after it, and a valid message with one byte left over.
    for (const std::string& bad : {""s, "QVH1"s, "QVH0\x00"s, "QVH1\x0B"s, tooLong,
                                   "QVH1\x01\x05\x00"
                                   "abc"s,
                                   EncodeHandOver(plain) + "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DecodeHandOver(bad));
    }
}

// A private runtime folder per test, so tests (and test runs) never meet each other.
class OneInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random number in the folder name keeps separate runs apart.
        dir = fs::temp_directory_path() / ("qv-one-" + std::to_string(rd()));
        run = dir / "run";
        fs::create_directories(run);
        // The channel folder must be private, mode 0700; AnOpenFolderIsNotUsedForChannels shows
        // that an open folder is passed over.
        fs::permissions(run, fs::perms::owner_all);
        // Saved so TearDown can put the caller's value back, or remove the variable when there was
        // none.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            savedRuntime = old;
        }
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        book = dir / "book";
        TQVFile w;
        w.Open(book.string(), -1);
        w.AddEntry("|CONFIG", "", "CONTENTS=a.htm\r\n");
        w.AddEntry("|MAINFORM", "", CompileTemplateText(kTemplate));
        w.AddEntry("a.htm", "", "<title>A</title>");
        w.AddEntry("b.htm", "", "<title>B</title>");
        w.Close();
    }
    void TearDown() override {
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(dir);
    }
    fs::path SocketPath() const {
        // ChannelName turns the book path into the socket's name; the socket sits in a qv folder
        // inside the runtime folder.
        return run / "qv" / (TOneInstance::ChannelName(book.string()) + ".sock");
    }
    // Child viewers get the same runtime folder, so they find this test's channels.
    std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + run.string()}; }

    fs::path dir, run, book;
    std::optional<std::string> savedRuntime;
};

// Returns -1 when nothing accepts on the path, as with a socket file whose server is gone.
int Connect(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size; one byte is kept for the terminating zero.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts a four-byte little-endian length in front of body; the length is passed separately so tests
// can claim a size the body does not have.
std::string Frame(const std::string& body, std::uint32_t length) {
    std::string f(4, '\0');
    for (int i = 0; i < 4; ++i) {
        f[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    }
    return f + body;
}

TEST_F(OneInstanceTest, ServesAPrivateChannelAndTakesOnlyWellFormedHandOvers) {
    // A socket file left behind by a viewer that crashed.
    fs::create_directories(run / "qv");
    fs::permissions(run / "qv", fs::perms::owner_all);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(fs::exists(SocketPath()));
    }

    TComponent root;
    auto* one = TComponent::Create<TOneInstance>(&root);
    // A second TOneInstance under the same owner throws.
    EXPECT_THROW(TComponent::Create<TOneInstance>(&root), Exception);
    std::vector<std::vector<std::string>> got;
    one->OnInstanceStarted = [&](TComponent* sender, const std::vector<std::string>& params) {
        EXPECT_EQ(sender, one);
        got.push_back(params);
    };
    ASSERT_TRUE(one->Activate(book.string(), {}));
    ASSERT_TRUE(one->Serving());

    struct stat st {};
    ASSERT_EQ(::stat(SocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The socket has no group or other permission bits, and its folder is exactly 0700.
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_EQ(::stat((run / "qv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TLocalChannelServer other;
    // While this instance serves, any other claim on the same channel finds it taken.
    EXPECT_EQ(other.Claim(TOneInstance::ChannelName(book.string())),
              TLocalChannelServer::TClaim::Taken);
    // Another path to the same file meets the same channel.
    EXPECT_EQ(TOneInstance::ChannelName((dir / "." / "book").string()),
              TOneInstance::ChannelName(book.string()));

    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Acknowledged;
        bool Raised;
    };
    const std::string handOver = EncodeHandOver({book.string(), "d:b.htm"});
    // Only a well-formed hand-over raises the event. Other well-framed bytes are acknowledged and
    // dropped. A frame that claims 1 MiB, or one with bytes after its declared 4, gets no reply.
    const TCase cases[] = {
        {"hand-over", Frame(handOver, static_cast<std::uint32_t>(handOver.size())), true, true},
        {"not a hand-over", Frame("hello", 5), true, false},
        {"oversized", Frame("QVH1", 1u << 20), false, false},
        {"two messages in one", Frame(handOver, 4) + "rest", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        got.clear();
        const int fd = Connect(SocketPath());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, c.Bytes.data(), c.Bytes.size()),
                  static_cast<ssize_t>(c.Bytes.size()));
        pollfd p{fd, POLLIN, 0};
        // Pumps the event loop until the socket can be read or is closed, at most 300 rounds of 10
        // ms, about 3 s; the server runs in this process, so no reply can come without pumping.
        for (int i = 0; i < 300 && ::poll(&p, 1, 0) == 0; ++i) {
            Application().ProcessMessages();
            ::usleep(10000);
        }
        Application().ProcessMessages();
        char reply = 0;
        // Counts as acknowledged only when exactly the byte '\x06' arrives; a closed connection
        // reads 0 bytes.
        EXPECT_EQ(::read(fd, &reply, 1) == 1 && reply == '\x06', c.Acknowledged);
        ::close(fd);
        if (c.Raised) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], (std::vector<std::string>{book.string(), "d:b.htm"}));
        } else {
            EXPECT_TRUE(got.empty());
        }
    }

    // Only root can switch to another user, so this check runs only then.
    if (::geteuid() == 0) {
        // Another user cannot even reach the socket: the folder is closed to them.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child exits with 2 if it cannot switch user, 0 if connecting fails, and 1 if it
            // connects.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(2);
            }
            ::_exit(Connect(SocketPath()) < 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(test::Describe(status), "exit 0");
    }
}

TEST_F(OneInstanceTest, AnOpenFolderIsNotUsedForChannels) {
    // Mode 0755: group and others may read and enter the folder.
    fs::permissions(run, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string folder = LocalChannelFolder();
    // rfind from position 0 tests for a prefix, so the folder chosen must not lie under run.
    EXPECT_EQ(folder.rfind(run.string(), 0), std::string::npos) << folder;
}

// The running viewer is this test's own window; the later start is the real program.
TEST_F(OneInstanceTest, ALaterStartHandsItsTopicToTheRunningWindow) {
    RegisterViewerClasses(ClassRegistry());
    Screen().SetTestSize(TPoint{1024, 768});
    // Any message box during this test is a failure; returning IDOK keeps the form going.
    SetMessageBoxHandler([](const TMessageBoxRequest& r) {
        ADD_FAILURE() << r.Text;
        return IDOK;
    });
    auto form = std::make_unique<TFrmMain>(nullptr);
    form->SetStartArguments(book.string(), "");
    // Makes FormCreate claim the book's channel, so this form serves instead of handing over.
    form->SetSingleInstanceCheck(true);
    form->FormCreate(form.get());
    ASSERT_FALSE(form->HandedOver());
    ASSERT_TRUE(form->SingleInstance()->Serving());
    EXPECT_EQ(form->CurrentTopic(), "a.htm");

    const auto pump = [] { Application().ProcessMessages(); };
    // Named relative to its own working folder, which is not this process's.
    test::TViewerProcess later({"book", "d:b.htm"}, dir, Env());
    // Wait pumps this process's messages while it waits, because the running viewer is this
    // process and must answer the child.
    EXPECT_EQ(test::Describe(later.Wait(30000, pump)), "exit 0") << later.Stderr();
    // The topic may change a few rounds after the child has already exited.
    for (int i = 0; i < 50 && form->CurrentTopic() != "b.htm"; ++i) {
        pump();
    }
    EXPECT_EQ(form->CurrentTopic(), "b.htm");
    EXPECT_EQ(form->LastCommand(), "d:b.htm");

    // Without a command the window is only raised.
    test::TViewerProcess bare({book.string()}, dir, Env());
    EXPECT_EQ(test::Describe(bare.Wait(30000, pump)), "exit 0") << bare.Stderr();
    pump();
    // A start with only the book leaves the topic as it was.
    EXPECT_EQ(form->CurrentTopic(), "b.htm");
    SetMessageBoxHandler({});
    Screen().SetTestSize(std::nullopt);
}

TEST_F(OneInstanceTest, RealViewersOfOneBookLeaveOneRunning) {
    test::TViewerProcess first({book.string(), "d:a.htm"}, dir, Env());
    // Waits up to 3000 rounds of 10 ms for the first viewer's socket; a result from Wait would
    // mean the viewer exited early.
    for (int i = 0; i < 3000 && !fs::exists(SocketPath()); ++i) {
        ASSERT_FALSE(first.Wait(10)) << first.Stderr();
    }
    ASSERT_TRUE(fs::exists(SocketPath())) << first.Stderr();

    test::TViewerProcess second({book.string(), "d:b.htm"}, dir, Env());
    EXPECT_EQ(test::Describe(second.Wait(30000)), "exit 0") << second.Stderr();
    // The first viewer is still running after the second handed over to it.
    EXPECT_FALSE(first.Wait(0)) << first.Stderr();

    // Picture runs stay out of it: the picture is taken, nothing handed over.
    const fs::path shot = dir / "shot.png";
    // With --screenshot the viewer exits with its picture even while another viewer serves the
    // book.
    test::TViewerProcess picture({"--screenshot=" + shot.string(), book.string()}, dir, Env());
    EXPECT_EQ(test::Describe(picture.Wait(60000)), "exit 0") << picture.Stderr();
    EXPECT_TRUE(fs::exists(shot));

    // A viewer that dies leaves its socket behind; the next start serves in its place.
    first.Kill();
    ASSERT_TRUE(fs::exists(SocketPath()));
    test::TViewerProcess next({book.string()}, dir, Env());
    int live = -1;
    // Keeps trying to connect until the new viewer serves on the old path.
    for (int i = 0; i < 3000 && (live = Connect(SocketPath())) < 0; ++i) {
        ASSERT_FALSE(next.Wait(10)) << next.Stderr();
    }
    ASSERT_GE(live, 0) << next.Stderr();
    ::close(live);
    test::TViewerProcess handOver({book.string(), "d:b.htm"}, dir, Env());
    EXPECT_EQ(test::Describe(handOver.Wait(30000)), "exit 0") << handOver.Stderr();
    EXPECT_FALSE(next.Wait(0)) << next.Stderr();
}

} // namespace
} // namespace qv
