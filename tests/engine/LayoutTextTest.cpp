// Inline text: the whitespace rules of Finish, line breaking and width ranges.

#include "LayoutSupport.h"

namespace qv::testing {
namespace {

// Turns a buffer into plain text for test messages, spelling the break, no-break space and object
// characters as tags; any other code unit is narrowed by a plain cast, which keeps the ASCII used
// in these tests intact.
std::string Show(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == BreakChar) {
            out += "{br}";
        } else if (c == NoBreakSpace) {
            out += "{nbsp}";
        } else if (c == ImageChar) {
            out += "{obj}";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class LayoutText : public TLayoutTest {
protected:
    // Lays one section out alone at `width` and returns its lines' text.
    std::vector<std::string> Lines(TSection& s, int width) {
        Layout(width);
        std::vector<std::string> out;
        // Each line is a slice of the section's buffer, Ln code units from Start, so the closing
        // space Finish appends shows at the end of the last line.
        for (const LineRec* line : Ptrs(s.Lines)) {
            out.push_back(Show(s.Buff.substr(static_cast<std::size_t>(line->Start),
                                             static_cast<std::size_t>(line->Ln))));
        }
        return out;
    }
};

TEST_F(LayoutText, FinishAppliesWhitespaceRules) {
    struct Case {
        std::u16string In;
        std::string Text;
        std::string Flags;
    };
    // Text and flags are checked together, one flag per buffer character. For example, "  a  b"
    // loses its leading spaces, folds the inner pair to one and gains a closing space, giving "a b
    // " with four flags. A soft hyphen leaves the text but marks the character before it with 's',
    // and two in a row leave one mark. Spaces around a break go, a break at the very end is
    // dropped, and spaces alone leave both strings empty.
    const Case cases[] = {
        {u"  a  b", "a b ", "yyyy"},
        {u"ab\u00ADcd", "abcd ", "ysyyy"},
        {u"a \b b", "a{br}b ", "yyyy"},
        {u"ab\b", "ab ", "yyy"},
        {u"ab \b", "ab ", "yyy"},
        {u"\b", "{br}", "y"},
        {u"   ", "", ""},
        {u"a \u00A0 b", "a {nbsp} b ", "yyyyyy"},
        {u"a\u00AD\u00ADb", "ab ", "syy"},
    };
    for (const auto& c : cases) {
        auto s = MakeText(doc, c.In);
        EXPECT_EQ(Show(s->Buff), c.Text) << Show(c.In);
        EXPECT_EQ(s->Brk, c.Flags) << Show(c.In);
        EXPECT_EQ(s->Buff.size(), s->Brk.size());
    }
}

TEST_F(LayoutText, NoBreakSpacesCollapseKeepingTheLaterOne) {
    auto s = std::make_unique<TSection>(&doc, &doc, Props("p"), nullptr, nullptr, true);
    s->NoBreak = true;
    s->AddText(Token(u"a  b", 0));
    s->NoBreak = false;
    s->AddText(Token(u"  c", 4));
    // Finish gets the source position just past the last token, here 4 + 3 = 7.
    s->Finish(7);
    EXPECT_EQ(Show(s->Buff), "a b c ");
    // The first token was added with NoBreak set, so its three buffer characters carry 'n'; the
    // rest, added after NoBreak was cleared, carry 'y'.
    EXPECT_EQ(s->Brk, "nnnyyy");
    // Source positions: the first kept space of "a  b" is the second one (2), then 3, 5.
    ASSERT_GE(s->XP.size(), 2u);
    EXPECT_EQ(s->XP[0].Pos, 0);
    EXPECT_EQ(s->XP[0].Index, 0);
    EXPECT_EQ(s->XP[1].Pos, 1);
    EXPECT_EQ(s->XP[1].Index, 2);
}

TEST_F(LayoutText, FinishMovesFontRunsAndMergesRunsThatMeet) {
    auto s = std::make_unique<TSection>(&doc, &doc, Props("p"), nullptr, nullptr, true);
    s->AddText(Token(u"a ", 0));
    s->ChangeFont(Props("b", {{"font-weight", "bold"}}));
    s->AddText(Token(u" ", 2)); // collapses away: the bold run becomes empty and merges
    s->ChangeFont(Props("i", {{"font-style", "italic"}}));
    s->AddText(Token(u"b", 3));
    s->ChangeFont(Props("span"));
    s->Finish(4);
    EXPECT_EQ(Show(s->Buff), "a b ");
    // One run from the start plus three changes make four; the bold run, left empty at position 2
    // where the italic one begins, is merged away, so three remain.
    ASSERT_EQ(s->Fonts.Count(), 3u);
    EXPECT_EQ(s->Fonts[0]->Pos, 0);
    EXPECT_EQ(s->Fonts[1]->Pos, 2);
    EXPECT_TRUE(s->Fonts[1]->FontDesc.Italic);
    EXPECT_EQ(s->Fonts[2]->Pos, 4); // the empty last run moved behind the final space
}

TEST_F(LayoutText, SmallCapsSwitchOnlyAtLetters) {
    TProperties& normal = Props("span", {{"font-variant", "small-caps"}});
    TProperties& small = Props("small", {{"font-variant", "small-caps"}, {"font-size", "9pt"}});
    auto s = std::make_unique<TSection>(&doc, &doc, normal, nullptr, nullptr, true);
    std::vector<bool> calls;
    TSection* raw = s.get();
    // Finish calls this hook when small capitals must start or stop; the hook switches fonts
    // through the section itself, reached by raw so the stored callback needs no unique_ptr.
    s->OnSmallCaps = [&](bool on) {
        calls.push_back(on);
        raw->ChangeFont(on ? small : normal);
    };
    s->AddText(Token(u"Ab1c", 0));
    s->Finish(4);
    EXPECT_EQ(Show(s->Buff), "AB1C ");
    // Only one switch happens: the lowercase 'b' at position 1 turns small capitals on, and
    // neither the digit nor the lowercase 'c' after it turns them off.
    EXPECT_EQ(calls, std::vector<bool>{true});
    ASSERT_EQ(s->Fonts.Count(), 2u);
    EXPECT_EQ(s->Fonts[1]->Pos, 1);
    EXPECT_LT(s->Fonts[1]->tmHeight, s->Fonts[0]->tmHeight);
}

TEST_F(LayoutText, HoverSwitchesEveryRunOfTheLink) {
    TUrlTarget url;
    url.Start("x.htm", "", "", 0);
    TProperties& a = Props("a");
    a.HasLinkFonts = true;
    for (auto& f : a.LinkFonts) {
        f.Name = "Times New Roman";
        f.Size = 12;
    }
    a.LinkFonts[HLFont].Size = 24;
    auto s = std::make_unique<TSection>(&doc, &doc, a, &url, nullptr, true);
    s->AddText(Token(u"one ", 0));
    s->ChangeFont(a); // a font change inside the link keeps it
    s->AddText(Token(u"two", 4));
    s->Finish(7);
    // Both runs of the link give an entry in LinkList; hovering the second entry switches the
    // first run too, and clearing through the first switches the second back.
    ASSERT_EQ(doc.LinkList.size(), 2u);
    doc.SetLinkHover(doc.LinkList[1], true);
    EXPECT_TRUE(s->Fonts[0]->Hover);
    EXPECT_EQ(s->Fonts[0]->FontDesc.SizePoints, 24);
    EXPECT_EQ(s->Fonts[1]->FontDesc.SizePoints, 24);
    doc.SetLinkHover(doc.LinkList[0], false);
    EXPECT_FALSE(s->Fonts[1]->Hover);
}

TEST_F(LayoutText, BreakRulesAtOddWidths) {
    struct Case {
        std::u16string Text;
        int Width;
        std::vector<std::string> Lines;
    };
    // The widths read as 8 pixels a character. "aaa bbb " is 64 wide; at 63 it still fits because
    // "aaa bbb" is 56 and the space may overhang, while at 55 that 56 no longer fits. At 24, "aaa"
    // with its shown hyphen (32) is too wide, yet the line still ends there. At 12, neither "a-"
    // nor "ab" (both 16) fits, so the word stays whole.
    const std::vector<Case> cases = {
        {u"aaa bbb ccc", 64, {"aaa bbb ", "ccc "}},
        {u"aaa bbb ccc", 63, {"aaa bbb ", "ccc "}}, // the space after may overhang
        {u"aaa bbb ccc", 55, {"aaa ", "bbb ", "ccc "}},
        {u"aaaa-bbbb", 48, {"aaaa-", "bbbb "}},
        {u"what?now", 48, {"what?", "now "}},
        {u"aaa\u00ADbbb", 40, {"aaa", "bbb "}},
        {u"aaa\u00ADbbb", 24, {"aaa", "bbb "}},   // overlong: ends at the soft hyphen
        {u"a\u00ADb", 12, {"ab "}},               // fits neither a- nor ab: stays whole
        {u"abcdefghijkl mn", 40, {"abcdefghijkl ", "mn "}},
        {u"one\btwo three", 200, {"one{br}", "two three "}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty document so earlier sections add no lines.
        doc.Clear();
        TSection* s = Text(doc, c.Text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Lines(*s, c.Width), c.Lines) << Show(c.Text) << " at " << c.Width;
    }
    // Ideographic text breaks between any two characters.
    doc.Clear();
    TSection* s = Text(doc, u"x\u4E00\u4E01\u4E02");
    // Three characters fit in 24 pixels, so x and two ideographs make the first line and the third
    // ideograph goes to the second.
    Layout(24);
    ASSERT_EQ(s->Lines.Count(), 2u);
    EXPECT_EQ(s->Lines[0]->Ln, 3);
}

TEST_F(LayoutText, SoftHyphenShowsAndOverlongWordsWidenTheDocument) {
    TSection* s = Text(doc, u"aaa\u00ADbbb");
    Layout(40);
    ASSERT_EQ(s->Lines.Count(), 2u);
    // Shy is set only on the line that ends at the soft hyphen.
    EXPECT_TRUE(s->Lines[0]->Shy);
    EXPECT_FALSE(s->Lines[1]->Shy);

    doc.Clear();
    Text(doc, u"abcdefghijklmnop");
    Layout(40);
    // The 16-letter word cannot break, so at 8 pixels a letter the document grows to at least 128
    // instead of staying 40.
    EXPECT_GE(MaxWidth, 128);
}

TEST_F(LayoutText, WidthRanges) {
    struct Case {
        std::u16string Text;
        bool Pre;
        bool BreakWord;
        bool NoBreak;
        int Min;
        int Max;
    };
    const std::u16string longLine(300, u'x');
    // Min is the widest piece that cannot be split and Max the longest line. For example, "aaaa"
    // and a soft hyphen before "b" give 40 both ways: "aaaa-" is the narrowest piece and "aaaab"
    // the whole line. A forced break makes Max the longer line, not the sum, and break-word lets
    // Min fall to one 8-pixel letter. The 300-character preformatted line gives 2400 as Max but
    // 2000 as Min.
    const Case cases[] = {
        {u"aaa bb", false, false, false, 24, 48},
        {u"aa-bbb", false, false, false, 24, 48},
        {u"a\u00ADbbb", false, false, false, 24, 32},
        {u"aaaa\u00ADb", false, false, false, 40, 40},
        {u"aaa\bbbbbb", false, false, false, 40, 40},
        {u"aa bb", false, false, true, 40, 40},
        {u"abcdef", false, true, false, 8, 48},
        {u"abc\bdefgh", true, false, false, 40, 40},
        {longLine, true, false, false, 2000, 2400},
    };
    for (const auto& c : cases) {
        TProperties& p = Props("p", {{"word-wrap", c.BreakWord ? "break-word" : "normal"}});
        // Either branch converts to a unique_ptr to TSection, so the rest of the loop treats both
        // kinds alike.
        auto s = c.Pre ? std::make_unique<TPreFormated>(&doc, &doc, p, nullptr, nullptr, true)
                       : std::make_unique<TSection>(&doc, &doc, p, nullptr, nullptr, true);
        s->NoBreak = c.NoBreak;
        AddWithBreaks(*s, c.Text);
        s->Finish(0);
        int mn = 0;
        int mx = 0;
        s->WidthRange(nullptr, mn, mx);
        EXPECT_EQ(mn, c.Min) << Show(c.Text);
        EXPECT_EQ(mx, c.Max) << Show(c.Text);
    }
}

TEST_F(LayoutText, AlignmentAndJustification) {
    TBodyBlock* body = Body();
    Text(In(body), u"aa bb cc", &Props("p", {{"text-align", "center"}}));
    Text(In(body), u"aa bb cc", &Props("p", {{"text-align", "right"}}));
    Text(In(body), u"aa bb cc dd ee\bff gg hh ii jj kk", &Props("p", {{"text-align", "justify"}}));
    Text(In(body), u"aa\u00A0bb cc dd", &Props("p", {{"text-align", "justify"}, {"text-indent", "16px"}}));
    Layout(100);
    ExpectDump("alignment");
}

TEST_F(LayoutText, InlineObjectsMoveTheirLine) {
    TBodyBlock* body = Body();
    auto addObject = [&](TSection& s, int align, int w, int h) {
        auto obj = std::make_unique<TFloatingObj>();
        obj->Align = align;
        obj->SpecWidth = w;
        obj->SpecHeight = h;
        // Each object takes the next value of the fixture's sourcePos counter, so objects get
        // their own source positions though the text tokens around them all start at 0.
        s.AddFloatingObj(std::move(obj), sourcePos++);
    };
    auto s1 = std::make_unique<TSection>(&doc, &In(body), Props("p"), nullptr, nullptr, true);
    s1->AddText(Token(u"top ", 0));
    addObject(*s1, AlignTop, 20, 40);
    s1->AddText(Token(u" next line follows", 0));
    s1->Finish(0);
    In(body).AddSection(std::move(s1));
    auto s2 = std::make_unique<TSection>(&doc, &In(body), Props("p"), nullptr, nullptr, true);
    s2->AddText(Token(u"base ", 0));
    addObject(*s2, AlignBaseline, 20, 40);
    s2->AddText(Token(u" text", 0));
    s2->Finish(0);
    In(body).AddSection(std::move(s2));
    auto s3 = std::make_unique<TSection>(&doc, &In(body), Props("p"), nullptr, nullptr, true);
    s3->AddText(Token(u"mid ", 0));
    addObject(*s3, AlignMiddle, 20, 40);
    s3->Finish(0);
    In(body).AddSection(std::move(s3));
    Layout(120);
    ExpectDump("inline-objects");
}

TEST_F(LayoutText, FloatingObjectsNarrowLinesAndLongWordsGoBelow) {
    TBodyBlock* body = Body();
    auto s = std::make_unique<TSection>(&doc, &In(body), Props("p"), nullptr, nullptr, true);
    auto left = std::make_unique<TFloatingObj>();
    left->Align = AlignFloatLeft;
    left->SpecWidth = 40;
    left->SpecHeight = 40;
    left->HSpaceL = left->HSpaceR = 3;
    s->AddFloatingObj(std::move(left), 0);
    s->AddText(Token(u" aa bb cc dd averyveryverylongword ee", 1));
    s->Finish(40);
    In(body).AddSection(std::move(s));
    // A float met after text waits for the end of its line.
    auto t = std::make_unique<TSection>(&doc, &In(body), Props("p"), nullptr, nullptr, true);
    t->AddText(Token(u"xx ", 50));
    auto right = std::make_unique<TFloatingObj>();
    right->Align = AlignFloatRight;
    right->SpecWidth = 30;
    right->SpecHeight = 20;
    t->AddFloatingObj(std::move(right), 53);
    t->AddText(Token(u" yy zz", 54));
    // The second section's tokens run from 50 to 54 + 6 = 60, the position Finish is given.
    t->Finish(60);
    In(body).AddSection(std::move(t));
    Layout(150);
    ExpectDump("floating-objects");
}

TEST_F(LayoutText, AWordTooLongBesideItsOwnFloatMovesBelowIt) {
    auto s = std::make_unique<TSection>(&doc, &doc, Props("p"), nullptr, nullptr, true);
    auto left = std::make_unique<TFloatingObj>();
    left->Align = AlignFloatLeft;
    left->SpecWidth = 40;
    left->SpecHeight = 40;
    s->AddFloatingObj(std::move(left), 0);
    s->AddText(Token(u"averyveryverylongword", 1));
    s->Finish(30);
    TSection* raw = s.get();
    doc.AddSection(std::move(s));
    Layout(150);
    // The float is placed once (it ends its line); the word starts again below it.
    ASSERT_EQ(raw->Lines.Count(), 3u);
    // The first line holds only the float's character; the second is empty and 40 high, the
    // float's height. The word then starts at buffer position 1 with no indent below the float,
    // which OwnIndents holds once.
    EXPECT_EQ(raw->Lines[0]->Ln, 1);
    EXPECT_EQ(raw->Lines[1]->Ln, 0);
    EXPECT_EQ(raw->Lines[1]->Advance(), 40);
    EXPECT_EQ(raw->Lines[2]->Start, 1);
    EXPECT_EQ(raw->Lines[2]->LineIndent, 0);
    EXPECT_EQ(doc.OwnIndents.L.Count(), 1u);
}

TEST_F(LayoutText, PreformattedBreaksOnlyAtLineBreaks) {
    TBodyBlock* body = Body();
    Text(In(body), u"  keep   spaces  \bsecond line is long enough to pass the edge", nullptr, true);
    TSection* empty = Text(In(body), u"", nullptr, true);
    ASSERT_NE(empty, nullptr); // an empty PRE is never dropped
    Text(In(body), u"wrapped pre text", &Props("pre", {{"word-wrap", "break-word"}}), true);
    Layout(100);
    ExpectDump("preformatted");
    // The second line of the first PRE has 43 characters, the most of any line here.
    EXPECT_EQ(MaxWidth, 8 * 43); // the widest line, not the whole text
}

TEST_F(LayoutText, LineHeightSplitsLeading) {
    TBodyBlock* body = Body();
    Text(In(body), u"aaa bbb", &Props("p", {{"line-height", "25px"}}));
    Text(In(body), u"aaa bbb", &Props("p", {{"line-height", "10px"}}));
    Layout(40);
    // The paragraphs differ only in line-height; at 40 pixels "aaa" and "bbb" take a line each, so
    // the dump shows how each value spaces the same two lines.
    ExpectDump("line-height");
}

TEST_F(LayoutText, VeryLongLinesStayLinear) {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        text += u"word ";
    }
    text += std::u16string(50000, u'z'); // one enormous word at the end
    TSection* s = Text(doc, text);
    ASSERT_NE(s, nullptr);
    Layout(800);
    // 20000 copies of "word " are 100000 characters; 800 pixels hold 100, so twenty words a line
    // make 1000 lines, and the 50000-letter word takes one more line of at least 400000 pixels.
    EXPECT_EQ(s->Lines.Count(), 1000u + 1u);
    EXPECT_GE(MaxWidth, 50000 * 8);
}

} // namespace
} // namespace qv::testing
