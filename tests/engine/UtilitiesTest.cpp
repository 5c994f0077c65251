/*
 * Checks the parser's helper types one at a time: attribute lists, text tokens that map characters
 * back to source byte positions, an image cache that ages idle entries, selection-text counters
 * and buffers, image maps, URL helpers, the indent manager, an ID name list and link targets. Each
 * test builds its own objects, and MakeAttributes is shared by the attribute and map tests.
 */
#include "engine/parse/HTMLUn2.h"
#include "engine/parse/Properties.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace qv {
namespace {

// Attributes keep the order given, each with its symbol from LookupAttribute, so unlisted names
// such as DATA-X still go in.
TAttributeList MakeAttributes(std::initializer_list<std::pair<const char*, const char*>> attrs) {
    TAttributeList list;
    for (const auto& [name, value] : attrs) {
        list.Add(std::make_unique<TAttribute>(LookupAttribute(name), name, value, 0, 1252));
    }
    return list;
}

TEST(AttributeList, ClassIsCanonicalAndIDLowerCased) {
    // GetClass splits on whitespace, lower-cases, sorts and joins with dots, so "  Note   Big "
    // becomes "big.note", and no CLASS gives "". ID is only lower-cased, and TITLE keeps its case.
    EXPECT_EQ(MakeAttributes({{"CLASS", "  Note   Big "}}).GetClass(), "big.note");
    EXPECT_EQ(MakeAttributes({{"CLASS", "x"}}).GetClass(), "x");
    EXPECT_EQ(MakeAttributes({{"HREF", "a.htm"}}).GetClass(), "");
    auto list = MakeAttributes({{"ID", "Intro"}, {"TITLE", "Tip"}, {"DATA-X", "1"}});
    EXPECT_EQ(list.GetID(), "intro");
    EXPECT_EQ(list.GetTitle(), "Tip");
    EXPECT_EQ(list.CreateStringList(),
              (std::vector<std::string>{"ID=Intro", "TITLE=Tip", "DATA-X=1"}));
    list.Clear();
    EXPECT_EQ(list.GetID(), "");
}

TEST(AttributeList, EachStyleRequestGivesAFreshRecord) {
    // The list keeps its latest style record alive. The weak pointer outlives the first call's
    // temporary and expires only when the second call builds a new record. Property names match
    // regardless of case.
    auto list = MakeAttributes({{"STYLE", "color: red; Margin-Left: 3px"}});
    std::weak_ptr<TProperties> first = list.GetStyle();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->operator[](TPropIndex::MarginLeft).Text(), "3px");
    std::shared_ptr<TProperties> second = list.GetStyle();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ((*second)[TPropIndex::Color].AsInt(), RgbColor(255, 0, 0));
    EXPECT_EQ(MakeAttributes({}).GetStyle(), nullptr);
}

TEST(TextBuffers, PositionsFollowCharactersNotBytes) {
    TCharCollection bytes;
    // The bytes carry positions 10 to 17. Under code page 65001 each UTF-16 unit takes the
    // position of its character's first byte. The emoji's two surrogate halves therefore both get
    // 13, giving five units for eight bytes.
    const std::string utf8 = "a\xC3\xA9\xF0\x9F\x98\x80z"; // a, e-acute, an emoji, z
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        bytes.Add(utf8[i], static_cast<std::int32_t>(10 + i));
    }
    TokenObj token;
    token.AddCollection(bytes, 65001);
    EXPECT_EQ(token.Text(), u"a\u00E9\U0001F600z");
    EXPECT_EQ(token.AllPositions(), (std::vector<std::int32_t>{10, 11, 13, 13, 17}));

    TCharCollection latin;
    latin.Add('\xE9', 5);
    token.Clear();
    token.AddCollection(latin, 1252);
    EXPECT_EQ(token.Text(), u"\u00E9");
    EXPECT_EQ(token.Position(0), 5);
}

