// Selectors, specificity, "!important", media queries and the loading of linked and
// imported sheets, checked on the colour each element ends up with.

#include "engine/parse/Selector.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/MediaQuery.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qv {
namespace {

using P = TPropIndex;

// The expected specificity packs three counts into one number: ids in the top byte, classes,
// attribute tests and pseudo-classes in the middle byte, type names in the low byte. So "#nav
// a:hover" has one id, one pseudo-class and one type, giving 0x010101, while "*" counts nothing
// and gives 0. Plain is expected true only where a selector uses descendant steps with types,
// classes, ids or :hover; any child or sibling combinator, attribute test, structural pseudo-class
// or bare "*" makes it false.
TEST(Selectors, ParseSpecificityAndWhatIsDropped) {
    struct TCase {
        const char* Text;
        bool Parsed;
        std::uint32_t Specificity;
        bool Plain;
    };
    // Every case marked not parsed must make ParseSelector return an empty optional. These include
    // an nth-child formula that is cut short, reversed or has too large a factor, a
    // pseudo-element, :first-of-type, :focus, a :not holding a compound selector, a namespace
    // prefix, a trailing combinator and an unclosed quote.
    const TCase cases[] = {
        {"p", true, 0x000001, true},
        {"div.body p", true, 0x000102, true},
        {"#nav a:hover", true, 0x010101, true},
        {"ul > li", true, 0x000002, false},
        {"h1 + p", true, 0x000002, false},
        {"h1 ~ p", true, 0x000002, false},
        {"*", true, 0, false},
        {"*.note", true, 0x000100, true},
        {"a[href^=\"http\"]", true, 0x000101, false},
        {"[lang|=en]", true, 0x000100, false},
        {"li:first-child", true, 0x000101, false},
        {"tr:nth-child(2n+1)", true, 0x000101, false},
        {"tr:nth-child( -n + 3 )", true, 0x000101, false},
        {"tr:nth-child(EVEN)", true, 0x000101, false},
        {"tr:nth-child(2n+)", false, 0, false},
        {"tr:nth-child(n2)", false, 0, false},
        {"tr:nth-child(99999999n)", false, 0, false},
        {"p:not(.x)", true, 0x000101, false},
        {"div>p+ul~ol", true, 0x000004, false},
        {"p::before", false, 0, false},
        {"li:last-child", true, 0x000101, false},
        {"li:only-child", true, 0x000101, false},
        {"li:first-of-type", false, 0, false},
        {"p:not(div p)", false, 0, false},
        {"a:focus", false, 0, false},
        {"svg|a", false, 0, false},
        {"ul >", false, 0, false},
        {"[a=\"unclosed]", false, 0, false},
    };
    for (const TCase& c : cases) {
        const auto s = ParseSelector(c.Text);
        // ASSERT stops at the first mismatch, so specificity and Plain are only read from a
        // selector that really parsed.
        ASSERT_EQ(s.has_value(), c.Parsed) << c.Text;
        if (s) {
            EXPECT_EQ(s->Specificity, c.Specificity) << c.Text;
            EXPECT_EQ(s->Plain, c.Plain) << c.Text;
        }
    }
    // The split happens only at top-level commas. The comma inside the quoted attribute value and
    // the one-argument :not do not split, so three pieces come back.
    EXPECT_EQ(SplitSelectorGroup("a, b[title='x,y'], :not(c)").size(), 3u);
}

// An empty query always holds, and an unknown media type, an unknown feature or an unclosed
// parenthesis makes the whole query fail. The 50em and 51em cases bracket the 800-pixel width,
// which is consistent with a 16-pixel em: 800 holds and 816 does not.
TEST(Selectors, MediaQueries) {
    struct TCase {
        const char* Query;
        int Width;
        bool Print;
        bool Holds;
    };
    const TCase cases[] = {
        {"", 800, false, true},
        {"screen", 800, false, true},
        {"print", 800, false, false},
        {"print", 800, true, true},
        {"all", 800, true, true},
        {"screen, print", 800, true, true},
        {"only screen and (max-width: 875px)", 800, false, true},
        {"only screen and (max-width: 875px)", 1000, false, false},
        {"(min-width: 50em)", 800, false, true},
        {"(min-width: 51em)", 800, false, false},
        {"not print", 800, false, true},
        {"not screen", 800, false, false},
        {"screen and (prefers-color-scheme: light)", 800, false, true},
        {"(prefers-color-scheme: dark)", 800, false, false},
        {"tv", 800, false, false},
        {"screen and (unknown-feature: 3)", 800, false, false},
        {"(max-width: 875px", 800, false, false},
    };
    for (const TCase& c : cases) {
        // A fresh context for each case, so only Width and Print differ from the defaults.
        TMediaContext m;
        m.Width = c.Width;
        m.Print = c.Print;
        EXPECT_EQ(MediaMatches(c.Query, m), c.Holds) << c.Query << " at " << c.Width;
    }
}

// A view that changes size reads its page again only when some query the page asked would
// answer otherwise; asking about print or screen is remembered for printing.
TEST(Selectors, MediaAnswersChangeOnlyAcrossALimit) {
    // Each case first asks one query at the default 800 by 600. It then reports whether moving to
    // the new size would flip that answer. With max-width 875, 875 still holds and 876 does not.
    // With max-height 400, 600 and 401 both fail and only 300 flips it. Moving to 800 by 900 turns
    // landscape into portrait. A bare "screen" has no size test, so no size can change it.
    struct TCase {
        const char* Query;
        int NewWidth;
        int NewHeight;
        bool Changes;
    };
    const TCase cases[] = {
        {"(max-width: 875px)", 870, 600, false},
        {"(max-width: 875px)", 875, 600, false},
        {"(max-width: 875px)", 876, 600, true},
        {"screen and (min-width: 50em)", 799, 600, true},
        {"screen and (min-width: 50em)", 1200, 600, false},
        {"(max-height: 400px)", 800, 401, false},
        {"(max-height: 400px)", 800, 300, true},
        {"(orientation: landscape)", 800, 900, true},
        {"screen", 100, 100, false},
    };
    for (const TCase& c : cases) {
        TMediaContext m; // 800 by 600 on screen
        // Called for its side effect of recording the size test in m; the answer itself is not
        // needed here.
        MediaMatches(c.Query, m);
        EXPECT_EQ(MediaAnswersChange(m, c.NewWidth, c.NewHeight), c.Changes)
            << c.Query << " at " << c.NewWidth << "x" << c.NewHeight;
    }
    TMediaContext m;
    EXPECT_FALSE(m.AskedOutput);
    // A pure size question leaves AskedOutput unset; only a question naming an output kind, here
    // "not print", sets it.
    MediaMatches("(min-width: 10px)", m);
    EXPECT_FALSE(m.AskedOutput);
    MediaMatches("not print", m);
    EXPECT_TRUE(m.AskedOutput);
    // The same question twice is kept once; a flood of different ones is bounded.
    for (int i = 0; i < 2000; ++i) {
        // Only 300 distinct widths are asked, and the earlier 10px question repeats one of them.
        // So the list reaching exactly MaxSizeTests shows that duplicates are not stored and that
        // the bound is at most 300.
        MediaMatches("(min-width: " + std::to_string(i % 300) + "px)", m);
    }
    EXPECT_EQ(m.SizeTests.size(), TMediaContext::MaxSizeTests);
}

// Pages parsed as the viewer parses them; the colour of a word's run shows which rule won.
class CascadeOrderTest : public ::testing::Test {
protected:
    // metrics is declared before scoped, so it is built first and scoped can install it. The
    // request hook serves sheets from the files map. It records every name asked for, found or
    // not, so tests can check the fetch order and count repeated fetches.
    CascadeOrderTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        events.OnStreamRequest = [this](const std::string& name, std::string& text) {
            requested.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) {
                // Returning false tells the parser the sheet could not be loaded.
                return false;
            }
            text = it->second;
            return true;
        };
    }

    // Clears the document, the default styles and the request log, so each page starts without
    // rules or custom properties left over from the last one.
    void Parse(const std::string& html) {
        doc.Clear();
        doc.Styles.Initialize(TDefaultStyleSettings{});
        requested.clear();
        ParseHtml(html, doc, events);
    }

    // The colour of the run that holds `word`, as 0xRRGGBB; -1 when the word is missing.
    long ColorOf(const std::u16string& word) {
        // Top-level sections are searched in order and the first section holding the word decides.
        // So a word that appears twice takes the colour of its earlier occurrence.
        for (std::size_t i = 0; i < doc.Count(); ++i) {
            if (long c = ColorIn(doc[i], word); c >= 0) {
                return c;
            }
        }
        return -1;
    }

    // Recurses through table cells (skipping cells with no Cell list) and through a block's
    // MyCell. Only plain TSection objects hold text, and any other section kind yields -1.
    long ColorIn(TSectionBase* section, const std::u16string& word) {
        if (auto* t = dynamic_cast<ThtmlTable*>(section)) {
            for (const auto& row : t->Rows) {
                for (const auto& cell : row->Cells) {
                    for (std::size_t i = 0; cell->Cell && i < cell->Cell->Count(); ++i) {
                        if (long c = ColorIn((*cell->Cell)[i], word); c >= 0) {
                            return c;
                        }
                    }
                }
            }
            return -1;
        }
        if (auto* b = dynamic_cast<TBlock*>(section)) {
            for (std::size_t i = 0; i < b->MyCell->Count(); ++i) {
                if (long c = ColorIn((*b->MyCell)[i], word); c >= 0) {
                    return c;
                }
            }
            return -1;
        }
        auto* s = dynamic_cast<TSection*>(section);
        if (s == nullptr) {
            return -1;
        }
        // A substring search that finds only the first occurrence within this section's text.
        const std::size_t at = s->Buff.find(word);
        if (at == std::u16string::npos) {
            return -1;
        }
        const TFontObj* found = nullptr;
        // Keeps the last run whose start is at or before the match. When Fonts is in ascending Pos
        // order, that is the run covering the word.
        for (const auto& run : s->Fonts) {
            if (run->Pos <= static_cast<int>(at)) {
                found = run.get();
            }
        }
        if (found == nullptr) {
            return -1;
        }
        // TColor keeps red in its low byte, so the bytes are swapped to 0xRRGGBB. A stored
        // 0x010000 (blue byte 1) is returned as 0x000001, which equals the sheet's #000001.
        const TColor c = found->FontDesc.Color & 0xFFFFFF; // blue, green, red from the top
        return static_cast<long>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    THtmlParseEvents events;
    // The sheet texts served to the request hook, keyed by the name exactly as requested.
    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
};

