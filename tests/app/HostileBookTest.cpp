// A book is a file from anywhere: its links and pictures stay in the book's world (its
// own entries and its folder), mail links cannot give the mail program orders, an
// oversized topic is refused with a message instead of being laid out, and an oversized
// picture shows as missing.

#include "app/BookBudget.h"
#include "app/BookFolder.h"
#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "platform/Application.h"
#include "platform/ClassRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/TemplateText.h"

#include "tests/app/AppSeams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A minimal main form holding only the topic view that the tests drive.
constexpr const char* kTemplate = R"(object FrmMain: TFrmMain
  Width = 640
  Height = 480
  object VIEW: TFrameViewer
    Width = 600
    Height = 400
  end
end
)";

class HostileBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the message-box handler that seams installed, since seams is built before SetUp
        // runs. Each question's text is recorded and answered with answer, which a test can change
        // between clicks.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
            questions.push_back(r.Text);
            return answer;
        });
        dir = root / "book";
        fs::create_directories(dir / "docs");
        Write(dir / "docs/guide.txt", "a guide");
        Write(dir / "beside.png", Png());
        Write(dir / "huge.png", Png()); // never reached: the book's own entry is too large
        Write(root / "outside.png", Png());
        Write(dir / "run.sh", "echo hello");
        Write(dir / "launcher.desktop", "[Desktop Entry]\nExec=xterm\n");
        // Files that must never be offered: a shell script known by its extension, a desktop
        // launcher, a script known only by its "#!" start, and a file with the execute bit set. A
        // symlink that points out of the folder is refused too.
        Write(dir / "notes", "#!/bin/sh\necho hello\n");
        Write(dir / "tool", "plain bytes");
        fs::permissions(dir / "tool", fs::perms::owner_exec, fs::perm_options::add);
        fs::create_symlink(root / "outside.png", dir / "link-out.png");
        const std::string path = (dir / "book.qv").string();
        TQVFile w;
        w.Open(path, -1);
        w.AddEntry("|CONFIG", "", "TITLE=Hostile\r\nCONTENTS=index.htm\r\n");
        w.AddEntry("|MAINFORM", "", CompileTemplateText(kTemplate));
        w.AddEntry("index.htm", "", "<p>Start");
        // One byte over the topic limit, so loading it must show a message instead of the text.
        w.AddEntry("big.htm", "", std::string(kMaxTopicBytes + 1, ' '));
        w.AddEntry("inbook.png", "", Png());
        // Larger than kMaxPictureBytes, so the request must treat the picture as missing.
        w.AddEntry("huge.png", "", Png() + std::string(kMaxPictureBytes, 'x'));
        w.Close();
        form = std::make_unique<TFrmMain>(nullptr);
        form->SetStartArguments(path, "");
        form->FormCreate(form.get());
        ASSERT_NE(form->View(), nullptr);
    }
    void TearDown() override {
        form.reset();
    }

    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Enough of a PNG for the request path: only its length and signature matter here.
    static std::string Png() { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'x'); }

    // Sends the URL through the view's hot-spot click handler and returns the last target handed
    // to the desktop opener, or "" if nothing was opened. Every link must come back marked as
    // handled.
    std::string Click(const std::string& url) {
        bool handled = false;
        form->VIEWHotSpotTargetClick(form->View(), "", url, handled);
        EXPECT_TRUE(handled) << url;
        return opened.empty() ? "" : opened.back();
    }
    // A refused picture still gets a stream, but an empty one, so "" stands for a picture shown as
    // missing.
    std::string Picture(const std::string& name) {
        TMemoryStream* stream = nullptr;
        form->VIEWImageRequest(form->View(), name, stream);
        EXPECT_NE(stream, nullptr) << name << ": the engine must not look on the disk itself";
        return stream != nullptr ? stream->ToString() : "";
    }

    testing::TAppSeams seams{"qv-hostile-"};
    fs::path root = seams.Scratch;
    fs::path dir;
    std::unique_ptr<TFrmMain> form;
    std::vector<std::string>& opened = seams.Opened;
    std::vector<std::string> questions;
    int answer = IDYES;
    int& beeps = seams.Beeps;
};