TEST(ImageCache, AgingSparesImagesInUse) {
    TStringBitmapList cache;
    // With a limit of 1, an unused entry goes on the bump that takes its idle count to 2. An entry
    // still in use stays through any number of bumps and goes on the first bump after its usage
    // reaches zero.
    cache.SetCacheCount(1);
    cache.AddObject("a.gif", std::make_unique<TBitmapItem>());
    cache.AddObject("b.gif", std::make_unique<TBitmapItem>());
    cache.DecUsage("B.GIF"); // names compare without case
    cache.BumpAndCheck();
    EXPECT_EQ(cache.Count(), 2U); // idle 1 is not above the limit
    cache.BumpAndCheck();
    ASSERT_EQ(cache.Count(), 1U); // b is idle and unused
    EXPECT_EQ(cache.Name(0), "a.gif");
    for (int i = 0; i < 10; ++i) {
        cache.BumpAndCheck();
    }
    EXPECT_EQ(cache.Count(), 1U); // a is still in use
    cache.DecUsage("a.gif");
    cache.BumpAndCheck();
    EXPECT_EQ(cache.Count(), 0U);
}

TEST(ImageCache, AddingAKnownNameKeepsTheEntryInUse) {
    TStringBitmapList cache;
    // The name matches without case, so the cached item comes back with its usage raised to 2.
    // GetImage then resets AccessCount and adds another use.
    TBitmapItem* first = cache.AddObject("x.png", std::make_unique<TBitmapItem>());
    TBitmapItem* again = cache.AddObject("X.PNG", std::make_unique<TBitmapItem>());
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->UsageCount, 2);
    const int i = cache.IndexOf("x.png");
    ASSERT_EQ(i, 0);
    first->AccessCount = 3;
    cache.GetImage(0);
    EXPECT_EQ(first->AccessCount, 0);
    EXPECT_EQ(first->UsageCount, 3);
}

TEST(ImageCache, KindFromFirstBytes) {
    // Six bytes are too few, even when they match the GIF signature.
    EXPECT_EQ(KindOfImage("GIF89a....."), TImageType::Gif89);
    EXPECT_EQ(KindOfImage("GIF87a....."), TImageType::Gif);
    EXPECT_EQ(KindOfImage("BM........."), TImageType::Bmp);
    EXPECT_EQ(KindOfImage("\x89PNG\r\n\x1a\n.."), TImageType::Png);
    EXPECT_EQ(KindOfImage(std::string("\xFF\xD8\xFF\xE0......", 10)), TImageType::Jpg);
    EXPECT_EQ(KindOfImage("GIF89a"), TImageType::NoImage); // too short
    EXPECT_EQ(KindOfImage("<html>...."), TImageType::NoImage);
}

TEST(SelText, CountAndCopySkipPlaceholders) {
    // The counter drops 0x02 and 0x04 but counts 0x08, while ClipBuffer drops all three. AddTextCR
    // adds CR LF after its text.
    const std::u16string text = u"ab\u0002c\u0004d\u0008e";
    SelTextCount count;
    count.AddText(text);
    count.AddTextCR(u"x");
    EXPECT_EQ(count.Terminate(), 9); // a b c d BS e, x CR LF

    std::array<char16_t, 5> buf{};
    // Five units hold four characters and the terminator, and Terminate reports 5 though ten were
    // offered.
    SelTextBuf copy(buf.data(), buf.size());
    copy.AddText(u"0123456789");
    EXPECT_EQ(copy.Terminate(), 5);
    EXPECT_EQ(std::u16string(buf.data()), u"0123");

    std::u16string clipped;
    ClipBuffer clip(16, [&](std::u16string_view t) { clipped = t; });
    clip.AddText(text);
    clip.Terminate();
    EXPECT_EQ(clipped, u"abcde");
}

