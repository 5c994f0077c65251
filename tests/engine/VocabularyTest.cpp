/*
 * Checks the parser's fixed vocabularies: symbol sets, tag and attribute lookup, named and numeric
 * entity decoding for text and attribute values, and charset declarations mapped to a character
 * set and code page. Most tests run tables of cases, and the resolver test sets global state and
 * then resets it.
 */
#include "engine/parse/Charsets.h"
#include "engine/parse/Entities.h"
#include "engine/parse/Symbols.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Symbols, SetsTestMembershipAcrossTheWholeRange) {
    // The operators +, - and * act as union, difference and intersection.
    const TSymbolSet set{TSymbol::None, TSymbol::Html, TSymbol::LeftMargin};
    EXPECT_TRUE(set.Contains(TSymbol::None));
    EXPECT_TRUE(set.Contains(TSymbol::LeftMargin));
    EXPECT_FALSE(set.Contains(TSymbol::TopMargin));
    const TSymbolSet more = set + TSymbolSet{TSymbol::TopMargin};
    EXPECT_TRUE(more.Contains(TSymbol::TopMargin));
    EXPECT_EQ(more - TSymbolSet{TSymbol::TopMargin}, set);
    EXPECT_TRUE((set * TSymbolSet{TSymbol::Body}).Empty());
}

TEST(Symbols, TagLookup) {
    struct Case {
        const char* Name;
        bool End;
        TSymbol Expected;
        int Level;
    };
    // End lookup succeeds only for names with end tags, so LI, BR and DD give UnlistedTag. H1 to
    // H6 share one symbol, with the digit in the level output, and the level is set to 0 for
    // anything else. H7 and a bare H are unlisted. LookupTagName ignores case, unlike LookupTag.
    const Case cases[] = {
        {"OPTION", true, TSymbol::OptionEnd, 0}, // among the names that have end tags
        {"OBJECT", true, TSymbol::ObjectEnd, 0}, {"LI", true, TSymbol::UnlistedTag, 0},
        {"BR", true, TSymbol::UnlistedTag, 0},   {"DD", true, TSymbol::UnlistedTag, 0},
        {"LI", false, TSymbol::Li, 0},           {"h3", false, TSymbol::Heading, 3},
        {"H6", true, TSymbol::HeadingEnd, 6},    {"H7", false, TSymbol::UnlistedTag, 0},
        {"H", false, TSymbol::UnlistedTag, 0},   {"?xml", false, TSymbol::UnlistedTag, 0},
        {"panel", false, TSymbol::Panel, 0},     {"", true, TSymbol::UnlistedTag, 0},
    };
    for (const auto& c : cases) {
        int level = -1;
        EXPECT_EQ(LookupTagName(c.Name, c.End, &level), c.Expected) << c.Name;
        EXPECT_EQ(level, c.Level) << c.Name;
    }
    EXPECT_EQ(LookupTag("TABLE", false), TSymbol::Table);
    EXPECT_EQ(LookupTag("table", false), TSymbol::UnlistedTag); // the caller upper-cases
    // Img has no end symbol, and SymbolName of an end symbol gives the bare upper-case tag name.
    EXPECT_EQ(EndSymbolOf(TSymbol::Td), TSymbol::TdEnd);
    EXPECT_EQ(EndSymbolOf(TSymbol::Img), TSymbol::None);
    EXPECT_EQ(StartSymbolOf(TSymbol::ObjectEnd), TSymbol::Object);
    EXPECT_EQ(SymbolName(TSymbol::BlockquoteEnd), "BLOCKQUOTE");
}

TEST(Symbols, AttributeLookupSharesSymbolsWithTags) {
    // These names are both tags and attributes, and they get the same symbol from either lookup.
    for (const char* shared :
         {"TITLE", "LINK", "SELECTED", "WRAP", "STYLE", "SPAN", "LABEL", "READONLY"}) {
        EXPECT_EQ(LookupAttribute(shared), LookupTag(shared, false)) << shared;
        EXPECT_TRUE(IsAttribute(LookupAttribute(shared))) << shared;
    }
    EXPECT_EQ(LookupAttribute("HTTP-EQUIV"), TSymbol::HttpEquiv);
    EXPECT_EQ(LookupAttribute("VALUE"), TSymbol::Value);
    EXPECT_EQ(LookupAttribute("BORDERCOLORLIGHT"), TSymbol::BorderColorLight);
    EXPECT_EQ(LookupAttribute("DATA-X"), TSymbol::UnlistedAttribute);
    EXPECT_FALSE(IsAttribute(TSymbol::Table));
    EXPECT_EQ(SymbolName(TSymbol::HttpEquiv), "HTTP-EQUIV");
}

TEST(Entities, NamesAreCaseSensitive) {
    // Only exact-case names match, and apos gives U+2019, not the ASCII apostrophe.
    EXPECT_EQ(LookupEntity("Agrave"), 0xC0);
    EXPECT_EQ(LookupEntity("agrave"), 0xE0);
    EXPECT_EQ(LookupEntity("AGRAVE"), -1);
    EXPECT_EQ(LookupEntity("apos"), 0x2019);
    EXPECT_EQ(LookupEntity("nbsp"), 0xA0);
    EXPECT_EQ(LookupEntity("yuml"), 0xFF);
    EXPECT_EQ(LookupEntity("Yuml"), 0x178);
    EXPECT_EQ(LookupEntity("thetasym"), 977);
    EXPECT_EQ(LookupEntity("diams"), 9830);
    EXPECT_EQ(LookupEntity("euro"), 0x20AC);
    EXPECT_EQ(LookupEntity(""), -1);
}

