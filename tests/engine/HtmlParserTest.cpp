// The document parser: pages kept as data beside the layout they must give, and the
// rules of nesting, implied ends and recovery checked on the model directly.

#include "DataFiles.h"

#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Parses with host events into one document and lays it out 400 by 600. Its helpers read back the
// section tree.
class HtmlParserTest : public ::testing::Test {
protected:
    HtmlParserTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        doc.Styles.Initialize(TDefaultStyleSettings{});
    }

    // Does not clear the document. Tests that parse a second page call doc.Clear first.
    THtmlParseResult Parse(const std::string& html) {
        THtmlParseResult r = ParseHtml(html, doc, events);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, 400, 600, maxWidth);
        return r;
    }

    // Every section of the document in order, depth first.
    std::vector<TSectionBase*> All() {
        std::vector<TSectionBase*> out;
        std::function<void(TCellBasic&)> walk = [&](TCellBasic& flow) {
            for (std::size_t i = 0; i < flow.Count(); ++i) {
                out.push_back(flow[i]);
                if (auto* b = dynamic_cast<TBlock*>(flow[i]); b != nullptr && !b->Flattened) {
                    walk(*b->MyCell);
                } else if (auto* t = dynamic_cast<ThtmlTable*>(flow[i])) {
                    for (const auto& row : t->Rows) {
                        for (const auto& c : row->Cells) {
                            if (c && c->Cell) {
                                walk(*c->Cell);
                            }
                        }
                    }
                }
            }
        };
        walk(doc);
        return out;
    }
    // Filters All by dynamic type, keeping tree order.
    template <class T> std::vector<T*> Of() {
        std::vector<T*> out;
        for (TSectionBase* s : All()) {
            if (auto* t = dynamic_cast<T*>(s)) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Each entry is the block's tag, a dot and its class. An element with no class leaves a
    // trailing dot, as in "p.".
    std::vector<std::string> Tags() {
        std::vector<std::string> out;
        for (TBlock* b : Of<TBlock>()) {
            out.push_back(b->TagClass);
        }
        return out;
    }
    // Narrows each UTF-16 unit to char, so only ASCII text compares as written.
    static std::string Text(const TSection& s) { return std::string(s.Buff.begin(), s.Buff.end()); }
    // The font run in force at a character of the first section holding `text`.
    const TFontObj* RunAt(const std::u16string& text) {
        // Searches the sections in tree order and uses the first one whose text contains the
        // string.
        for (TSection* s : Of<TSection>()) {
            const std::size_t at = s->Buff.find(text);
            if (at == std::u16string::npos) {
                continue;
            }
            const TFontObj* found = nullptr;
            for (const auto& run : s->Fonts) {
                // `Pos` is compared with the offset inside this section. The last run in list
                // order that starts at or before the match is kept.
                if (run->Pos <= static_cast<int>(at)) {
                    found = run.get();
                }
            }
            return found;
        }
        return nullptr;
    }

    // Declared before `scoped`, which is built from it.
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    THtmlParseEvents events;
};

// Each .htm page under the parser data is parsed into a fresh document. Its layout dump is
// compared with the recording kept beside it.
TEST_F(HtmlParserTest, PagesLayOutAsRecorded) {
    for (const auto& input : testdata::Inputs("parser", ".htm")) {
        SCOPED_TRACE(input.filename().string());
        TSectionList page;
        page.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(testdata::ReadFile(input), page);
        int maxWidth = 0;
        page.DoLayout(nullptr, 0, 400, 600, maxWidth);
        testdata::ExpectDump(input, DumpLayout(page));
    }
}

// The second `<p>` ends the first, giving two sibling paragraphs. In the second page the empty
// paragraphs closed by the next `<p>` leave no block, so only "p.three" remains.
TEST_F(HtmlParserTest, ImpliedParagraphEnds) {
    Parse("<p>a<p>b");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default.", "p.", "p."}));
    doc.Clear();
    Parse("<p class=one><p class=two><p class=three>x");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default.", "p.three"}));
}

// `</b>` closes the bold while italic is still open. The text after it must be italic but no
// longer bold, and the final text neither.
TEST_F(HtmlParserTest, BadNestingReinheritsFromTheNewParent) {
    Parse("<b>bold <i>both</b> italic</i> plain");
    const TFontObj* both = RunAt(u"both");
    const TFontObj* italic = RunAt(u"italic");
    const TFontObj* plain = RunAt(u"plain");
    ASSERT_TRUE(both && italic && plain);
    EXPECT_TRUE(both->FontDesc.Bold && both->FontDesc.Italic);
    EXPECT_FALSE(italic->FontDesc.Bold);
    EXPECT_TRUE(italic->FontDesc.Italic);
    EXPECT_FALSE(plain->FontDesc.Bold || plain->FontDesc.Italic);
}

// A link left open across the end of its bold parent is no longer bold, in any state.
TEST_F(HtmlParserTest, BadNestingRemakesTheStateFontsOfALink) {
    Parse("<b><a href=x>one</b>two</a>");
    const TFontObj* one = RunAt(u"one");
    const TFontObj* two = RunAt(u"two");
    ASSERT_TRUE(one && two && one->HasLinkFonts && two->HasLinkFonts);
    // The four link states are normal, visited, hovered and hovered visited. Each indexes one
    // entry of LinkFonts.
    for (int state : {LFont, VFont, HLFont, HVFont}) {
        SCOPED_TRACE(state);
        EXPECT_NE(one->LinkFonts[static_cast<std::size_t>(state)].Style & fsBold, 0);
        EXPECT_EQ(two->LinkFonts[static_cast<std::size_t>(state)].Style & fsBold, 0);
    }
}

// Links share their state fonts when made of the same things; what tells them apart (an
// ancestor a state rule names, a rule read between them, an inline style, their own font)
// still does.
TEST_F(HtmlParserTest, LinksShareStateFontsOnlyWhenMadeAlike) {
    // "plain" and "again" are alike and must share all four fonts. "menu" takes the red hover from
    // the `div.menu` rule, which "plain" must not. "bold" keeps bold in hover. The inline style
    // makes the visited colour blue. "later" follows the rule read after the first links.
    Parse("<style>div.menu a:hover { color: #ff0000 } a:visited { color: #00ff00 }</style>"
          "<p><a href=x>plain</a> <a href=y>again</a></p>"
          "<div class=menu><a href=z>menu</a></div>"
          "<p><b><a href=w>bold</a></b> <a href=v style=\"color: #0000ff\">inline</a></p>"
          "<style>a:visited { color: #123456 }</style><p><a href=u>later</a></p>");
    const TFontObj* plain = RunAt(u"plain");
    const TFontObj* again = RunAt(u"again");
    const TFontObj* menu = RunAt(u"menu");
    const TFontObj* bold = RunAt(u"bold");
    const TFontObj* inlined = RunAt(u"inline");
    const TFontObj* later = RunAt(u"later");
    ASSERT_TRUE(plain && again && menu && bold && inlined && later);
    auto font = [](const TFontObj* run, int state) {
        return run->LinkFonts[static_cast<std::size_t>(state)];
    };
    for (int state : {LFont, VFont, HLFont, HVFont}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(font(plain, state), font(again, state));
    }
    EXPECT_EQ(font(plain, VFont).Color, (RGBColor(0, 0xFF, 0) | PalRelative));
    EXPECT_EQ(font(menu, HLFont).Color, (RGBColor(0xFF, 0, 0) | PalRelative));
    EXPECT_EQ(font(menu, HVFont).Color, (RGBColor(0xFF, 0, 0) | PalRelative));
    EXPECT_NE(font(plain, HLFont).Color, (RGBColor(0xFF, 0, 0) | PalRelative));
    EXPECT_NE(font(bold, HLFont).Style & fsBold, 0);
    EXPECT_EQ(font(plain, HLFont).Style & fsBold, 0);
    EXPECT_EQ(font(inlined, VFont).Color, (RGBColor(0, 0, 0xFF) | PalRelative));
    EXPECT_EQ(font(later, VFont).Color, (RGBColor(0x12, 0x34, 0x56) | PalRelative));
}

// End tags with no open element are ignored. The `</i>` inside the bold leaves it open, so "c" is
// bold and "d" is not. The section text gains a closing space.
TEST_F(HtmlParserTest, StrayEndTagsDoNothing) {
    Parse("</b></i></p></li></table></div></center>a<b>b</i>c</b>d");
    const auto sections = Of<TSection>();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(Text(*sections[0]), "abcd ");
    EXPECT_TRUE(RunAt(u"c")->FontDesc.Bold);
    EXPECT_FALSE(RunAt(u"d")->FontDesc.Bold);
}

// The positions are offsets into the source text. "a " plus the 36-character span start tag gives
// 38, the b of "boxed". Adding "boxed " (6), `<b>bold</b>` (11) and `</span>` (7) reaches 62.
TEST_F(HtmlParserTest, BorderedInlineElementsAreRecorded) {
    Parse("a <span style='border: 1px solid red'>boxed <b>bold</b></span> <b>plain</b>");
    ASSERT_EQ(doc.InlineList->Count(), 1u);
    const InlineRec& r = (*doc.InlineList)[0];
    EXPECT_EQ(r.StartBDoc, 38); // the first character inside
    EXPECT_EQ(r.EndBDoc, 62); // the first character after the end tag
}

// The base size is 3. +2 gives 5 (18 points). 9 is held at 7 (36). A base of 5 with -1 gives 4
// (14). -9 and 1 both give size 1 (8).
TEST_F(HtmlParserTest, FontSizeArithmetic) {
    struct TCase {
        const char* html;
        int size;
    } cases[] = {{"<font size=+2>x", 18}, {"<font size=9>x", 36}, {"<basefont size=5><font size=-1>x", 14},
                 {"<font size=-9>x", 8}, {"<font size=1>x", 8}};
    for (const auto& c : cases) {
        doc.Clear();
        Parse(c.html);
        const TFontObj* run = RunAt(u"x");
        ASSERT_NE(run, nullptr) << c.html;
        // The HTML sizes 1..7 are 8, 10, 12, 14, 18, 24, 36 points.
        EXPECT_EQ(run->FontDesc.SizePoints, c.size) << c.html;
    }
}

// `value` resets the count and the next item goes on from it: 5, 10, 11. A new list restarts at 1,
// with lower Roman markers from `type=i`.
TEST_F(HtmlParserTest, OrderedListNumbering) {
    Parse("<ol start=5><li>a<li value=10>b<li>c</ol><ol type=i><li>x</ol>");
    const auto items = Of<TBlockLI>();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->ListNumber, 5);
    EXPECT_EQ(items[1]->ListNumber, 10);
    EXPECT_EQ(items[2]->ListNumber, 11);
    EXPECT_EQ(items[3]->Marker, TMarkerKind::LowerRoman);
    EXPECT_EQ(items[3]->ListNumber, 1);
}

