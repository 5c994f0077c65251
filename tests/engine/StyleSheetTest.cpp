/*
 * Checks the style sheet reader: how selectors are keyed, how shorthands expand, how URLs are
 * resolved against a base, how inline declarations and !important are read, and how @media nesting
 * and STYLE attributes are handled. Sheets and pages from the stylesheet test data are parsed, and
 * DumpRules or DumpPage prints the resulting rule store as text, which the testdata helpers
 * compare with a stored expectation. Pages go through the HTML tokenizer, which hands each STYLE
 * element to the sheet parser on the same tokenizer. The remaining tests call the parser's free
 * functions on small inputs and check their exact output.
 */
#include "DataFiles.h"

#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

using P = TPropIndex;

// Treats the side border colours as one range, so this depends on BorderTopColor through
// BorderLeftColor being contiguous in TPropIndex; any property placed between them would also
// print as a colour.
bool IsColorProperty(TPropIndex p) {
    return p == P::Color || p == P::BackgroundColor || p == P::BorderColor ||
           (Idx(p) >= Idx(P::BorderTopColor) && Idx(p) <= Idx(P::BorderLeftColor));
}

std::string DumpValue(TPropIndex p, const TPropValue& v) {
    // 32 bytes holds the longest text written here: "#" plus eight hex digits, or a %g number.
    char buf[32];
    if (v.IsInt() && IsColorProperty(p)) {
        // Colours print all eight hex digits so that any flag bits above the RGB bytes, such as
        // PalRelative, show up in the dump.
        std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(v.AsColor()));
        return buf;
    }
    if (v.IsInt()) {
        return std::to_string(v.AsInt());
    }
    if (v.IsDouble()) {
        std::snprintf(buf, sizeof buf, "%g", v.AsDouble());
        return buf;
    }
    return "\"" + v.Text() + "\"";
}

// Every record of the store under its key, with the properties the sheet set.
std::string DumpRules(const TStyleList& styles) {
    // A default-constructed record is the baseline: only properties whose value differs from it
    // are printed, so the dump lists what the sheet set.
    const TProperties fresh;
    std::string out;
    for (const std::string& key : styles.Keys()) {
        // A key can hold several records, and each gets its own header, so the same key may appear
        // more than once.
        for (const auto& record : *styles.Find(key)) {
            out += "[" + key + "]\n";
            for (int i = 0; i < PropCount; ++i) {
                const auto p = static_cast<TPropIndex>(i);
                if ((*record)[p] != fresh[p]) {
                    out += "  " + std::string(PropertyName(p)) + ": " + DumpValue(p, (*record)[p]) +
                           "\n";
                }
            }
        }
    }
    if (styles.HasHoverRules()) {
        out += "has hover rules\n";
    }
    return out;
}

// A page: STYLE elements go to the sheet parser, everything else is listed briefly, so
// the dump shows where the page reader takes over again.
std::string DumpPage(std::string page) {
    TStyleList styles;
    THtmlTokenizer t;
    std::string rest;
    t.Prepare(std::move(page));
    t.ReadChar();
    // The loop stops after 10000 symbols, so a tokenizer that never reports EndOfInput makes the
    // comparison fail instead of hanging the test.
    for (int guard = 0; guard < 10000; ++guard) {
        t.ReadSymbol();
        if (t.Symbol() == TSymbol::EndOfInput) {
            break;
        }
        if (t.Symbol() == TSymbol::Style) {
            // The sheet parser reads the STYLE content from this same tokenizer, so the next
            // ReadSymbol returns whatever follows the element; "{sheet}" marks that point in the
            // page text.
            ParseStyleElement(styles, t);
            rest += "{sheet}";
        } else if (t.Symbol() == TSymbol::TextRun) {
            for (char16_t c : t.Token().Text()) {
                // Non-ASCII UTF-16 units become '?', which keeps the page text at one byte per
                // character.
                rest += c < 0x80 ? static_cast<char>(c) : '?';
            }
        } else {
            rest += "<" + std::string(IsTagEnd(t.Symbol()) ? "/" : "") +
                    std::string(SymbolName(t.Symbol())) + ">";
        }
    }
    return DumpRules(styles) + "page: " + rest + "\n";
}

// Base passed to the parser for the .css data files, so url() values in their expected dumps
// appear already resolved.
constexpr std::string_view kSheetBase = "http://example.com/styles/";