TEST_F(HostileBookTest, FileLinksOpenOnlyHarmlessFilesOfTheBooksFolderAndAskFirst) {
    const std::string refused[] = {
        "/etc/passwd",
        "../../../../etc/hostname",
        "file:///usr/bin/env",
        "link-out.png",
        "../outside.png",
        "run.sh",
        "launcher.desktop",
        "notes",
        "tool",
        "docs",
        "missing.txt",
    };
    for (const std::string& url : refused) {
        // Each refused link beeps once and opens nothing.
        const int before = beeps;
        Click(url);
        EXPECT_EQ(beeps, before + 1) << url;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(questions.empty()) << "refused files are not even offered";

    // The opener receives the canonical path with the "#part" fragment dropped.
    const std::string guide = fs::canonical(dir / "docs/guide.txt").string();
    EXPECT_EQ(Click("docs/guide.txt#part"), guide);
    ASSERT_EQ(questions.size(), 1u);
    // The question names the full path, so the reader can see what would be opened.
    EXPECT_NE(questions[0].find(guide), std::string::npos);
    // A "file:" link whose ".." stays inside the folder is accepted, and it raises a second
    // question.
    EXPECT_EQ(Click("file:docs/../docs/guide.txt"), guide);
    answer = IDNO;
    opened.clear();
    // An absolute path into the book's own folder is allowed as well. This third question is
    // answered no, so nothing opens.
    Click(dir.string() + "/docs/guide.txt");
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_TRUE(opened.empty()) << "the reader said no";
}

TEST_F(HostileBookTest, MailLinksKeepOnlyTheAddressAndTheSubject) {
    // Of a mail link, only the address and a subject parameter survive, with "subject" matched in
    // any letter case. Links that are not mail links pass through untouched.
    const std::pair<const char*, const char*> cases[] = {
        {"mailto:a@example.org", "mailto:a@example.org"},
        {"MAILTO:a@example.org?attach=/home/me/.ssh/id_rsa", "MAILTO:a@example.org"},
        {"mailto:a@example.org?body=x&Subject=Hello%20there&attach=~/x",
         "mailto:a@example.org?Subject=Hello%20there"},
        {"mailto:a@example.org?subject=Hi", "mailto:a@example.org?subject=Hi"},
        {"http://example.org/?attach=x", "http://example.org/?attach=x"},
    };
    for (const auto& [url, sent] : cases) {
        EXPECT_EQ(MailtoWithSubjectOnly(url), sent);
    }
    EXPECT_EQ(Click("mailto:a@example.org?attach=/etc/passwd&subject=Hi"),
              "mailto:a@example.org?subject=Hi");
}

TEST_F(HostileBookTest, PicturesComeFromTheBookOrItsFolderOnly) {
    EXPECT_EQ(Picture("inbook.png"), Png());
    EXPECT_EQ(Picture("beside.png"), Png());
    EXPECT_EQ(Picture("file:beside.png"), Png());
    // Absolute paths, file URLs, ".." escapes, the outward symlink, web addresses, missing names
    // and the oversized entry all yield no bytes.
    for (const std::string& name :
         {(root / "outside.png").string(), "file://" + (root / "outside.png").string(),
          std::string("../outside.png"), std::string("link-out.png"),
          std::string("http://example.org/a.png"), std::string("missing.png"),
          std::string("huge.png")}) {
        EXPECT_EQ(Picture(name), "") << name;
    }
}

TEST_F(HostileBookTest, AnOversizedTopicShowsAMessageInsteadOfItsText) {
    ASSERT_TRUE(form->LoadTopic("big.htm"));
    // The source shown is a short message mentioning "too large" in place of the topic's text. A
    // normal topic loaded afterwards shows its own source unchanged.
    const std::string& shown = form->View()->Viewers(0)->DocumentSource();
    EXPECT_NE(shown.find("too large"), std::string::npos);
    EXPECT_LT(shown.size(), 200u);
    ASSERT_TRUE(form->LoadTopic("index.htm"));
    EXPECT_EQ(form->View()->Viewers(0)->DocumentSource(), "<p>Start");
}

} // namespace
} // namespace qv