// The list opens inside the paragraph but its items still come after "intro". The five items are
// li, dt, dd, dt and li, so items[1] is the first definition term.
TEST_F(HtmlParserTest, ListsInsideParagraphsAndNestedDefinitions) {
    Parse("<p>intro<ul><li>one<dl><dt>term<dd>def<dl><dt>inner</dl></dl><li>two</ul>after");
    std::vector<std::string> texts;
    for (TSection* s : Of<TSection>()) {
        texts.push_back(Text(*s));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"intro ", "one ", "term ", "def ", "inner ",
                                               "two ", "after "}));
    const auto items = Of<TBlockLI>();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1]->ListKind, TListKind::Definition);
}

// An inner list's end tag must not end the outer list as well: what follows it belongs to
// the outer item or list, at the outer depth.
TEST_F(HtmlParserTest, ItemsAfterANestedListStayInTheOuterList) {
    // Each case names a section's text and a section that must sit at the same depth. Depth is the
    // number of enclosing unflattened blocks.
    struct Case {
        const char* html;
        const char* text;
        const char* sameDepthAs;
    };
    const Case cases[] = {
        {"<ol><li>a<ol><li>b</ol><li>c</ol>", "c", "a"},
        {"<ul><li>a<ol><li>b</ol>tail<li>c</ul>", "tail", "a"},
        {"<ul><li>a<ol></ol><li>c</ul>", "c", "a"},
        {"<dl><dt>1<dd><dl><dt>2<dd><dl><dt>3</dl><dt>2b</dl><dt>1b</dl>", "2b", "2"},
        {"<dl><dt>1<dd><dl><dt>2<dd><dl><dt>3</dl><dt>2b</dl><dt>1b</dl>", "1b", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        doc.Clear();
        Parse(c.html);
        // The number of blocks around the first section that starts with `text`.
        std::function<int(TCellBasic&, const std::string&, int)> depth =
            [&](TCellBasic& flow, const std::string& text, int level) -> int {
            for (std::size_t i = 0; i < flow.Count(); ++i) {
                if (auto* s = dynamic_cast<TSection*>(flow[i]);
                    s != nullptr && Text(*s).rfind(text + " ", 0) == 0) {
                    return level;
                }
                if (auto* b = dynamic_cast<TBlock*>(flow[i]); b != nullptr && !b->Flattened) {
                    // Tables are not entered, and -1 means no section starts with the text.
                    if (const int d = depth(*b->MyCell, text, level + 1); d >= 0) {
                        return d;
                    }
                }
            }
            return -1;
        };
        const int expected = depth(doc, c.sameDepthAs, 0);
        ASSERT_GE(expected, 0);
        EXPECT_EQ(depth(doc, c.text, 0), expected);
    }
    doc.Clear();
    // The outer list's third item is numbered 2, so the inner list's count does not carry over.
    Parse("<ol><li>a<ol><li>b</ol><li>c</ol>");
    const auto items = Of<TBlockLI>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2]->ListNumber, 2);
    EXPECT_EQ(items[2]->ListDepth, items[0]->ListDepth);
    EXPECT_EQ(items[2]->ListKind, TListKind::Ordered);
}