TEST(StyleSheet, DataFiles) {
    for (const auto& input : testdata::Inputs("stylesheet", ".css")) {
        SCOPED_TRACE(input.filename().string());
        TStyleList styles;
        ParseStyleSheetText(styles, testdata::ReadFile(input), kSheetBase);
        testdata::ExpectDump(input, DumpRules(styles));
    }
    // Pages use DumpPage instead, so their expectations also hold the page text around each sheet.
    for (const auto& input : testdata::Inputs("stylesheet", ".html")) {
        SCOPED_TRACE(input.filename().string());
        testdata::ExpectDump(input, DumpPage(testdata::ReadFile(input)));
    }
}

TEST(StyleSheet, SelectorKeys) {
    // Keys are trimmed and lower-cased, classes are sorted and placed before the ID, and a
    // pseudo-class goes last. A contextual selector becomes its last compound, a space, the
    // ancestor count, a sequence number and then the ancestors, nearest first, each followed by a
    // space. For example, "ul  li a" gives "a ", then "2", then "10", then "li ul ".
    const std::pair<const char*, const char*> cases[] = {
        {"H1", "h1"},
        {" P.Note ", "p.note"},
        {"p.b.a", "p.a.b"},
        {"a:hover#top", "a#top:hover"},
        {"#x.y", ".y#x"},
        {"a.x:hover", "a.x:hover"},
        {"div p", "p 110div "},
        {"ul  li a", "a 210li ul "},
        {"div.b.a p", "p 110div.a.b "},
        {"", ""},
    };
    // Each case uses a fresh store, so every contextual key gets the first sequence number, 10.
    for (const auto& [selector, key] : cases) {
        TStyleList styles;
        EXPECT_EQ(SelectorKey(selector, styles), key) << selector;
    }
    // Both calls share one store, so the sequence number moves from 10 to 11 and two identical
    // contextual selectors keep separate keys.
    TStyleList styles;
    EXPECT_EQ(SelectorKey("a b", styles), "b 110a ");
    EXPECT_EQ(SelectorKey("a b", styles), "b 111a "); // each rule its own number
}

// Records each pair the expander emits as "name=value", in emission order. The marker is added
// only when ExpandShorthand returns false, so a shorthand that is accepted but emits nothing gives
// an empty vector.
std::vector<std::string> Expand(std::string_view name, std::string_view value,
                                std::string_view base = {}) {
    std::vector<std::string> out;
    const bool expanded = ExpandShorthand(name, value, base, [&out](auto n, auto v) {
        out.push_back(std::string(n) + "=" + std::string(v));
    });
    if (!expanded) {
        out.push_back("(not a shorthand)");
    }
    return out;
}

TEST(StyleSheet, Shorthands) {
    using V = std::vector<std::string>;
    // One value sets all four sides; two give top/bottom and right/left; three copy the right
    // value to the left; a fifth value is dropped.
    EXPECT_EQ(Expand("margin", "1px"),
              (V{"margin-top=1px", "margin-right=1px", "margin-bottom=1px", "margin-left=1px"}));
    EXPECT_EQ(Expand("padding", "1px 2px"), (V{"padding-top=1px", "padding-right=2px",
                                               "padding-bottom=1px", "padding-left=2px"}));
    EXPECT_EQ(Expand("margin", "1px 2px 3px"),
              (V{"margin-top=1px", "margin-right=2px", "margin-bottom=3px", "margin-left=2px"}));
    EXPECT_EQ(Expand("border-width", "1 2 3 4 5"),
              (V{"border-top-width=1", "border-right-width=2", "border-bottom-width=3",
                 "border-left-width=4"}));
    EXPECT_EQ(Expand("border-color", "red"),
              (V{"border-top-color=red", "border-right-color=red", "border-bottom-color=red",
                 "border-left-color=red"}));
    // Each word is routed by its form, not its position: a colour goes to border-color, a length
    // to every side width, and a keyword to border-style.
    EXPECT_EQ(Expand("border", "rgb(1, 2, 3) 2px dashed"),
              (V{"border-color=rgb(1, 2, 3)", "border-top-width=2px", "border-right-width=2px",
                 "border-bottom-width=2px", "border-left-width=2px", "border-style=dashed"}));
    // A see-through colour is the colour, not a width (doxygen's 5 % black lines).
    EXPECT_EQ(Expand("border-left", "1px solid rgba(0,0,0,0.05)"),
              (V{"border-left-color=rgba(0,0,0,0.05)", "border-left-width=1px",
                 "border-left-style=solid"}));
    EXPECT_EQ(Expand("border-top", "thin solid #fff"),
              (V{"border-top-width=thin", "border-top-style=solid", "border-top-color=#fff"}));
    // "12pt/14pt" splits into size and line height, and the family list is everything after the
    // size, with the space after the comma removed.
    EXPECT_EQ(Expand("font", "italic bold 12pt/14pt \"times new roman\", serif"),
              (V{"font-style=italic", "font-weight=bold", "font-size=12pt", "line-height=14pt",
                 "font-family=\"times new roman\",serif"}));
    // A later word of a kind already seen is emitted again rather than rejected, so two sizes give
    // two font-size entries.
    EXPECT_EQ(Expand("font", "700 12 100 small-caps x-large"),
              (V{"font-size=12", "font-variant=small-caps", "font-size=x-large"}));
    EXPECT_EQ(
        Expand("background", "url(bg.gif) #fff no-repeat fixed top left"),
        (V{"background-image=url(bg.gif)", "background-color=#fff", "background-repeat=no-repeat",
           "background-attachment=fixed", "background-position=top left"}));
    // Of the three lengths, only the last two reach background-position.
    EXPECT_EQ(Expand("background", "rgb(0,0,0) none 10px 20px 30px scroll"),
              (V{"background-color=rgb(0,0,0)", "background-image=none",
                 "background-attachment=scroll", "background-position=20px 30px"}));
    // The base is prepended to relative url() values during expansion.
    EXPECT_EQ(Expand("background", "url(a.gif)", "img/"), (V{"background-image=url(img/a.gif)"}));
    EXPECT_EQ(Expand("list-style", "square inside url(b.gif)", "http://h/d/"),
              (V{"list-style-image=url(http://h/d/b.gif)", "list-style-type=inside"}));
    EXPECT_EQ(Expand("color", "red"), (V{"(not a shorthand)"}));
}