TEST(MapItem, ShapesAndHits) {
    TMapItem map;
    // Areas are tested in the order added, so (15,10), inside both the circle and the rect, gives
    // the circle. The circle's edge counts: (10,15) lies exactly 5 away, while (10,16) falls
    // through to the rect. A poly with an odd count of numbers is dropped.
    map.AddArea(MakeAttributes({{"SHAPE", "circle"}, {"COORDS", "10,10,5"}, {"HREF", "c.htm"}}));
    map.AddArea(MakeAttributes({{"SHAPE", "poly"}, {"COORDS", "0,0,9,0,9"}, {"HREF", "p.htm"}}));
    map.AddArea(MakeAttributes({{"SHAPE", "rect"},
                                {"COORDS", "0, 0, 20, 20"},
                                {"HREF", "r.htm"},
                                {"TARGET", "main"},
                                {"TITLE", "Rect"}}));
    map.AddArea(MakeAttributes({{"COORDS", "30,0,40,10"}, {"HREF", "n.htm"}, {"NOHREF", ""}}));
    // For the triangle (50,0),(60,10),(50,10), the point (55,9) is inside, and (59,1) lies above
    // the edge y = x - 50.
    map.AddArea(
        MakeAttributes({{"SHAPE", "POLYGON"}, {"COORDS", "50 0 60 10 50 10"}, {"HREF", "t.htm"}}));
    EXPECT_EQ(map.AreaCount(), 4U); // the poly with 5 numbers is dropped

    struct Case {
        int X, Y;
        const char* Url; // nullptr: no link
    };
    const Case cases[] = {
        {10, 15, "c.htm"}, {10, 16, "r.htm"}, {15, 10, "c.htm"}, {20, 20, "r.htm"},
        {21, 20, nullptr}, {35, 5, nullptr},  {55, 9, "t.htm"},  {59, 1, nullptr},
    };
    for (const auto& c : cases) {
        const auto hit = map.GetURL(c.X, c.Y);
        if (c.Url == nullptr) {
            EXPECT_FALSE(hit.has_value()) << c.X << "," << c.Y;
        } else {
            ASSERT_TRUE(hit.has_value()) << c.X << "," << c.Y;
            EXPECT_EQ(hit->Target.Url, c.Url) << c.X << "," << c.Y;
        }
    }
    EXPECT_EQ(map.GetURL(20, 20)->Target.TargetName, "main");
    EXPECT_EQ(map.GetURL(20, 20)->Title, "Rect");
}