// `h7` is not a heading, so "a" stays in the default flow. The `<center>` inside `h2` adds no
// block of its own and only centres the heading's section.
TEST_F(HtmlParserTest, HeadingsIgnoreLevelSevenAndTakeCenter) {
    Parse("<h7>a</h7><h2><center>Title</h2>b");
    const auto sections = Of<TSection>();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(Text(*sections[0]), "a ");
    EXPECT_EQ(Text(*sections[2]), "b ");
    EXPECT_EQ(Text(*sections[1]), "Title ");
    EXPECT_EQ(sections[1]->Justify, TTextAlign::Center);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"default.", "h2."}));
}

// One line per newline. The tab after "a" pads to column 8, so seven spaces follow it, and
// entities are decoded.
TEST_F(HtmlParserTest, PreformattedTextKeepsSpacesAndLines) {
    Parse("<pre>a\tb  c\n<b>d</b>\n&lt;e&gt;</pre>after");
    const auto lines = Of<TPreFormated>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Text(*lines[0]).substr(0, 12), "a       b  c"); // the tab reaches column 8
    EXPECT_TRUE(RunAt(u"d")->FontDesc.Bold);
    EXPECT_EQ(Text(*lines[2]).substr(0, 3), "<e>");
    EXPECT_EQ(Text(*Of<TSection>().back()), "after ");
}