TEST(StyleSheet, FlexShorthandsReadAsBrowsersDo) {
    using V = std::vector<std::string>;
    struct Case {
        const char* Name;
        const char* Value;
        V Out;
    };
    // A lone unitless number sets grow, with shrink 1 and basis 0px; a lone length or percentage
    // sets basis, with grow and shrink 1. overflow-x maps onto overflow, while overflow-y is
    // accepted but emits nothing.
    const Case cases[] = {
        {"flex", "1", {"flex-grow=1", "flex-shrink=1", "flex-basis=0px"}},
        {"flex", "2 3", {"flex-grow=2", "flex-shrink=3", "flex-basis=0px"}},
        {"flex", "1 0 200px", {"flex-grow=1", "flex-shrink=0", "flex-basis=200px"}},
        {"flex", "30%", {"flex-grow=1", "flex-shrink=1", "flex-basis=30%"}},
        {"flex", "none", {"flex-grow=0", "flex-shrink=0", "flex-basis=auto"}},
        {"flex", "auto", {"flex-grow=1", "flex-shrink=1", "flex-basis=auto"}},
        {"flex-flow", "column wrap", {"flex-direction=column", "flex-wrap=wrap"}},
        {"gap", "1em", {"row-gap=1em", "column-gap=1em"}},
        {"gap", "4px 8px", {"row-gap=4px", "column-gap=8px"}},
        {"overflow-x", "auto", {"overflow=auto"}},
        {"overflow-y", "visible", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.Name, c.Value), c.Out) << c.Name << ": " << c.Value;
    }
}

TEST(StyleSheet, UrlsResolveAgainstTheSheetsBase) {
    // Relative paths join the base, and "../" climbs one level; absolute URLs are left alone. A
    // base ending in a backslash makes the joined result use backslashes, but drive-letter and UNC
    // paths are not joined. An unclosed "url(" is closed, and values without url() pass through
    // unchanged.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"url(a.gif)", "http://h/css/", "url(http://h/css/a.gif)"},
        {"url('../a.gif') no-repeat", "http://h/css/", "url(http://h/a.gif) no-repeat"},
        {"url(http://x/a.gif)", "http://h/css/", "url(http://x/a.gif)"},
        {"url(img/a.gif)", "css\\", "url(css\\img\\a.gif)"},
        {"url(c:/a.gif)", "css\\", "url(c:\\a.gif)"},
        {"url(\\\\server\\a.gif)", "css\\", "url(\\\\server\\a.gif)"},
        {"url(a.gif", "d\\", "url(d\\a.gif)"},
        {"none", "d\\", "none"},
    };
    for (const auto& [value, base, resolved] : cases) {
        EXPECT_EQ(ResolveUrls(value, base), resolved) << value;
    }
}

