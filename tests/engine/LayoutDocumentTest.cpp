// A page as authors write them, built through the model: paragraphs, floats on both sides,
// nested lists beside them, a cleared block and preformatted text. The dump is the
// reviewed picture; the checks below pin the arithmetic that matters most.

#include "tests/engine/LayoutSupport.h"

namespace qv::testing {
namespace {

class LayoutDocument : public TLayoutTest {};

TEST_F(LayoutDocument, ARealisticNestedPage) {
    TBodyBlock* body = Body({{"margin", "8px"}});
    Text(In(body), u"A heading line", &Props("h1", {{"font-size", "24pt"}}));
    TBlock* intro = Box(In(body), Para());
    Text(In(intro), u"An opening paragraph long enough to wrap onto a second line.");

    TBlock* left = Box(In(body), Props("div", {{"float", "left"}, {"width", "80px"},
                                                {"height", "96px"}}));
    Text(In(left), u"left");
    TBlock* right = Box(In(body), Props("div", {{"float", "right"}, {"width", "64px"}}));
    Text(In(right), u"right\bside");
    TBlock* beside = Box(In(body), Para());
    Text(In(beside), u"Text between the floats runs in the narrowed space.");

    TBlock* ul = Box(In(body), Props("ul", {{"margin-left", "40px"}}));
    auto* item1 = Box<TBlockLI>(In(ul), Props("li"), TListKind::Unordered, 1, 1, 0, false);
    Text(In(item1), u"first item");
    TBlock* ol = Box(In(item1), Props("ol", {{"margin-left", "40px"}}));
    for (int n = 1; n <= 2; ++n) {
        auto* li = Box<TBlockLI>(In(ol), Props("li"), TListKind::Ordered, 2, n, '1', false);
        Text(In(li), u"nested");
    }
    auto* item2 = Box<TBlockLI>(In(ul), Props("li"), TListKind::Unordered, 1, 2, 0, false);
    Text(In(item2), u"second item");

    TBlock* cleared = Box(In(body), Props("div", {{"clear", "both"}}));
    Text(In(cleared), u"Below both floats.");
    TBlock* pre = Box(In(body), Props("pre"));
    Text(In(pre), u"  indented\bline two", &Props("pre", {{"font-family", "Courier New"}}),
         true);

    Layout(400);
    ExpectDump("realistic-page");

    // The body's margin places everything 8 pixels in; floats sit at its content edges.
    EXPECT_EQ(intro->MyRect.Left, 8);
    EXPECT_EQ(left->MyRect.Left, 8);
    EXPECT_EQ(right->MyRect.Right, 400 - 8);
    // Text beside the floats starts after the left one and stays clear of the right one.
    const auto* besideText = dynamic_cast<const TSection*>(In(beside)[0]);
    ASSERT_NE(besideText, nullptr);
    ASSERT_GE(besideText->Lines.Count(), 1u);
    EXPECT_EQ(besideText->Lines[0]->LineIndent, 80);
    EXPECT_LE(8 + besideText->Lines[0]->LineIndent + besideText->Lines[0]->DrawWidth,
              400 - 8 - 64);
    // The nested list is indented twice.
    EXPECT_EQ(ol->MyRect.Left, ul->MyRect.Left + 40);
    // The cleared block starts below the taller float.
    EXPECT_GE(cleared->InnerTop, left->InnerTop + 96);
    // Preformatted lines keep their leading spaces and break only where the text does.
    const auto* preText = dynamic_cast<const TSection*>(In(pre)[0]);
    ASSERT_NE(preText, nullptr);
    EXPECT_EQ(preText->Lines.Count(), 2u);
}

} // namespace
} // namespace qv::testing