// The anchor name is found upper-cased and without its leading '#'. `&amp;` is decoded inside the
// URL, and text after `</a>` is not a link.
TEST_F(HtmlParserTest, LinksAnchorsAndTheLinkCount) {
    const auto r = Parse("<a name='#Top'></a><a href='x.htm?a=1&amp;b=2'>go</a> on");
    EXPECT_EQ(r.LinkCount, 1);
    ASSERT_EQ(doc.LinkList.size(), 1u);
    EXPECT_EQ(doc.LinkList[0]->UrlTarget->Url, "x.htm?a=1&b=2");
    EXPECT_FALSE(RunAt(u"on")->IsLink());
    EXPECT_NE(doc.IDNameList.Find("TOP"), nullptr);

    // ManyLinks is set only above 400 links. 400 links count exactly but are not flagged.
    for (int n : {400, 401}) {
        std::string page;
        for (int i = 0; i < n; ++i) {
            page += "<a href=x>l</a>";
        }
        TSectionList other;
        other.Styles.Initialize(TDefaultStyleSettings{});
        const auto result = ParseHtml(page, other);
        EXPECT_EQ(result.LinkCount, n);
        EXPECT_EQ(result.ManyLinks, n > 400);
    }
}

// Meta, link, script and sound tags reach the host callbacks in source order. The stylesheet
// request is answered only for "css/s.css", and it makes `<b>` red.
TEST_F(HtmlParserTest, HeadElementsReachTheHost) {
    std::vector<std::string> seen;
    events.OnMeta = [&](const std::string& h, const std::string& n, const std::string& c) {
        seen.push_back("meta " + h + "|" + n + "|" + c);
    };
    events.OnLink = [&](const std::string& rel, const std::string&, const std::string& href) {
        seen.push_back("link " + rel + " " + href);
    };
    events.OnStreamRequest = [&](const std::string& src, std::string& text) {
        text = "b { color: red }\r\n";
        return src == "css/s.css";
    };
    events.OnScript = [&](const std::string& name, const std::string& language,
                          const std::string& text) {
        seen.push_back("script " + name + " " + language + " " + text);
    };
    events.OnSoundRequest = [&](const std::string& src, int loop, bool) {
        seen.push_back("sound " + src + " " + std::to_string(loop));
    };
    // The script keeps its raw "<" and passes an empty name. The meta's empty http-equiv shows as
    // the first field.
    const auto r = Parse("<title>The &amp; title</title><base href='http://h/' target=main>"
                         "<meta name=author content=me><link rel=StyleSheet href='css/s.css'>"
                         "<script language=js>if (a<b) x();</script><bgsound src=s.wav loop=2>"
                         "<style>i { font-weight: bold }</style><b>red</b><i>bold</i>");
    EXPECT_EQ(std::string(r.Title.begin(), r.Title.end()), "The & title");
    EXPECT_EQ(r.Base, "http://h/");
    EXPECT_EQ(r.BaseTarget, "main");
    EXPECT_EQ(seen, (std::vector<std::string>{"meta |author|me", "link StyleSheet css/s.css",
                                              "script  js if (a<b) x();", "sound s.wav 2"}));
    // Red is stored with its red byte lowest, so the masked colour reads 0x0000FF.
    EXPECT_EQ(RunAt(u"red")->FontDesc.Color & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(RunAt(u"bold")->FontDesc.Bold);
}

// The bytes after the mark are C3 A9, the two-byte UTF-8 form.
TEST_F(HtmlParserTest, MetaCharsetYieldsToAByteOrderMark) {
    // "é" in UTF-8; a META claiming another set must not change how it reads.
    Parse("\xEF\xBB\xBF<meta http-equiv=Content-Type content='text/html; charset=windows-1251'>"
          "\xC3\xA9");
    ASSERT_EQ(Of<TSection>().size(), 1u);
    EXPECT_EQ(Of<TSection>()[0]->Buff.substr(0, 1), u"\u00E9");

    // Without the mark the declaration decides, in its long form and in the short one
    // that pages written since mostly use.
    for (const char* charset : {"utf-8", "windows-1252"}) {
        for (const std::string& meta :
             {std::string("<meta http-equiv=content-type content='text/html; charset=") +
                  charset + "'>",
              std::string("<meta charset=\"") + charset + "\">"}) {
            doc.Clear();
            Parse(meta + "\xC3\xA9");
            ASSERT_EQ(Of<TSection>().size(), 1u);
            // With UTF-8 the two bytes become one character followed by the section's space. With
            // windows-1252 each byte is its own character.
            EXPECT_EQ(Of<TSection>()[0]->Buff.substr(0, 2),
                      std::string(charset) == "utf-8" ? u"\u00E9 " : u"\u00C3\u00A9")
                << meta;
        }
    }
}

// Eleven tables nested in one another, each closed in turn, then one more table. Only "in" and
// "later" must come through, and the nesting count must return to 0 so the last table parses
// normally.
TEST_F(HtmlParserTest, ElevenNestedTablesLoseOnlyTheInnermostTag) {
    std::string page;
    for (int i = 0; i < 11; ++i) {
        page += "<table><tr><td>";
    }
    page += "in";
    for (int i = 0; i < 11; ++i) {
        page += "</td></tr></table>";
    }
    page += "<table><tr><td>later</table>";
    Parse(page);
    std::vector<std::string> texts;
    for (TSection* s : Of<TSection>()) {
        texts.push_back(Text(*s));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"in ", "later "}));
    EXPECT_EQ(doc.TableNestLevel, 0);
}

