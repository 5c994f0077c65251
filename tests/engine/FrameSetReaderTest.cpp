/*
 * Tests the frameset reader. IsFrameSet decides from a document's opening whether it is a frameset
 * page. ParseFrameSet walks the text, reports scripts, metas, frameset attributes, frames, nested
 * sets and closings to a receiver, and returns the head's title and base. TRecorder turns each
 * callback into one log line and names nested sets by their path from "top", so a whole parse is
 * checked as a single ordered vector.
 */
#include "engine/parse/Attributes.h"
#include "engine/parse/FrameSetReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Writes down what the reader reports, one line per call, in order.
class TRecorder : public TFrameSetReceiver {
public:
    // A frameset node carrying its path name. Name() casts every node it receives to this type,
    // which holds only because the reader passes either Top or a node returned by NewFrameSet.
    struct TSet : TFrameSetNode {
        explicit TSet(std::string name) : Name(std::move(name)) {}
        std::string Name;
    };

    TRecorder() {
        // Scripts and metas arrive through these function members rather than through overrides.
        OnScript = [this](const std::string& name, const std::string& language,
                          const std::string& text) {
            Log.push_back("script " + name + "/" + language + ": " + text);
        };
        OnMeta = [this](const std::string& equiv, const std::string& name,
                        const std::string& content) {
            Log.push_back("meta " + equiv + "|" + name + "|" + content);
        };
    }

    void NewFrame(TFrameSetNode& set, const TAttributeList& attributes,
                  const std::string& fileName) override {
        const TAttribute* src = attributes.Find(TSymbol::Src);
        // Logs "-" when the frame has no src attribute.
        Log.push_back("frame in " + Name(set) + ": " + (src ? src->Value : "-") + " of " +
                      fileName);
    }
    TFrameSetNode& NewFrameSet(TFrameSetNode& set) override {
        // The child name is the parent name plus the count of sets created so far in the whole
        // document, so the first nested set is "top.0". The returned reference stays valid because
        // vector growth moves only the unique_ptrs.
        Sets.push_back(std::make_unique<TSet>(Name(set) + "." + std::to_string(Sets.size())));
        Log.push_back("set " + Sets.back()->Name);
        return *Sets.back();
    }
    void SetFrameSetAttributes(TFrameSetNode& set, const TAttributeList& attributes) override {
        const TAttribute* rows = attributes.Find(TSymbol::Rows);
        const TAttribute* cols = attributes.Find(TSymbol::Cols);
        // A missing attribute adds nothing, which leaves a bare frameset logged as "attributes of
        // top.0: ".
        Log.push_back("attributes of " + Name(set) + ": " + (rows ? "rows=" + rows->Value : "") +
                      (cols ? "cols=" + cols->Value : ""));
    }
    void CloseFrameSet(TFrameSetNode& set) override { Log.push_back("close " + Name(set)); }

    static std::string Name(TFrameSetNode& set) { return static_cast<TSet&>(set).Name; }

    TSet Top{"top"};
    std::vector<std::unique_ptr<TSet>> Sets;
    std::vector<std::string> Log;
};

// A frameset counts only before any body content: after head tags or plain text, and in any letter
// case. Inside a script, after body, a heading or an image, inside an unclosed comment, or in
// empty text, it does not count.
TEST(FrameSetReader, TellsFrameSetsFromPages) {
    struct TCase {
        const char* Text;
        bool FrameSet;
    };
    const TCase cases[] = {
        {"<html><head><title>T</title><meta name=x></head><frameset cols=\"*,*\">", true},
        {"text before <FRAMESET>", true},
        {"<script>document.write('<frameset>')</script><p>", false},
        {"<body><frameset>", false},
        {"<h1>Heading</h1><frameset>", false},
        {"<img src=a.gif><frameset>", false},
        {"", false},
        {"<title>only a head", false},
        {"<!-- <frameset> never closed", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsFrameSet(c.Text), c.FrameSet) << c.Text;
    }
}

// The two titles are concatenated. Script text is kept raw, including "<b" and "<!--", up to a
// closing tag in any case with trailing space, and its newline becomes CRLF. Frames inside
// noframes or after body are never reported, and sets close innermost first.
TEST(FrameSetReader, ReportsNestedSetsFramesAndTheHead) {
    TRecorder viewer;
    const TFrameSetHead head = ParseFrameSet(
        "<html><head><title>Two</title><title> parts</title>"
        "<base href=\"http://example.org/\" target=main>"
        "<meta http-equiv=refresh content=\"5\">"
        "<script language=js name=s>if (a <b) { x = '<!--'; }\n</SCRIPT >"
        "</head>"
        "<frameset rows=\"20%,*\">"
        "  <frame src=top.htm name=banner>"
        "  <frameset cols=\"100,*\">"
        "    <frame src=toc.htm><frame src=main.htm>"
        "  </frameset>"
        "  <noframes><frame src=never.htm></noframes>"
        "</frameset>"
        "<body><frame src=after.htm>",
        "book.htm", viewer, viewer.Top);
    EXPECT_EQ(head.Title, u"Two parts");
    EXPECT_EQ(head.Base, "http://example.org/");
    EXPECT_EQ(head.BaseTarget, "main");
    const std::vector<std::string> expected = {
        "meta refresh||5",
        "script s/js: if (a <b) { x = '<!--'; }\r\n",
        "attributes of top: rows=20%,*",
        "frame in top: top.htm of book.htm",
        "set top.0",
        "attributes of top.0: cols=100,*",
        "frame in top.0: toc.htm of book.htm",
        "frame in top.0: main.htm of book.htm",
        "close top.0",
        "close top",
    };
    EXPECT_EQ(viewer.Log, expected);
}

TEST(FrameSetReader, UnfinishedDocumentsCloseWhatTheyOpened) {
    TRecorder viewer;
    // At the end of the text, the unclosed script is reported with the rest of the text, and each
    // open set is then closed innermost first.
    ParseFrameSet("<frameset cols=*><frameset><frame src=a.htm><script>never ends", "f.htm",
                  viewer, viewer.Top);
    const std::vector<std::string> expected = {
        "attributes of top: cols=*",        "set top.0", "attributes of top.0: ",
        "frame in top.0: a.htm of f.htm",   "script /: never ends",
        "close top.0",                      "close top",
    };
    EXPECT_EQ(viewer.Log, expected);

    // Hostile nesting is cut at a depth no screen could show, not at the stack's end.
    TRecorder deep;
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "<frameset>";
    }
    ParseFrameSet(text, "deep.htm", deep, deep.Top);
    // 100000 nested framesets create only 63 child sets, and the root is still closed at the end.
    EXPECT_EQ(deep.Sets.size(), 63u);
    EXPECT_EQ(deep.Log.back(), "close top");
}

} // namespace
} // namespace qv