// Combine trims spaces, drops "." and lets ".." remove a segment but not climb above the host. A
// leading "/" keeps the host, and for file URLs it also keeps the first segment d. A leading "//"
// replaces the host.
TEST(UrlHelpers, Combine) {
    struct Case {
        const char* Base;
        const char* Rel;
        const char* Out;
    };
    const Case cases[] = {
        {"file:///d/a/b/", "../c", "file:///d/a/c"},
        {"file:///d/a/b.htm", "/x.htm", "file:///d/x.htm"},
        {"http://host/a/b/", "c/./d.htm", "http://host/a/b/c/d.htm"},
        {"http://host/a/", "../../../x", "http://host/x"},
        {"http://host/a/", "//other/y", "http://other/y"},
        {"http://host", "z.htm", "http://host/z.htm"},
        {" http://host/a/ ", " /q ", "http://host/q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Combine(c.Base, c.Rel), c.Out) << c.Base << " + " << c.Rel;
    }
}

TEST(UrlHelpers, BasesPathsAndParts) {
    EXPECT_EQ(GetBase("http://host/dir/page.htm?x=/y"), "http://host/dir/");
    EXPECT_EQ(GetBase("http://host"), "http://host/");
    EXPECT_TRUE(IsFullUrl("http://x/y"));
    EXPECT_TRUE(IsFullUrl("MAILTO:me@x"));
    EXPECT_FALSE(IsFullUrl("dir/page.htm?u=http://x"));
    EXPECT_EQ(HtmlToDos("file:///C|/dir/a%20b.htm"), "C:\\dir\\a b.htm");
    EXPECT_EQ(HtmlToDos("a%2x%20b.htm"), "a%2x%20b.htm"); // decoding stops at the bad pair
    EXPECT_EQ(HtmlToDos("plain.htm"), "plain.htm");
    // A rooted path is joined to the root, while a "//" path becomes a UNC path and ignores the
    // root.
    EXPECT_EQ(HtmlServerToDos("/docs/a.htm", "C:\\root"), "C:\\root\\docs\\a.htm");
    EXPECT_EQ(HtmlServerToDos("//server/a.htm", "C:\\root"), "\\\\server\\a.htm");

    // ParseUrl lower-cases the scheme and splits out user, password, host and port. With no "//"
    // after the scheme the rest is the path, and mailto puts the part after '@' in Host.
    const TUrlParts p = ParseUrl("FTP://joe:pw@host.org:21/pub/f.txt");
    EXPECT_EQ(p.Scheme, "ftp");
    EXPECT_EQ(p.User, "joe");
    EXPECT_EQ(p.Password, "pw");
    EXPECT_EQ(p.Host, "host.org");
    EXPECT_EQ(p.Port, "21");
    EXPECT_EQ(p.Path, "/pub/f.txt");
    EXPECT_EQ(ParseUrl("/a/b").Path, "/a/b");
    EXPECT_EQ(ParseUrl("http:page.htm").Path, "page.htm");
    EXPECT_EQ(ParseUrl("mailto:me@example.org").Host, "example.org");
}

TEST(IndentManager, SidesFollowFloatsAndOwners) {
    // Indents added while CurrentID points at a block count only while that block is current, and
    // the first left indent has no owner and counts regardless. At y=10 the left side is 110,
    // which is 10 plus 100. At y=60, past that indent's bottom of 50, only the owned 40 is left:
    // it gives 50, or the bare 10 when no owner is current.
    IndentManagerBasic m;
    m.Init(10, 500);
    const int doc = m.AddLeft(100, 0);
    m.L[static_cast<std::size_t>(doc)]->Bottom = 50;
    int owner = 0;
    m.CurrentID = &owner;
    m.AddLeft(40, 0); // owned by the current block, open-ended
    m.AddRight(300, 20);
    m.R[0]->Bottom = 80;
    m.CurrentID = nullptr;
    EXPECT_EQ(m.LeftSide(10), 110);
    EXPECT_EQ(m.LeftSide(60), 10);
    EXPECT_EQ(m.RightSide(10), 500);
    m.CurrentID = &owner;
    EXPECT_EQ(m.LeftSide(60), 50);
    EXPECT_EQ(m.RightSide(30), 310);
    EXPECT_EQ(m.NextWiderY(10), 50);
    EXPECT_EQ(m.NextWiderY(60), 60); // the right float has an owner
    EXPECT_EQ(m.GetClearY(), 50);
    EXPECT_EQ(m.ClearLeftY(), 51);
    EXPECT_EQ(m.ClearRightY(), 0);
}

TEST(IDNameList, NamesIgnoreCaseAndOwnOnlyPositions) {
    // The locator doubles a source position, so the object added at 21 reports y = 42.
    struct Locator : TSourcePositionLocator {
        int YForSourcePosition(std::int32_t p) const override { return p * 2; }
    } locator;
    struct Block : TIDObject {
        int YPosition() const override { return 77; }
    } block;
    TIDNameList ids(&locator);
    ids.AddChPosObject("TOP", 21);
    ASSERT_NE(ids.Find("top"), nullptr);
    EXPECT_EQ(ids.Find("Top")->YPosition(), 42);
    ids.AddObject("top", &block); // replaces, destroying the position object
    EXPECT_EQ(ids.Find("TOP"), &block);
    EXPECT_EQ(ids.Count(), 1U);
    EXPECT_EQ(ids.Find("missing"), nullptr);
}

TEST(UrlTarget, SetLastReachesEveryPieceOfTheLink) {
    TUrlTarget link;
    link.Start("a.htm", "", "HREF=a.htm", 5);
    std::vector<TUrlTarget> pieces(3);
    pieces[0].Start("other.htm", "", "", 1);
    pieces[1] = link;
    pieces[2] = link;
    // SetLast reaches each piece through the lambda and ends both the link and the pieces copied
    // from it at 40. The piece started separately keeps -1.
    link.SetLast(pieces, 40, [](TUrlTarget& t) { return &t; });
    EXPECT_EQ(link.LastPosition(), 40);
    EXPECT_EQ(pieces[1].LastPosition(), 40);
    EXPECT_EQ(pieces[2].LastPosition(), 40);
    EXPECT_EQ(pieces[0].LastPosition(), -1);
    link.Clear();
    EXPECT_EQ(link.StartPosition(), -1);
    EXPECT_EQ(link.LinkNumber, 0);
}

} // namespace
} // namespace qv
