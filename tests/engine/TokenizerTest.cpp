/*
 * Tests the HTML tokenizer, which is always driven in the same order: Prepare with a page (and
 * optionally base properties), ReadChar to load the first character, then ReadSymbol repeatedly
 * until EndOfInput. Each symbol exposes its kind, its attributes and, for text runs, decoded text
 * with one source byte offset per character. Helper functions render symbols as lines so data
 * files can hold the expected dumps. The tests also cover attribute number parsing, byte order
 * marks, Japanese encodings, include directives, progress reports, ID registration, code page
 * decoding and tag limits.
 */
#include "DataFiles.h"

#include "engine/parse/EngineSettings.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/JapaneseText.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qv {
namespace {

std::string Escape(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// Attribute values are byte strings. Casting through unsigned char maps bytes 0x80-0xFF to
// U+0080-U+00FF instead of negative values, so each byte is shown as itself and not decoded.
std::string EscapeBytes(std::string_view text) {
    std::u16string wide;
    for (char c : text) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return Escape(wide);
}

// Positions as ranges: "3-7,9".
std::string Positions(const std::vector<std::int32_t>& p) {
    std::string out;
    // Collapses runs of consecutive offsets. For {0,1,2,4}, j climbs from 0 to 2, giving "0-2",
    // and then "4" follows, so the result is "0-2,4". Empty input gives an empty string.
    for (std::size_t i = 0; i < p.size();) {
        std::size_t j = i;
        while (j + 1 < p.size() && p[j + 1] == p[j] + 1) {
            ++j;
        }
        if (!out.empty()) {
            out += ',';
        }
        out += std::to_string(p[i]);
        if (j > i) {
            out += '-' + std::to_string(p[j]);
        }
        i = j + 1;
    }
    return out;
}

// Writes one dump line for a symbol. End of input gives "end", and a text run gives its escaped
// text and positions. A tag gives its name in angle brackets, with a slash for end tags, "<?>" for
// unlisted tags and the level appended to headings. Its attributes follow, with "?" before
// unlisted names.
std::string DumpSymbol(THtmlTokenizer& t) {
    const TSymbol s = t.Symbol();
    if (s == TSymbol::EndOfInput) {
        return "end";
    }
    if (s == TSymbol::TextRun) {
        return "text \"" + Escape(t.Token().Text()) + "\" @" + Positions(t.Token().AllPositions());
    }
    std::string line;
    if (s == TSymbol::UnlistedTag) {
        line = "<?>";
    } else {
        std::string name(SymbolName(s));
        if (s == TSymbol::Heading || s == TSymbol::HeadingEnd) {
            name += std::to_string(t.HeadingLevel());
        }
        line = (IsTagEnd(s) ? "</" : "<") + name + ">";
    }
    for (const auto& a : t.Attributes()) {
        line += ' ';
        if (a->Symbol == TSymbol::UnlistedAttribute) {
            line += '?';
        }
        line += a->Name + "=\"" + EscapeBytes(a->Value) + "\"";
        // A numeric value of zero is left out, so the dump does not separate zero from a value
        // that did not parse as a number.
        if (a->NumValue != 0) {
            line += " (" + std::to_string(a->NumValue) + ")";
        }
    }
    return line;
}

// Every symbol of a page, one a line. SCRIPT and STYLE leave the reader on their '>' for
// the parser's content readers; here the '>' is stepped over and the content reads as
// ordinary symbols.
std::string DumpPage(std::string page, int codePage = 1252) {
    THtmlTokenizer t;
    // The base properties carry the code page the page is decoded with: 1252 by default, 65001 for
    // the utf8 data files.
    TProperties bottom;
    bottom.AssignCodePage(codePage);
    std::string out;
    try {
        t.Prepare(std::move(page), &bottom);
        t.ReadChar();
        // Caps the dump at 100000 symbols, so a reader that never reaches the end of input ends
        // the test instead of hanging it.
        for (int guard = 0; guard < 100000; ++guard) {
            t.ReadSymbol();
            out += DumpSymbol(t) + "\n";
            if (t.Symbol() == TSymbol::EndOfInput) {
                break;
            }
            if (t.Symbol() == TSymbol::Script || t.Symbol() == TSymbol::Style) {
                t.ReadChar();
            }
        }
    } catch (const EParseError& e) {
        // A parse error ends the dump with its message, so a data file also records where reading
        // stopped.
        out += std::string("error: ") + e.what() + "\n";
    }
    return out;
}

TEST(Tokenizer, DataFiles) {
    const auto inputs = testdata::Inputs("tokenizer", ".html");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        // rfind with start 0 is a prefix test: stems beginning with "utf8" are read as UTF-8.
        const int codePage = input.stem().string().rfind("utf8", 0) == 0 ? 65001 : 1252;
        testdata::ExpectDump(input, DumpPage(testdata::ReadFile(input), codePage));
    }
}

TEST(Tokenizer, AttributeNumbers) {
    // These expectations fix HtmlNumber's rules. Halves go to the even neighbour (2.5 gives 2, 3.5
    // gives 4), surrounding spaces and trailing units are ignored, text without digits before a
    // point gives 0, and results beyond int range clamp to INT_MAX or INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"10", 10},
        {"+1", 1},
        {"-2", -2},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"1e2", 100},
        {"10px", 10},
        {"1.5em", 15},
        {"-5px", 5},
        {"abc", 0},
        {"", 0},
        {"  7", 7},
        {"7 ", 7},
        {".5", 0},
        {"1.", 1},
        {"1e", 1},
        {"99999999999", 2147483647},
        {"-1e300", -2147483647 - 1},
        {"12345678901px", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(HtmlNumber(text), value) << text;
    }
}