// Each case uses its own small colour, so the returned number names the rule that won. 0 means no
// sheet rule applied to ordinary text, and 0x0000FF is the link colour a rule-less anchor keeps.
TEST_F(CascadeOrderTest, CombinatorsAttributesAndPseudoClasses) {
    struct TCase {
        const char* Sheet;
        const char* Body;
        const char16_t* Word;
        long Color;
    };
    const TCase cases[] = {
        {"div > p { color: #000001 }",
         "<div><p>child</p><blockquote><p>deep</p></blockquote></div>", u"child", 1},
        {"div > p { color: #000001 }", "<div><blockquote><p>deep</p></blockquote></div>", u"deep",
         0},
        {"h1 + p { color: #000002 }", "<h1>t</h1><p>next</p><p>later</p>", u"next", 2},
        {"h1 + p { color: #000002 }", "<h1>t</h1><p>next</p><p>later</p>", u"later", 0},
        {"h1 ~ p { color: #000003 }", "<h1>t</h1><p>next</p><div>x</div><p>later</p>", u"later", 3},
        {"h1 ~ p { color: #000003 }", "<p>before</p><h1>t</h1>", u"before", 0},
        {"* { color: #000004 }", "<p>any</p>", u"any", 4},
        {"div * { color: #000004 }", "<div><p>inner</p></div><p>outer</p>", u"outer", 0},
        {"li:first-child { color: #000005 }", "<ul><li>one<li>two</ul>", u"one", 5},
        {"li:first-child { color: #000005 }", "<ul><li>one<li>two</ul>", u"two", 0},
        {"li:nth-child(odd) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"c", 5},
        {"li:nth-child(odd) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"b", 0},
        {"li:nth-child(-n+2) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"b", 5},
        {"li:nth-child(-n+2) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"c", 0},
        {"li:nth-child(3) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"c", 5},
        {"li:nth-child(3n-1) { color: #000005 }", "<ul><li>a<li>b<li>c</ul>", u"b", 5},
        // The last child is read ahead: end tags written or implied, text and comments
        // between siblings, nested lists and raw text that looks like tags.
        {"li:last-child { color: #00000a }", "<ul><li>a<li>b<li>end</ul>", u"end", 10},
        {"li:last-child { color: #00000a }", "<ul><li>a<li>b<li>end</ul>", u"b", 0},
        {"li:last-child { color: #00000a }", "<ul><li>a</li> <!-- <li> --> <li>end</li> x</ul>",
         u"end", 10},
        {"li:last-child { color: #00000a }", "<ul><li>out<ul><li>in</ul><li>after</ul>", u"in", 10},
        {"li:last-child { color: #00000a }", "<ul><li>out<ul><li>in</ul><li>after</ul>", u"out", 0},
        {"p:last-child { color: #00000a }", "<div><p>one<p>two</div><p>three", u"two", 10},
        {"p:last-child { color: #00000a }", "<div><p>one<p>two</div><p>three", u"one", 0},
        {"p:last-child { color: #00000a }", "<div><p>one<table><tr><td>x</table></div>", u"one", 0},
        {"p:last-child { color: #00000a }", "<div><p>one<style>p{}</style><!-- <b> --></div>",
         u"one", 10},
        {"td:last-child { color: #00000a }", "<table><tr><td>x<td>y<tr><td>z</table>", u"y", 10},
        {"td:last-child { color: #00000a }", "<table><tr><td>x<td>y<tr><td>z</table>", u"x", 0},
        {"li:only-child { color: #00000b }", "<ul><li>solo</ul><ul><li>p<li>q</ul>", u"solo", 11},
        {"li:only-child { color: #00000b }", "<ul><li>solo</ul><ul><li>p<li>q</ul>", u"q", 0},
        {"p:not(.x) { color: #000006 }", "<p class=x>cls</p><p>plain</p>", u"plain", 6},
        {"p:not(.x) { color: #000006 }", "<p class=x>cls</p><p>plain</p>", u"cls", 0},
        {"[title] { color: #000007 }", "<p title=''>has</p>", u"has", 7},
        {"[lang=en] { color: #000007 }", "<p lang=en-us>x</p><p lang=en>exact</p>", u"exact", 7},
        {"[class~=b] { color: #000007 }", "<p class='a b c'>word</p>", u"word", 7},
        {"[lang|=en] { color: #000007 }", "<p lang=en-US>dash</p>", u"dash", 7},
        {"[lang|=en] { color: #000007 }", "<p lang=eng>dash</p>", u"dash", 0},
        {"a[href^='http'] { color: #000007 }", "<a href='https://x'>starts</a>", u"starts", 7},
        {"a[href$='.pdf'] { color: #000007 }", "<a href='a.pdf'>ends</a>", u"ends", 7},
        {"a[href*=doc] { color: #000007 }", "<a href='x/doc/y'>has</a>", u"has", 7},
        {"a[href*=doc] { color: #000007 }", "<a href='x'>not</a>", u"not", 0x0000FF},
        // An unsupported selector drops only itself from its group, and its rule alone.
        {"p::before, p { color: #000008 } p:first-of-type { color: #000009 }", "<p>kept</p>",
         u"kept", 8},
    };
    for (const TCase& c : cases) {
        // The sheet goes in a STYLE element ahead of the body, so its rules are known before any
        // matched element is parsed.
        Parse(std::string("<style>") + c.Sheet + "</style>" + c.Body);
        EXPECT_EQ(ColorOf(c.Word), c.Color) << c.Sheet << " | " << c.Body;
    }
}

// Elements alike in their own and their ancestors' names share what they match, so each
// case has an earlier element of the same kind that must not lend its rules to the later
// one: a rule looks at places or attributes, an ancestor further up differs, the rules
// changed in between, or bad nesting took an ancestor away.
TEST_F(CascadeOrderTest, AlikeElementsMatchAlikeOnlyWhereRulesCannotTellThemApart) {
    struct TCase {
        const char* Sheet;
        const char* Body;
        const char16_t* Word;
        long Color;
    };
    // In the STYLE case, "two" must read 6 and not copy the 5 that the earlier alike "one" got,
    // because the rules changed between the two paragraphs.
    const TCase cases[] = {
        {"div > :first-child { color: #000001 }", "<div><p>one</p><p>two</p></div>", u"one", 1},
        {"div > :first-child { color: #000001 }", "<div><p>one</p><p>two</p></div>", u"two", 0},
        {"p[title=x] { color: #000002 }", "<p title=x>one</p><p title=y>two</p>", u"two", 0},
        {"li:first-child a { color: #000003 }", "<ul><li><a>one</a><li><a>two</a></ul>", u"one", 3},
        {"li:first-child a { color: #000003 }", "<ul><li><a>one</a><li><a>two</a></ul>", u"two", 0},
        {"div.x span { color: #000004 }",
         "<div class=x><p><span>in</span></p></div><div><p><span>out</span></p></div>", u"out", 0},
        {"p { color: #000005 }", "<p>one</p><style>p { color: #000006 }</style><p>two</p>", u"two",
         6},
        {"b span { color: #000007 }",
         "<p><b><i><span>one</span></i></b></p><p><b><i>x</b><span>two</span></i></p>", u"one", 7},
        {"b span { color: #000007 }",
         "<p><b><i><span>one</span></i></b></p><p><b><i>x</b><span>two</span></i></p>", u"two", 0},
    };
    for (const TCase& c : cases) {
        Parse(std::string("<style>") + c.Sheet + "</style>" + c.Body);
        EXPECT_EQ(ColorOf(c.Word), c.Color) << c.Sheet << " | " << c.Body;
    }
}

// The cases put the more specific rule first as well as last, so winning by order alone would fail
// them.
TEST_F(CascadeOrderTest, SpecificityOrderAndImportance) {
    struct TCase {
        const char* Sheet;
        const char* Body;
        long Color;
    };
    // For example, ".x" counts 0x000100 and beats the later "div p" at 0x000002. "div > p" and
    // "div p" are equal at 0x000002, so whichever comes later wins. "! important" with a space is
    // still accepted. An inline !important beats the sheet's !important. Marking margin important
    // leaves color a normal declaration that still applies.
    const TCase cases[] = {
        // More specific wins whatever the order; equal specificity: the later rule.
        {".x { color: #000001 } div p { color: #000002 }", "<div><p class=x>w</p></div>", 1},
        {"div > p.x { color: #000001 } .x { color: #000002 }", "<div><p class=x>w</p></div>", 1},
        {"#i { color: #000001 } div > p { color: #000002 }", "<div><p id=i>w</p></div>", 1},
        {"div > p { color: #000001 } div p { color: #000002 }", "<div><p>w</p></div>", 2},
        {"div p { color: #000002 } div > p { color: #000001 }", "<div><p>w</p></div>", 1},
        {"p.a { color: #000001 } p.b { color: #000002 }", "<p class='b a'>w</p>", 2},
        {"p { color: #000001 } .a { color: #000002 }", "<p class='a b'>w</p>", 2},
        // "!important": above every normal rule and the inline style, by specificity again.
        {"p { color: #000001 !important } #i { color: #000002 }", "<p id=i>w</p>", 1},
        {"p { color: #000001 ! important }", "<p style='color: #000002'>w</p>", 1},
        {"p { color: #000001 !important } p.x { color: #000003 !important }", "<p class=x>w</p>",
         3},
        {"p { color: #000001 !important }", "<p style='color: #000002 !important'>w</p>", 2},
        {"p { margin: 0 !important; color: #000004 }", "<p>w</p>", 4},
    };
    for (const TCase& c : cases) {
        Parse(std::string("<style>") + c.Sheet + "</style>" + c.Body);
        EXPECT_EQ(ColorOf(u"w"), c.Color) << c.Sheet << " | " << c.Body;
    }
}

TEST_F(CascadeOrderTest, CustomPropertiesStandInForTheirUses) {
    struct TCase {
        const char* Sheet;
        long Color;
    };
    // The expected results show that a name defined as --Main is found by var(--main), and a
    // repeated definition takes the later value. A forward reference (--a using --b before --b is
    // set) resolves when used, spaces inside var() are allowed, and fallbacks may nest.
    const TCase cases[] = {
        {":root { --Main: #000001 } p { color: var(--main) }", 1},
        {":root { --a: #000001; --a: #000002 } p { color: var(--a) }", 2},
        {":root { --a: var(--b); --b: #000003 } p { color: var( --a ) }", 3},
        {"p { color: var(--missing, #000004) }", 4},
        {"p { color: var(--missing, var(--none, #000005)) }", 5},
        // Unknown with no fallback: the declaration is not given, earlier ones stand.
        {"p { color: #000006 } p { color: var(--missing) }", 6},
        // A property that names itself ends, as not given.
        {":root { --x: var(--x) } p { color: #000007; color: var(--x) }", 7},
        {":root { --c: #000008 } p { border: 1px solid var(--c); color: var(--c) }", 8},
    };
    for (const TCase& c : cases) {
        Parse(std::string("<style>") + c.Sheet + "</style><p>w</p>");
        EXPECT_EQ(ColorOf(u"w"), c.Color) << c.Sheet;
    }
    // Set in one sheet, used in the next; a new page forgets them.
    Parse("<style>:root { --c: #000009 }</style><style>p { color: var(--c) }</style><p>w</p>");
    EXPECT_EQ(ColorOf(u"w"), 9);
    Parse("<style>p { color: var(--c) }</style><p>w</p>");
    EXPECT_EQ(ColorOf(u"w"), 0);
}

TEST_F(CascadeOrderTest, MediaBlocksAndMediaAttributes) {
    struct TCase {
        const char* Page;
        int Width;
        long Color;
    };
    const TCase cases[] = {
        {"<style>@media print { p { color: #000001 } }</style><p>w</p>", 800, 0},
        {"<style>@media screen and (max-width: 875px) { p { color: #000001 } }</style><p>w</p>",
         800, 1},
        {"<style>@media screen and (max-width: 875px) { p { color: #000001 } }</style><p>w</p>",
         1200, 0},
        {"<style media=print>p { color: #000001 }</style><p>w</p>", 800, 0},
        {"<style media='screen'>p { color: #000001 }</style><p>w</p>", 800, 1},
        {"<link rel=stylesheet href=a.css media=print><p>w</p>", 800, 0},
        {"<link rel=stylesheet href=a.css media='(min-width: 600px)'><p>w</p>", 800, 1},
    };
    // The sheet fetched by the two LINK cases; it colours paragraphs 1 when applied.
    files["a.css"] = "p { color: #000001 }";
    for (const TCase& c : cases) {
        // Set before Parse, and it has to survive Clear and Initialize: the 1200-pixel case gives
        // 0 only because the width is still 1200 when the query is asked. The last case leaves it
        // at 800 for the check below.
        doc.Styles.Media.Width = c.Width;
        Parse(c.Page);
        EXPECT_EQ(ColorOf(u"w"), c.Color) << c.Page << " at " << c.Width;
    }
    // A sheet for print is not even fetched on screen.
    Parse("<link rel=stylesheet href=a.css media=print>");
    // The log is empty because the print-only LINK was skipped before any request was made.
    EXPECT_TRUE(requested.empty());
}

TEST_F(CascadeOrderTest, LinkedAndImportedSheetsLoad) {
    // Sphinx links its theme with a version query and imports the base sheets from it.
    files["_static/theme.css"] = "@import url(\"base.css\");\n@import 'print.css' print;\n"
                                 "/* a <comment> with a tag in it */\np { color: #000002 }\n";
    files["_static/base.css"] = "@import url(sub/deep.css);\np { color: #000001 }\nem { color: "
                                "#000001 }";
    files["_static/sub/deep.css"] = "b { color: #000003 }";
    files["_static/print.css"] = "p { color: #000009 }";
    // The query string after "?" is dropped before the request, so the hook is asked for
    // "_static/theme.css".
    Parse("<link rel=stylesheet href='_static/theme.css?2022.1'><p>w <em>e</em> <b>b</b></p>");
    // print.css never appears because its import is print-only. deep.css is asked for as
    // "_static/sub/deep.css", resolved against base.css and not against the page.
    EXPECT_EQ(requested, (std::vector<std::string>{"_static/theme.css", "_static/base.css",
                                                   "_static/sub/deep.css"}));
    // base.css sets paragraphs to 1 first; the theme's own rule for 2 comes later with equal
    // specificity and wins.
    EXPECT_EQ(ColorOf(u"w"), 2); // the importing sheet's own rule comes after the import
    EXPECT_EQ(ColorOf(u"e"), 1); // the rule after the comment with '<' is kept
    EXPECT_EQ(ColorOf(u"b"), 3); // relative to the importing sheet

    // An import after a rule is ignored, as browsers do; a loop ends at the depth bound.
    files["late.css"] = "p { color: #000004 } @import 'x.css';";
    files["x.css"] = "p { color: #000005 }";
    files["loop.css"] = "@import 'loop.css'; em { color: #000006 }";
    // late.css puts its @import after a rule, and loop.css imports itself with nothing else to
    // stop it.
    Parse("<link rel=stylesheet href=late.css><link rel=stylesheet href=loop.css><p>w <em>e</em>");
    EXPECT_EQ(ColorOf(u"w"), 4);
    EXPECT_EQ(ColorOf(u"e"), 6);
    // The self-import is fetched once per level, so the count equals the depth bound; its em rule
    // still applies, giving 6 above.
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "loop.css"), MaxImportDepth);

    // A STYLE element imports relative to the page.
    Parse("<style>@import \"_static/sub/deep.css\";</style><b>b</b>");
    EXPECT_EQ(ColorOf(u"b"), 3);
}

} // namespace
} // namespace qv