// All these tags are dropped, and the text they hold joins a single section.
TEST_F(HtmlParserTest, IgnoredTagsShowTheirContent) {
    Parse("<button>press</button> <noframes>nf</noframes><map name=m><b><i><u></map>after"
          "<selected><readonly><wrap>");
    std::vector<std::string> texts;
    for (TSection* s : Of<TSection>()) {
        texts.push_back(Text(*s));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"press nfafter "}));
}

// "a" ends its section. The second break stands alone as "\b". `clear=all` sets ClearAttr 3 on the
// section after it, and the plain break leaves 0.
TEST_F(HtmlParserTest, BreaksAndClear) {
    // A line break ending a section is dropped by the section; alone it stays.
    Parse("a<br><br>b<br clear=all>c");
    const auto sections = Of<TSection>();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(Text(*sections[0]), "a ");
    EXPECT_EQ(sections[1]->Buff, u"\b");
    EXPECT_EQ(sections[2]->ClearAttr, 0);
    EXPECT_EQ(sections[3]->ClearAttr, 3);
}

// The page is reported incomplete, but the paragraph before the comment is kept.
TEST_F(HtmlParserTest, UnterminatedCommentKeepsWhatCameBefore) {
    const auto r = Parse("<p>kept<!-- never closed");
    EXPECT_FALSE(r.Complete);
    ASSERT_FALSE(Of<TSection>().empty());
    EXPECT_EQ(Text(*Of<TSection>()[0]), "kept ");
}