TEST(Tokenizer, ByteOrderMarkSetsUtf8AndLocksTheCharacterSet) {
    THtmlTokenizer t;
    TProperties bottom;
    bottom.AssignCodePage(1252);
    // Prepare sees the three-byte mark, switches the base properties to 65001 with CharSet 0 and
    // locks the character set. The text run then starts at offset 3, after the mark, and é is
    // recorded at 4, the first of its two bytes.
    t.Prepare("\xEF\xBB\xBFx\xC3\xA9", &bottom);
    EXPECT_EQ(bottom.CodePage, 65001);
    EXPECT_EQ(bottom.CharSet, 0);
    EXPECT_TRUE(t.CharSetLocked);
    EXPECT_EQ(t.DocCodePage, 65001);
    t.ReadChar();
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"x\u00E9");
    EXPECT_EQ(t.Token().AllPositions(), (std::vector<std::int32_t>{3, 4}));

    // Three bytes alone are no page with a mark.
    t.Prepare("\xEF\xBB\xBF", &bottom);
    EXPECT_FALSE(t.CharSetLocked);
}

TEST(Tokenizer, JapaneseEncodingsBecomeShiftJis) {
    // "nihon" in JIS X 0208: 0x46 0x7C, 0x4B 0x5C.
    const std::string iso = "a\x1B$B\x46\x7C\x4B\x5C\x1B(Bb";
    EXPECT_TRUE(LooksLikeIso2022Jp(iso));
    EXPECT_EQ(Iso2022JpToShiftJis(iso), "a\x93\xFA\x96\x7B"
                                        "b");
    EXPECT_FALSE(LooksLikeIso2022Jp("\x1B$B\x46\x7C")); // never switches back
    EXPECT_EQ(EucJpToShiftJis("a\xC6\xFC\xCB\xDC"
                              "b"),
              "a\x93\xFA\x96\x7B"
              "b");

    THtmlTokenizer t;
    TProperties bottom;
    // With no code page assigned, Prepare detects ISO-2022-JP and converts the whole page to
    // Shift-JIS before reading, which shows up as Converted, CharSet 128 and DocCodePage 932.
    t.Prepare(iso, &bottom);
    EXPECT_TRUE(t.Converted);
    EXPECT_EQ(bottom.CharSet, 128);
    EXPECT_EQ(t.DocCodePage, 932);
    t.ReadChar();
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"a\u65E5\u672Cb");

    // A META that declares EUC-JP converts only what is not read yet; the character
    // after the tag is read already.
    t.Prepare("<p>\n\xC6\xFC", &bottom);
    t.ReadChar();
    t.ReadSymbol();
    t.ConvertRestFromEucJp();
    t.ReadSymbol();
    // The line break after the tag reads as a single space at the start of the run.
    EXPECT_EQ(t.Token().Text(), u" \u65E5");
}

TEST(Tokenizer, StrayNulBytes) {
    std::string page = "a";
    page += std::string(100, '\0');
    page += "b";
    // The hundred NUL bytes read as one space at offset 1, and b keeps its own offset, 101. In the
    // second page nothing after the later NUL reaches the dump.
    EXPECT_EQ(DumpPage(page), "text \"a b\" @0-1,101\nend\n");
    page += '\0';
    page += "lost";
    EXPECT_EQ(DumpPage(page), "text \"a b\" @0-1,101\nend\n");
}

