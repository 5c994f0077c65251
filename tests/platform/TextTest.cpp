/*
 * Tests two sets of functions. CompareTextLocale and FoldKey order and fold file names without
 * regard to case, and the code page functions convert between single-byte, multi-byte and UTF-8
 * text and UTF-16. The tests also cover what happens on unknown code pages and on characters cut
 * off at the end of the input.
 */
#include "platform/CodePage.h"
#include "platform/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(TextCompare, SortsNamesAsTheDesktopDoes) {
    // Each name sorts strictly before the next.
    const std::vector<std::string> ordered = {
        ".hidden", "_index.htm", "|CONFIG", "|TOC", "0.htm", "9.htm", "a.htm", "ab.htm",
        "a-c.htm", "coop.htm", "co-op.htm", "e.htm", "\xE9.htm" /* é in 1252 */, "f.htm",
        "Zeta.htm"};
    // Writing the bound as i + 1 < size avoids the unsigned wrap that size() - 1 would give on an
    // empty list.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(CompareTextLocale(ordered[i], ordered[i + 1]), 0)
            << ordered[i] << " vs " << ordered[i + 1];
        // Checking both directions makes sure the sign flips when the two names are swapped.
        EXPECT_GT(CompareTextLocale(ordered[i + 1], ordered[i]), 0);
    }
    // The list is sorted again from reversed order using only the comparator. Getting back the
    // original list shows that the comparator orders the whole set the same way the pairwise
    // checks do.
    std::vector<std::string> shuffled(ordered.rbegin(), ordered.rend());
    std::sort(shuffled.begin(), shuffled.end(),
              [](const auto& a, const auto& b) { return CompareTextLocale(a, b) < 0; });
    EXPECT_EQ(shuffled, ordered);
}

TEST(TextCompare, EqualExactlyWhenEqualIgnoringCase) {
    EXPECT_EQ(CompareTextLocale("Index.HTM", "index.htm"), 0);
    EXPECT_EQ(CompareTextLocale("\xC9t\xE9.htm", "\xE9T\xC9.HTM"), 0); // Été / été
    // A hyphen changes the order (coop before co-op), and it also keeps two names from being
    // equal.
    EXPECT_NE(CompareTextLocale("ab", "a-b"), 0);
    // Accents are not folded away: only case is.
    EXPECT_NE(CompareTextLocale("e", "\xE9"), 0);
    EXPECT_EQ(FoldKey("Index.HTM"), FoldKey("INDEX.htm"));
    EXPECT_EQ(FoldKey("\xC9t\xE9"), FoldKey("\xE9T\xC9"));
    EXPECT_NE(FoldKey("ab"), FoldKey("a-b"));
}

TEST(CodePage, ConvertsWindowsCodePages) {
    EXPECT_EQ(DecodeCodePage("\x96", 1252), u"\u2013");
    EXPECT_EQ(DecodeCodePage("\x80", 1252), u"\u20AC");
    EXPECT_EQ(DecodeCodePage("\xE0", 1251), u"\u0430");
    EXPECT_EQ(DecodeCodePage("\x82\xA0", 932), u"\u3042"); // Shift-JIS hiragana a
    EXPECT_EQ(DecodeCodePage("\xC3\xA9", CP_UTF8), u"\u00E9");
    EXPECT_EQ(DecodeCodePage("plain", 0), u"plain");
    EXPECT_EQ(EncodeCodePage(u"\u2013x", 1252), "\x96x");
    // A character with no byte in the target code page is written as "?".
    EXPECT_EQ(EncodeCodePage(u"\u3042", 1252), "?");
    EXPECT_EQ(Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
}

TEST(CodePage, UnknownCodePageFallsBackToTheSystemOne) {
    std::u16string out;
    // TryDecodeCodePage reports an unsupported page as failure. DecodeCodePage instead falls back
    // to the system page, which here gives the same character as 1252 did above.
    EXPECT_FALSE(TryDecodeCodePage("x", 99999, out));
    EXPECT_EQ(DecodeCodePage("\x96", 99999), u"\u2013");
    EXPECT_FALSE(IsCodePageSupported(99999));
    EXPECT_TRUE(IsCodePageSupported(936));
}

TEST(CodePage, MeasuresMultiByteCharacters) {
    // CharByteLength measures only the first character. A lead byte whose partner is missing still
    // counts as 1, so any loop built on it always moves forward.
    EXPECT_EQ(CharByteLength("\x82\xA0z", 932), 2u);
    EXPECT_EQ(CharByteLength("z\x82", 932), 1u);
    EXPECT_EQ(CharByteLength("\xE2\x82\xAC!", CP_UTF8), 3u);
    EXPECT_EQ(CharByteLength("\x96", 1252), 1u);
    EXPECT_EQ(CharByteLength("\x82", 932), 1u); // a lead byte cut off at the end
}

} // namespace
} // namespace qv