// Text placed between `<table>` and the first row is kept before the cells' text.
TEST_F(HtmlParserTest, TableContentStaysInOrder) {
    Parse("<table>x<tr><td>1<td>2</table>after");
    std::vector<std::string> texts;
    for (TSection* s : Of<TSection>()) {
        texts.push_back(Text(*s));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"x ", "1 ", "2 ", "after "}));
}

// Each page opens its tag, `li` and `dd` 20000 times each, so 60000 open tags with none closed.
// The innermost text must still be laid out and dumped.
TEST_F(HtmlParserTest, HostileNestingNeitherCrashesNorLosesText) {
    for (const char* tag : {"div", "ul", "blockquote", "b", "table", "center", "h1", "dl", "p"}) {
        std::string page;
        for (int i = 0; i < 20000; ++i) {
            page += std::string("<") + tag + "><li><dd>";
        }
        page += "deep";
        TSectionList other;
        other.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(page, other);
        int maxWidth = 0;
        other.DoLayout(nullptr, 0, 400, 600, maxWidth);
        EXPECT_NE(DumpLayout(other).find("deep"), std::string::npos) << tag;
    }
}

// No markup is read: the tag and entity stay literal, and the tab becomes eight spaces. The
// trailing newline leaves an empty third line.
TEST_F(HtmlParserTest, PlainTextIsOnePreformattedBlock) {
    ParsePlainText("line <one>\n\tline &amp; two\n", doc);
    const auto lines = Of<TPreFormated>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Text(*lines[0]).substr(0, 10), "line <one>");
    EXPECT_EQ(Text(*lines[1]).substr(0, 22), "        line &amp; two");
}

// Large help pages written by others (Python's documentation, in bench/data/) parse to
// their end and lay out without a single layout error.
TEST_F(HtmlParserTest, RealHelpPagesParseAndLayOut) {
    // Pages are read from bench/data under the source directory and laid out 800 pixels wide.
    // Layout errors are collected through OnLayoutError.
    for (const char* name : {"datetime.html", "multiprocessing.html", "unittest.html"}) {
        std::ifstream in(std::string(QV_SOURCE_DIR) + "/bench/data/" + name, std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        const std::string page((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        doc.Clear();
        std::vector<std::string> errors;
        doc.OnLayoutError = [&](const std::string& message) { errors.push_back(message); };
        const THtmlParseResult r = ParseHtml(page, doc, events);
        int maxWidth = 0;
        const int height = doc.DoLayout(nullptr, 0, 800, 600, maxWidth);
        EXPECT_TRUE(r.Complete) << name;
        EXPECT_FALSE(r.Title.empty()) << name;
        EXPECT_GT(r.LinkCount, 100) << name;
        EXPECT_TRUE(errors.empty()) << name << ": " << (errors.empty() ? "" : errors.front());
        // Thousands of lines of text make a tall page.
        EXPECT_GT(height, 10000) << name;
        EXPECT_GT(doc.Count(), 0u) << name;
    }
}

} // namespace
} // namespace qv