// Logs each include call as its command followed by bracketed parameters, and answers every call
// with the same Reply.
struct TIncludeRecorder {
    std::vector<std::string> Calls;
    std::string Reply;
    THtmlTokenizer::TIncludeEvent Handler() {
        // The handler captures this, so the recorder must outlive any tokenizer it is given to.
        return [this](const std::string& command, const std::vector<std::string>& params,
                      std::string& included) {
            std::string call = command;
            for (const auto& p : params) {
                call += " [" + p + "]";
            }
            Calls.push_back(call);
            included = Reply;
        };
    }
};

// Joins the text runs and writes "|" for every other symbol, reading at most 10000 symbols. It
// calls ReadChar itself, so it must follow Prepare directly.
std::u16string AllText(THtmlTokenizer& t) {
    std::u16string text;
    t.ReadChar();
    for (int guard = 0; guard < 10000; ++guard) {
        t.ReadSymbol();
        if (t.Symbol() == TSymbol::EndOfInput) {
            break;
        }
        text += t.Symbol() == TSymbol::TextRun ? t.Token().S() : u"|";
    }
    return text;
}

TEST(Tokenizer, IncludesAreReadInPlaceOfTheDirective) {
    TIncludeRecorder rec;
    rec.Reply = "<b>in</b>";
    THtmlTokenizer t;
    t.OnInclude = rec.Handler();
    t.Prepare("x<!--#insert file=a.htm name=\"A &amp; B\r\nC\" flag -->y");
    EXPECT_EQ(AllText(t), u"x|in|y");
    // Parameters arrive as name=value. The entity in the quoted value is decoded and its CR LF
    // becomes one space, and the bare flag gets an empty value.
    EXPECT_EQ(rec.Calls, (std::vector<std::string>{"insert [file=a.htm] [name=A & B C] [flag=]"}));

    // An unquoted value ends at '-', so the comment's end still counts.
    rec.Calls.clear();
    t.Prepare("<!--#echo var=x-->z");
    EXPECT_EQ(AllText(t), u"|in|z");
    EXPECT_EQ(rec.Calls, (std::vector<std::string>{"echo [var=x]"}));

    // Without a handler the directive is an ordinary comment.
    THtmlTokenizer plain;
    plain.Prepare("x<!--#insert file=a.htm -->y");
    EXPECT_EQ(AllText(plain), u"xy");
}

// Every reply contains another directive. The chain stops after MaxNestedIncludes + 1 calls, each
// adding one "i", and the deepest directive adds nothing.
TEST(Tokenizer, IncludedTextMayIncludeButNotForEver) {
    TIncludeRecorder rec;
    rec.Reply = "i<!--#again -->";
    THtmlTokenizer t;
    t.OnInclude = rec.Handler();
    t.Prepare("a<!--#start -->b");
    const std::u16string text = AllText(t);
    EXPECT_EQ(rec.Calls.size(), static_cast<std::size_t>(MaxNestedIncludes) + 1);
    EXPECT_EQ(text, u"a" + std::u16string(MaxNestedIncludes + 1, u'i') + u"b");
}

TEST(Tokenizer, IncludedTextIsReadBeforeTheRestOfAnEarlierInclude) {
    int call = 0;
    THtmlTokenizer t;
    t.OnInclude = [&call](const std::string&, const std::vector<std::string>&, std::string& s) {
        // The first call answers with text that holds a second directive and the next call answers
        // "2", so "1234" shows the inner reply read before the rest of the outer one.
        s = ++call == 1 ? "1<!--#inner -->3" : "2";
    };
    t.Prepare("<!--#outer -->4");
    EXPECT_EQ(AllText(t), u"1234");
}

TEST(Tokenizer, ProgressEvery4096SourceBytesButNotInAPrescan) {
    std::vector<double> seen;
    THtmlTokenizer t;
    t.OnProgress = [&seen](double f) { seen.push_back(f); };
    const std::string page(10000, 'x');
    t.Prepare(page);
    AllText(t);
    ASSERT_EQ(seen.size(), 2U);
    // Reports come as the read position passes each multiple of 4096: 4097 and 8193 bytes of
    // 10000. A third would need more than 12288 bytes.
    EXPECT_NEAR(seen[0], 4097.0 / 10000, 1e-9);
    EXPECT_NEAR(seen[1], 8193.0 / 10000, 1e-9);

    seen.clear();
    // Prescan suppresses progress reports entirely.
    t.Prescan = true;
    t.Prepare(page);
    AllText(t);
    EXPECT_TRUE(seen.empty());
}