TEST(Entities, DocumentTextDecoding) {
    struct Case {
        const char* In;
        int CodePage;
        std::u16string Out;
    };
    // Numeric references 128 to 159 are read as bytes of the page's code page, so &#128; under
    // 1251 gives U+0402. A missing ';' is accepted for numbers and for &copy, but unknown names
    // and a bare '&' stay literal. A tab becomes a space, newline and zero become '?', and an
    // overflowing number gives U+FFFD.
    const Case cases[] = {
        {"&Agrave;&agrave;", 1252, u"\u00C0\u00E0"},
        {"&AGRAVE;", 1252, u"&AGRAVE;"},
        {"it&apos;s", 1252, u"it\u2019s"},
        {"&#150;", 1252, u"\u2013"}, // the byte 150 of the page's code page
        {"&#150;", 1251, u"\u2013"},
        {"&#128;", 1251, u"\u0402"},
        {"&#8211;", 1251, u"\u2013"},
        {"&#x;&#;", 1252, u"&#x;&#;"},
        {"&#65 &#x41;&#X4a", 1252, u"A AJ"},
        {"&#9;|&#10;|&#0;", 1252, u" |?|?"},
        {"&copy 2024", 1252, u"\u00A9 2024"},
        {"&ampx; & &;", 1252, u"&ampx; & &;"},
        {"&#x1F600;", 1252, u"\U0001F600"},
        {"&#99999999999999999999;", 1252, u"\uFFFD"},
        {"caf\xE9 &lt;b&gt;", 1252, u"caf\u00E9 <b>"},
        {"trailing &", 1252, u"trailing &"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeHtmlText(c.In, c.CodePage), c.Out) << c.In;
    }
}

TEST(Entities, AttributeValueDecoding) {
    struct Case {
        const char* In;
        int CodePage;
        std::string Out;
    };
    // The result is in the page's code page. &#1046; becomes byte 0xC6 under 1251 but '?' under
    // 1252, where it cannot be written, and &euro; becomes byte 0x80 under 1252.
    const Case
        cases[] =
            {
                {"&copy", 1252, "\xA9"},
                {"&euro", 1252, "&euro"}, // above 255 and no ';': stays as written
                {"&euro;", 1252, "\x80"},
                {"&#150;", 1251, "\x96"}, // the single byte, whatever the code page
                {"&#9;&#1;", 1252, " ?"},
                {"a&amp;b=&#x4A;", 1252, "a&b=J"},
                {"&#1046;", 1251, "\xC6"},
                {"&#1046;", 1252, "?"},
            };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeAttributeValue(c.In, c.CodePage), c.Out) << c.In;
    }
}

TEST(Charsets, DeclarationsMapToSetAndCodePage) {
    struct Case {
        const char* Value;
        bool Found;
        int CharSet;
        int CodePage;
        bool FromEucJp;
    };
    // Declarations are matched against the table in order. koi8-r maps to 1251, and euc-jp maps to
    // Shift_JIS's set and page with the conversion flag set. Without a charset, Found is false and
    // CodePage is -1.
    const Case cases[] = {
        {"text/html; charset=iso-8859-15", true, 0, 1252, false}, // row "8859-1" comes first
        {"text/html; charset=ISO-8859-2", true, 238, 28592, false},
        {"text/html; charset=windows-1251", true, 204, 1251, false},
        {"text/html; charset=koi8-r", true, 204, 1251, false},
        {"text/html; charset=Shift_JIS", true, 128, 932, false},
        {"text/html; charset=euc-jp", true, 128, 932, true},
        {"text/html; charset=utf-8", true, 0, 65001, false},
        {"text/html; charset=big5", true, 136, 950, false},
        {"text/html", false, 0, -1, false},
    };
    for (const auto& c : cases) {
        const TCharSetChoice got = InterpretCharSetDeclaration(c.Value);
        EXPECT_EQ(got.Found, c.Found) << c.Value;
        EXPECT_EQ(got.CharSet, c.CharSet) << c.Value;
        EXPECT_EQ(got.CodePage, c.CodePage) << c.Value;
        EXPECT_EQ(got.ConvertFromEucJp, c.FromEucJp) << c.Value;
    }
    EXPECT_EQ(CodePageOfCharSet(1), 0);
    EXPECT_EQ(CodePageOfCharSet(77), 2);
    EXPECT_EQ(CodePageOfCharSet(99), -1);
}

TEST(Charsets, ResolverSeesEverySetButDefault) {
    // The resolver is global: it rewrites every set except DEFAULT_CHARSET. Resetting it to null
    // restores the identity mapping for later tests.
    SetCharSetResolver([](int) { return 0; });
    EXPECT_EQ(RealizeCharSet(204), 0);
    EXPECT_EQ(RealizeCharSet(DEFAULT_CHARSET), DEFAULT_CHARSET);
    SetCharSetResolver(nullptr);
    EXPECT_EQ(RealizeCharSet(204), 204);
}

} // namespace
} // namespace qv