TEST(StyleSheet, InlineStyles) {
    TProperties p;
    // Names and values are lower-cased and quotes around a value are dropped. "=" works like ":",
    // empty declarations are skipped, and unknown names are ignored without stopping the rest.
    ParseInlineStyle("COLOR: Red; Margin: 1px 2px ;font-family='Arial';; x-unknown: 3;"
                     "background: URL(A.gif) ; padding-left = 4px",
                     p);
    EXPECT_EQ(p[P::Color].AsColor(), RGBColor(255, 0, 0));
    EXPECT_EQ(p[P::MarginTop].Text(), "1px");
    EXPECT_EQ(p[P::MarginLeft].Text(), "2px");
    EXPECT_EQ(p[P::FontFamily].Text(), "arial");
    EXPECT_EQ(p[P::BackgroundImage].Text(), "url(a.gif)"); // no base: kept as written
    EXPECT_EQ(p[P::PaddingLeft].Text(), "4px");

    TProperties important;
    // "!important" is recognised with or without a space after "!". A shorthand marks each
    // longhand it sets, which is why MarginLeft is checked.
    ParseInlineStyle("color: red !important; margin: 1px ! important; width: 2px", important);
    EXPECT_EQ(important[P::Color].AsColor(), RGBColor(255, 0, 0));
    EXPECT_EQ(important[P::MarginLeft].Text(), "1px");
    EXPECT_TRUE(important.ImportantInline.test(Idx(P::Color)));
    EXPECT_TRUE(important.ImportantInline.test(Idx(P::MarginLeft)));
    EXPECT_FALSE(important.ImportantInline.test(Idx(P::Width)));

    TProperties junk;
    // Malformed declarations and an empty string must leave every property as it is in a fresh
    // record.
    ParseInlineStyle(":;:: = ;;color", junk);
    ParseInlineStyle("", junk);
    const TProperties fresh;
    for (int i = 0; i < PropCount; ++i) {
        EXPECT_EQ(junk[static_cast<P>(i)], fresh[static_cast<P>(i)]);
    }
}

TEST(StyleSheet, ImportantDeclarationsGoToRulesOfTheirOwn) {
    TStyleList styles;
    // The important declaration is split off: the keyed record for "p" keeps only the width, while
    // SelectorRules holds the important colour as separate entries flagged Important.
    ParseStyleSheetText(styles, "p, div > p { color: red !important; width: 5px }", {});
    ASSERT_NE(styles.First("p"), nullptr);
    EXPECT_FALSE((*styles.First("p"))[P::Color].IsSet());
    EXPECT_EQ((*styles.First("p"))[P::Width].Text(), "5px");
    // "p" important, "div > p" important, then "div > p" normal.
    ASSERT_EQ(styles.SelectorRules().size(), 3u);
    EXPECT_TRUE(styles.SelectorRules()[0].Important);
    EXPECT_EQ((*styles.SelectorRules()[0].Rule)[P::Color].AsColor(), RGBColor(255, 0, 0));
    EXPECT_TRUE(styles.SelectorRules()[1].Important);
    EXPECT_EQ((*styles.SelectorRules()[2].Rule)[P::Width].Text(), "5px");
}

TEST(StyleSheet, DeepMediaNestingStaysBounded) {
    std::string sheet;
    // With 100000 nested @media blocks, the parser must neither recurse without limit nor add the
    // innermost rule.
    for (int i = 0; i < 100000; ++i) {
        sheet += "@media screen{";
    }
    sheet += "p{color:red}";
    TStyleList styles;
    ParseStyleSheetText(styles, sheet, {});
    EXPECT_EQ(styles.Count(), 0U); // past the nesting bound the blocks are skipped

    TStyleList shallow;
    // Two levels are within the bound, and parsing resumes after the closing braces, so h1 is
    // still read.
    ParseStyleSheetText(shallow, "@media screen{@media screen{p{color:red}}}h1{color:red}", {});
    EXPECT_NE(shallow.First("p"), nullptr);
    EXPECT_NE(shallow.First("h1"), nullptr);
}

TEST(StyleSheet, AttributeListReadsStyleThroughTheSheetParser) {
    TAttributeList list;
    // The attribute value is read as a declaration list, so the border shorthand expands into side
    // widths and the border style.
    list.Add(std::make_unique<TAttribute>(TSymbol::Style, "STYLE", "border: 2px solid blue", 0, 0));
    const auto record = list.GetStyle();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((*record)[P::BorderLeftWidth].Text(), "2px");
    EXPECT_EQ((*record)[P::BorderStyle].Text(), "solid");
}

} // namespace
} // namespace qv