// The reader takes most tags and text straight from the source, but not across a progress
// report. The same markup must read the same wherever such a report falls in it: each unit
// below is shifted over every offset against the report at 4096 bytes.
TEST(Tokenizer, MarkupReadsTheSameWhereverAProgressReportFalls) {
    // The unit mixes quoted values holding CR LF, a bare percent sign, a tab and an entity in
    // text, a self-closing tag, a heading and an end tag split over lines, and it ends in CR LF.
    const std::string unit = "<a href=\"t.htm\" title='a\r\nb' width=50 %>wo\trd\r\n  x&amp;y"
                             "<br/><h2 id=h>z\n\r</A\r\n>\r\n";
    for (std::size_t pad = 0; pad < unit.size(); ++pad) {
        SCOPED_TRACE(pad);
        std::string page(pad + 1, 'p');
        // The page is long enough that at least two whole units lie past the report at 4096 bytes.
        while (page.size() < 4096 + 2 * unit.size()) {
            page += unit;
        }
        THtmlTokenizer t;
        t.OnProgress = [](double) {};
        t.Prepare(page);
        t.ReadChar();
        t.ReadSymbol(); // the padding
        std::vector<std::string> first;
        for (std::size_t k = 0, base = pad + 1; base + unit.size() <= page.size();
             ++k, base += unit.size()) {
            std::vector<std::string> symbols;
            // Reads symbols up to the single-space run that ends each unit, always reading at
            // least one symbol first.
            while (symbols.empty() || t.Symbol() != TSymbol::TextRun || t.Token().Text() != u" ") {
                t.ReadSymbol();
                std::string line = std::to_string(static_cast<int>(t.Symbol()));
                for (const auto& a : t.Attributes()) {
                    line += " " + a->Name + "=" + a->Value + "/" + std::to_string(a->NumValue);
                }
                if (t.Symbol() == TSymbol::TextRun) {
                    line += " " + Escape(t.Token().Text()) + " @";
                    const std::vector<std::int32_t> positions = t.Token().AllPositions();
                    for (std::size_t i = 0; i < positions.size(); ++i) {
                        EXPECT_EQ(t.Token().Position(i), positions[i]);
                        // Offsets are taken relative to the unit's start, so identical units give
                        // identical lines.
                        line += std::to_string(positions[i] - static_cast<std::int32_t>(base)) + ",";
                    }
                }
                symbols.push_back(line);
                ASSERT_LT(symbols.size(), 20U);
            }
            if (k == 0) {
                first = symbols;
            } else {
                ASSERT_EQ(symbols, first) << "unit " << k;
            }
        }
    }
}

TEST(Tokenizer, IDsAreRegisteredWhereTheyAreRead) {
    TIDNameList ids;
    THtmlTokenizer t;
    t.IDNames = &ids;
    t.Prepare("<p id=Intro>text<a id=''>");
    AllText(t);
    ASSERT_NE(ids.Find("intro"), nullptr);
    // Lookup ignores case, because "Intro" is found as both "intro" and "INTRO". The empty id is
    // not registered, which leaves the count at 1.
    EXPECT_EQ(static_cast<TChPosObj*>(ids.Find("INTRO"))->Position(), 11); // the '>' after it
    EXPECT_EQ(ids.Count(), 1U);

    TIDNameList prescanned;
    t.IDNames = &prescanned;
    t.Prescan = true;
    t.Prepare("<p id=x>text");
    // Under Prescan the text run is read but not returned, and no ids are registered.
    EXPECT_EQ(AllText(t), u"|"); // the text run is read but not collected
    EXPECT_EQ(prescanned.Count(), 0U);
}

TEST(Tokenizer, TextIsDecodedInTheCodePageOfTheMoment) {
    int codePage = 1251;
    THtmlTokenizer t;
    // The callback is consulted as text is decoded, so changing it between symbols changes how
    // later text decodes: here the same byte reads first under 1251 and then under 1252.
    t.CurrentCodePage = [&codePage] { return codePage; };
    t.Prepare("\xC0<b>\xC0&#150;");
    t.ReadChar();
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"\u0410"); // Cyrillic A
    t.ReadSymbol();
    codePage = 1252;
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"\u00C0\u2013");
}

// Printable ASCII goes into the token without the converter. Beside other bytes the token
// must still read as one decode would: some code pages swap control bytes (0x1A, 0x1C,
// 0x7F), Johab has the won sign at 0x5C, and a double-byte character may end in ASCII.
TEST(Tokenizer, AsciiBesideOtherBytesReadsAsOneDecode) {
    struct TCase {
        int CodePage;
        std::string Page;
        std::u16string Text;
        std::vector<std::int32_t> Positions;
    };
    const TCase cases[] = {
        {932, "ab\x83\x41 c", u"ab\u30A2 c", {0, 1, 2, 4, 5}},
        {932, "x\x7F\x83\x41", u"x\u001A\u30A2", {0, 1, 2}},
        {932, "x\x7Fy", u"x\u007Fy", {0, 1, 2}},
        {1361, "a\\\xA1\xA1", u"a\u20A9\u3000", {0, 1, 2}},
        {65001, "a  b\r\n c\xC3\xA9", u"a b c\u00E9", {0, 1, 3, 4, 7, 8}},
        {1252, "w \x01\t&amp;\x1A", u"w ? &\u001A", {0, 1, 2, 3, 4, 9}},
    };
    // Each page ends in <b> to close the text run. Each character keeps the offset of its first
    // byte, and collapsed whitespace keeps the offset of its first byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        THtmlTokenizer t;
        t.CurrentCodePage = [&c] { return c.CodePage; };
        t.Prepare(c.Page + "<b>");
        t.ReadChar();
        t.ReadSymbol();
        EXPECT_EQ(t.Token().Text(), c.Text);
        EXPECT_EQ(t.Token().AllPositions(), c.Positions);
    }
}

TEST(Tokenizer, EntityInQuotedValueUsesTheCodePageOfItsForm) {
    const bool unicode = UnicodeControls();
    // UnicodeControls is process-wide, so it is saved first and restored at the end.
    SetUnicodeControls(true);
    THtmlTokenizer t;
    t.CurrentCodePage = [] { return 1251; };
    t.Prepare("<input title=\"&#1040;\" value=\"&#1040;\" alt=&#1040;>");
    t.ReadChar();
    t.ReadSymbol();
    EXPECT_EQ(t.Attributes()[0]->Value, "?");    // system code page 1252 lacks it
    EXPECT_EQ(t.Attributes()[1]->Value, "\xC0"); // VALUE of a Unicode control: 1251
    EXPECT_EQ(t.Attributes()[2]->Value, "\xC0"); // unquoted: 1251
    SetUnicodeControls(unicode);
}

TEST(Tokenizer, StyleElementContentIsReadByTheSheetParser) {
    TStyleList styles;
    THtmlTokenizer t;
    t.Prepare("<style type=text/css><!-- p { color: blue } --></style>after");
    t.ReadChar();
    t.ReadSymbol();
    ASSERT_EQ(t.Symbol(), TSymbol::Style);
    EXPECT_EQ(t.Ch(), '>');
    // The tokenizer stops on the STYLE tag's '>', and ParseStyleElement consumes the sheet,
    // comment markers included, up to the '<' of the end tag, so the next ReadSymbol yields
    // StyleEnd.
    ParseStyleElement(styles, t);
    EXPECT_EQ(t.Ch(), '<');
    t.ReadSymbol();
    EXPECT_EQ(t.Symbol(), TSymbol::StyleEnd);
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"after");
    ASSERT_NE(styles.First("p"), nullptr);
    EXPECT_EQ((*styles.First("p"))[TPropIndex::Color].AsColor(), RGBColor(0, 0, 255));
}

TEST(Tokenizer, AHugeTagKeepsItsFirstAttributesOnly) {
    std::string page = "<a";
    for (int i = 0; i < 3000; ++i) {
        page += " b=" + std::to_string(i);
    }
    page += ">x";
    THtmlTokenizer t;
    t.Prepare(page);
    t.ReadChar();
    t.ReadSymbol();
    // Only MaxAttributesPerTag attributes are kept; indexing element 999 requires that limit to
    // exceed 999.
    ASSERT_EQ(t.Attributes().Count(), MaxAttributesPerTag);
    EXPECT_EQ(t.Attributes()[999]->Value, "999");
    t.ReadSymbol();
    EXPECT_EQ(t.Token().Text(), u"x"); // the rest of the tag was still read
}

TEST(Tokenizer, NoCommentFlagLeavesMarkupToTheCaller) {
    THtmlTokenizer t;
    t.NoComment = true;
    t.Prepare("<!-- x --><% y %>");
    std::string chars;
    // With NoComment set, ReadChar passes comment and <% %> markup through as raw characters, and
    // AtEnd ends the loop.
    for (t.ReadChar(); !t.AtEnd(); t.ReadChar()) {
        chars += t.Ch();
    }
    EXPECT_EQ(chars, "<!-- x --><% y %>");
}

} // namespace
} // namespace qv
