/*
 * Tests the style engine below the sheet parser: colour and length parsing, per-property
 * conversion in TProperties, inheritance, the cascade through TStyleList and TPropStack, box and
 * background values, and font resolution. Several functions read process-wide settings such as
 * screen pixels per inch, viewport size, the font-installed check and the font measurer. Each test
 * therefore sets what it relies on, and the font tests reset the hooks to null afterwards.
 * CascadeTest mimics the document parser: each element inherits from the top of the stack, is
 * pushed, and is then combined with the matching rules, with its ancestors read from the stack.
 */
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StylePars.h"
#include "engine/parse/StyleUn.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

using P = TPropIndex;

TEST(Colors, TextForms) {
    struct Case {
        const char* Text;
        bool MustHaveHash;
        bool Ok;
        TColorValue Value;
    };
    // Hex forms carry PalRelative and named colours do not. Three digits are doubled, and a bare
    // "abc" is read as hex unless a hash is required. rgb percentages scale to 255, so 50% gives
    // 127.5, rounded to 128, and out-of-range components clamp to 0..255. Alpha is blended over
    // white: 255 × (1 − 0.05) = 242.25, which gives 242. Alpha 0 gives clNone, too few arguments
    // fail, names are trimmed and case-blind, and five hex digits are read as the number 0x12345.
    const Case cases[] = {
        {"#abc", false, true, RGBColor(0xAA, 0xBB, 0xCC) | PalRelative},
        {"#AABBCC", false, true, RGBColor(0xAA, 0xBB, 0xCC) | PalRelative},
        {"abc", false, true, RGBColor(0xAA, 0xBB, 0xCC) | PalRelative}, // not a name: hex
        {"abc", true, false, 0},
        {"rgb(100%, 0, 50%)", false, true, RGBColor(255, 0, 128) | PalRelative},
        {"rgb(300, -5, 0)", false, true, RGBColor(255, 0, 0) | PalRelative},
        // See-through colours as they show over white; fully transparent is no colour.
        {"rgba(0, 0, 0, 0.05)", false, true, RGBColor(242, 242, 242) | PalRelative},
        {"rgba(255,0,0,50%)", false, true, RGBColor(255, 128, 128) | PalRelative},
        {"rgb(0 0 255 / 1)", false, true, RGBColor(0, 0, 255) | PalRelative},
        {"rgba(1, 2, 3, 0)", false, true, clNone},
        {"rgba(1, 2)", false, false, 0},
        {" Navy ", false, true, RGBColor(0, 0, 0x80)},
        {"LightGoldenrodYellow", false, true, RGBColor(0xFA, 0xFA, 0xD2)},
        {"transparent", false, true, clNone},
        {"ButtonFace", false, true, SysColor(15)},
        {"AppWorkspace", false, true, SysColor(12)},
        {"notacolor", false, false, 0},
        {"", false, false, 0},
        {"#12345", false, true, RGBColor(0x01, 0x23, 0x45) | PalRelative},
    };
    for (const auto& c : cases) {
        TColorValue v = 0;
        EXPECT_EQ(ColorFromString(c.Text, c.MustHaveHash, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
}

TEST(Lengths, PixelsFromUnits) {
    SetScreenPixelsPerInch(96);
    struct Case {
        const char* Text;
        bool Relative;
        int Base;
        int Expected;
    };
    // At 96 pixels per inch with em 16 and ex 8: a bare number is pixels, 50% of 300 is 150, and
    // an unknown unit, "auto" or an overflowing value returns the default -1. 12pt is 12 × 96 / 72
    // = 16, 2.54cm is one inch, spaces around the unit are allowed, and with Relative a bare
    // number multiplies the base, so 2 × 30 = 60.
    const Case cases[] = {
        {"10", false, 300, 10},  {"50%", false, 300, 150}, {"3q", false, 300, -1},
        {"1in", false, 0, 96},   {"2.54cm", false, 0, 96}, {"12pt", false, 0, 16},
        {"1pc", false, 0, 16},   {"2em", false, 0, 32},    {"1.5ex", false, 0, 12},
        {" 7 px ", false, 0, 7}, {"2", true, 30, 60},      {"auto", false, 0, -1},
        {"-5px", false, 0, -5},  {"1e9in", false, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LengthConv(c.Text, c.Relative, c.Base, -1, 16, 8), c.Expected) << c.Text;
    }
    // Lengths of the view laid out in.
    SetViewportSize(640, 480);
    // Viewport units are percent of the size set just above: 10vmin is 10% of 480, which is 48,
    // and 10vmax is 10% of 640, which is 64.
    EXPECT_EQ(LengthConv("100vh", false, 0, -1, 16, 8), 480);
    EXPECT_EQ(LengthConv("50vw", false, 0, -1, 16, 8), 320);
    EXPECT_EQ(LengthConv("10vmin", false, 0, -1, 16, 8), 48);
    EXPECT_EQ(LengthConv("10vmax", false, 0, -1, 16, 8), 64);
}

TEST(Lengths, FontSizesInPoints) {
    SetScreenPixelsPerInch(96);
    struct Case {
        const char* Text;
        double Current;
        double Expected;
    };
    // Results are in points, with 12 passed as the fallback. A bare number is pixels, so 12 px ×
    // 72 / 96 = 9pt. em and % scale the current size, and ex is half an em. The keywords here give
    // 14.4, 12 and 36 from the base of 12, smaller multiplies by 0.75 (10 gives 7.5) and larger by
    // 1.25 (8 gives 10). Unknown, negative and overflowing values give the fallback 12.
    const Case cases[] = {
        {"12", 10, 9},     {"12px", 10, 9},      {"2em", 10, 20},      {"2ex", 10, 10},
        {"150%", 10, 15},  {"1in", 10, 72},      {"1pc", 10, 12},      {"medium", 10, 14.4},
        {"small", 10, 12}, {"xx-large", 10, 36}, {"smaller", 10, 7.5}, {"larger", 8, 10},
        {"bogus", 10, 12}, {"-3pt", 10, 12},     {"1e300pt", 10, 12},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FontConv(c.Text, c.Current, 12), c.Expected) << c.Text;
    }
    THtmlFontSizes sizes;
    sizes.Recompute(12);
    EXPECT_DOUBLE_EQ(sizes.Normal[3], 12);
    EXPECT_DOUBLE_EQ(sizes.Normal[7], 36);
    EXPECT_DOUBLE_EQ(sizes.Pre[1], 7);
}

TEST(Properties, SetConvertsPerProperty) {
    TProperties p;
    // A rejected colour falls back per property: black for Color and clNone for BackgroundColor. A
    // rejected side colour keeps its previous value instead.
    p.Set(P::Color, "nonsense");
    EXPECT_EQ(p[P::Color].AsColor(), clBlack);
    p.Set(P::BackgroundColor, "nonsense");
    EXPECT_EQ(p[P::BackgroundColor].AsColor(), clNone);
    // border-color and border-style spread to every side, which is why the side properties are
    // read back.
    p.Set(P::BorderColor, "red");
    EXPECT_EQ(p[P::BorderLeftColor].AsColor(), RGBColor(255, 0, 0));
    p.Set(P::BorderTopColor, "nonsense");
    EXPECT_EQ(p[P::BorderTopColor].AsColor(), RGBColor(255, 0, 0)); // kept
    p.Set(P::BorderStyle, "dotted");
    EXPECT_EQ(p[P::BorderRightStyle].Text(), "dotted");
    p.Set(P::BorderTopStyle, "solid");
    EXPECT_EQ(p.GetBorderStyle(), TCssBorderStyle::Solid);
    p.Set(P::Visibility, "hidden");
    EXPECT_TRUE(p.IsHidden());
    p.Set(P::TextTransform, "uppercase");
    EXPECT_EQ(p.GetTextTransform(), 1);
    // WordWrap takes any unknown value as "normal", while FontVariant keeps its previous valid
    // value when given a bad one.
    p.Set(P::WordWrap, "anything");
    EXPECT_EQ(p[P::WordWrap].Text(), "normal");
    p.Set(P::FontVariant, "small-caps");
    p.Set(P::FontVariant, "bogus");
    EXPECT_EQ(p.GetFontVariant(), "small-caps");
    // The url( ) wrapper, quotes and padding are stripped from the list image. An unknown name
    // changes nothing, so untouched properties keep their defaults: IntNull for margins and 0 for
    // z-index.
    p.SetByName("list-style-image", "url( 'img/b.gif' )");
    EXPECT_EQ(p.GetListStyleImage(), "img/b.gif");
    p.SetByName("no-such-property", "x");
    EXPECT_EQ(p[P::MarginTop].AsInt(), IntNull);
    EXPECT_EQ(p[P::ZIndex].AsInt(), 0);
}

TEST(Properties, InheritanceByKindAndParent) {
    TProperties parent;
    parent.ElemTag = "div";
    parent.Set(P::Color, "red");
    parent.Set(P::BackgroundColor, "blue");
    parent.Set(P::MarginLeft, "10px");
    parent.Set(P::Float, "left");
    parent.Set(P::BorderStyle, "solid");
    parent.DefFontName = "Serif Face";

    TProperties child;
    // Under a block parent, colour and the default font name pass down, background and float are
    // not inherited, and margins reset to IntNull.
    child.Inherit("p", parent);
    EXPECT_EQ(child[P::Color], parent[P::Color]);    // copied
    EXPECT_FALSE(child[P::BackgroundColor].IsSet()); // not inherited
    EXPECT_FALSE(child[P::Float].IsSet());
    EXPECT_EQ(child[P::MarginLeft].AsInt(), IntNull); // reset
    EXPECT_EQ(child.DefFontName, "Serif Face");

    parent.ElemTag = "span";
    TProperties inSpan;
    // With an inline parent such as span, background and margins are copied to the child, but
    // border style still is not.
    inSpan.Inherit("b", parent);
    EXPECT_EQ(inSpan[P::BackgroundColor], parent[P::BackgroundColor]);
    EXPECT_EQ(inSpan[P::MarginLeft].Text(), "10px");
    EXPECT_FALSE(inSpan[P::BorderStyle].IsSet());

    TProperties tbody;
    tbody.ElemTag = "tbody";
    tbody.SetIfNotAssigned(P::TextAlign, "center");
    tbody.SetValue(P::WordWrap, "break-word");
    TProperties row;
    // A table row inherits the "assigned" state of text-align from tbody, while a table under
    // tbody does not take word-wrap and reads "normal".
    row.Inherit("tr", tbody);
    EXPECT_TRUE(row.IsAssigned(P::TextAlign));
    TProperties table;
    table.Inherit("table", tbody);
    EXPECT_EQ(table[P::WordWrap].Text(), "normal");
}

class CascadeTest : public ::testing::Test {
protected:
    // Every test starts from a store initialised with body font size 10 and a bottom record on the
    // stack, so Open always has a parent to inherit from.
    void SetUp() override {
        SetScreenPixelsPerInch(96);
        TDefaultStyleSettings s;
        s.FontName = "Body Face";
        s.FontSize = 10;
        Styles.Initialize(s);
        Stack.Add(Styles.CreateBottomRecord());
    }

    // Opens an element as the parser does: inherit, push, combine.
    TProperties& Open(std::string_view tag, std::string_view cls = {}, std::string_view id = {},
                      std::string_view pseudo = {},
                      std::shared_ptr<const TProperties> inl = nullptr) {
        // Inherit runs before Combine, so the matching rules are applied on top of the inherited
        // values. The record is pushed before Combine because the ancestor list is built from the
        // stack. The returned reference points into a record owned by the stack and stays valid
        // until Stack.Delete removes it.
        auto record = std::make_unique<TProperties>();
        record->Inherit(tag, *Stack.Last());
        TProperties* r = Stack.Add(std::move(record));
        r->Combine(Styles, tag, cls, id, pseudo, {}, std::move(inl), TAncestors::OfTop(Stack));
        return *r;
    }
    std::string ColorKey(const TProperties& p) {
        return std::to_string(p[P::Color].AsColor() & 0xFFFFFF);
    }

    TStyleList Styles;
    TPropStack Stack;
};

TEST_F(CascadeTest, MoreSpecificKeysWinInOrder) {
    // Each rule colours with a distinct value; the survivor shows which step came last.
    const char* keys[] = {"p", ".x", "p.x", "#i", "p#i", ".x#i", "p.x#i"};
    int n = 1;
    // Each call re-adds the first upto keys, with colour #0000(10+i) as blue 0x10+i. The survivor
    // therefore shows whether the newest, more specific key beat all earlier ones. For example,
    // upto 3 adds p, .x and p.x, and p.x's 0x12 must win.
    auto addAll = [&](int upto) {
        for (int i = 0; i < upto; ++i) {
            Styles.AddModifyProp(keys[i], "color", "#0000" + std::to_string(10 + i));
        }
        ++n;
    };
    for (int upto = 1; upto <= 7; ++upto) {
        addAll(upto);
        TProperties& p = Open("p", "x", "i");
        EXPECT_EQ(p[P::Color].AsColor() & 0xFFFFFF, RGBColor(0, 0, 0x10 + upto - 1))
            << keys[upto - 1];
        EXPECT_TRUE(p.IsAssigned(P::Color));
        // The opened element is popped, so each iteration opens p at the same depth, directly
        // under the bottom record.
        Stack.Delete(Stack.Count() - 1);
    }
}

TEST_F(CascadeTest, SeveralClassesTakeEachAndTheWhole) {
    Styles.AddModifyProp(".a", "margin-left", "1px");
    Styles.AddModifyProp(".b", "margin-right", "2px");
    Styles.AddModifyProp(".a.b", "margin-top", "3px");
    Styles.AddModifyProp(".c", "margin-bottom", "4px");
    // A class list "a.b" matches .a, .b and the combined .a.b, but not .c, and ElemClass keeps the
    // list as written.
    TProperties& p = Open("div", "a.b");
    EXPECT_EQ(p[P::MarginLeft].Text(), "1px");
    EXPECT_EQ(p[P::MarginRight].Text(), "2px");
    EXPECT_EQ(p[P::MarginTop].Text(), "3px");
    EXPECT_EQ(p[P::MarginBottom].AsInt(), IntNull);
    EXPECT_EQ(p.ElemClass, "a.b");
}

TEST_F(CascadeTest, ContextualRulesMatchAncestorsInOrder) {
    // "div p em" and "ul em", keyed as the style sheet parser keys them.
    Styles.AddModifyProp("em 2" + Styles.NextSeqNumber() + "p div ", "color", "red");
    Styles.AddModifyProp("em 1" + Styles.NextSeqNumber() + "ul ", "color", "green");
    Styles.AddModifyProp(".note 1" + Styles.NextSeqNumber() + "div.box ", "text-align", "right");
    Styles.AddModifyProp("#menu 1" + Styles.NextSeqNumber() + "div ", "font-weight", "bold");
    Open("div", "box.wide");
    Open("p");
    Open("span");
    TProperties& em = Open("em");
    // div p em matches even with span between p and em, since ancestors need not be direct
    // parents.
    EXPECT_EQ(em[P::Color].AsColor() & 0xFFFFFF, RGBColor(255, 0, 0));
    Stack.Delete(Stack.Count() - 1);
    TProperties& note = Open("b", "note", "menu");
    EXPECT_EQ(note[P::TextAlign].Text(), "right"); // ancestor classes are matched by inclusion
    EXPECT_EQ(note[P::FontWeight].Text(), "bold"); // element part is an ID alone

    // Popping b, span and p leaves div at the top, so under ul only "ul em" can match; green is
    // 0x008000.
    Stack.Delete(Stack.Count() - 1);
    Stack.Delete(Stack.Count() - 1);
    Stack.Delete(Stack.Count() - 1);
    Open("ul");
    TProperties& em2 = Open("em");
    EXPECT_EQ(em2[P::Color].AsColor() & 0xFFFFFF, RGBColor(0, 0x80, 0));
}

TEST_F(CascadeTest, DefaultRulesAndRelativeFontSizes) {
    TProperties& body = Open("body");
    // The body size comes from the settings (10); h1 doubles it to 20, and code inside h1 scales
    // that by 0.833.
    EXPECT_DOUBLE_EQ(body[P::FontSize].AsDouble(), 10);
    TProperties& h1 = Open("h1");
    EXPECT_DOUBLE_EQ(h1[P::FontSize].AsDouble(), 20);
    EXPECT_EQ(h1.FontInfo().Style & fsBold, fsBold);
    TProperties& code = Open("code");
    EXPECT_NEAR(code[P::FontSize].AsDouble(), 20 * 0.833, 1e-9);
    Stack.Delete(Stack.Count() - 1);
    Stack.Delete(Stack.Count() - 1);
    Styles.AddModifyProp("span", "font-size", "2em");
    TProperties& span = Open("span");
    // 2em in a span under body gives 2 × 10 = 20.
    EXPECT_DOUBLE_EQ(span[P::FontSize].AsDouble(), 20);
    Stack.Delete(Stack.Count() - 1);
    TProperties& para = Open("p");
    // The arguments give the containing width and height and the em and ex sizes. A paragraph with
    // no margin rule gets AutoParagraphPixels with top collapsing, and its width stays Auto.
    const TBoxValues box = para.GetBoxValues(300, 200, 16, 8);
    EXPECT_EQ(box[P::MarginTop], AutoParagraphPixels);
    EXPECT_TRUE(box.CollapseTop);
    EXPECT_EQ(box[P::Width], Auto);
    Stack.Delete(Stack.Count() - 1);
    Open("pre");
    TProperties& inPre = Open("p");
    EXPECT_EQ(inPre[P::MarginTop].AsInt(), 0); // the contextual default "p inside pre"
}

TEST_F(CascadeTest, LinksGetColoursAndStateFonts) {
    Styles.AddModifyProp("a", "color", "#112233");
    Styles.AddModifyProp("a:hover", "color", "#445566");
    Styles.AddModifyProp("a", "font-weight", "bold");
    EXPECT_TRUE(Styles.HasHoverRules());
    // A rule for plain "a" also feeds the "::link" record, which is where link state fonts read
    // the normal colour.
    EXPECT_EQ((*Styles.First("::link"))[P::Color].AsColor(),
              RGBColor(0x11, 0x22, 0x33) | PalRelative);

    Open("body");
    // The "link" pseudo makes Combine build LinkFonts: the normal state takes a's colour, bold and
    // underline, and both hover states take a:hover's colour.
    TProperties& a = Open("a", {}, {}, "link");
    ASSERT_TRUE(a.HasLinkFonts);
    EXPECT_EQ(a.LinkFonts[LFont].Color, RGBColor(0x11, 0x22, 0x33) | PalRelative);
    EXPECT_EQ(a.LinkFonts[LFont].Style, fsBold | fsUnderline);
    EXPECT_EQ(a.LinkFonts[HLFont].Color, RGBColor(0x44, 0x55, 0x66) | PalRelative);
    EXPECT_EQ(a.LinkFonts[HVFont].Color, RGBColor(0x44, 0x55, 0x66) | PalRelative);
    // The visited state takes the built-in visited colour; "a" is not applied again there.
    EXPECT_EQ(a.LinkFonts[VFont].Color, Styles.Settings().VisitedColor | PalRelative);

    // Presentational attributes inside the link reach every state.
    TProperties& font = Open("font");
    // A colour assigned after Combine, as a presentational attribute would assign it, is written
    // into the link state fonts as well.
    font.SetIfNotAssigned(P::Color, std::int32_t{RGBColor(1, 2, 3)});
    EXPECT_EQ(font.LinkFonts[HLFont].Color, RGBColor(1, 2, 3));
}

// The pointer over a link is over its ancestors too: "li:hover a" and "li:hover > a" colour
// the link's hover state, and only that.
TEST_F(CascadeTest, HoverOnAnAncestorReachesTheLinksHoverState) {
    for (const char* sheet : {"li:hover a { color: #000001 }", "li:hover > a { color: #000001 }",
                              "ul:hover > li > a.x { color: #000001 }"}) {
        SCOPED_TRACE(sheet);
        // Clearing the stack and running SetUp again gives each sheet a fresh bottom record and
        // freshly initialised settings.
        Stack.Clear();
        SetUp();
        ParseStyleSheetText(Styles, sheet, "");
        EXPECT_TRUE(Styles.HasHoverRules());
        const auto open = [&](std::string_view tag, std::string_view cls, std::string_view ps) {
            auto record = std::make_unique<TProperties>();
            record->Inherit(tag, *Stack.Last());
            // Element facts (tag, class, pseudo) are attached, linked to the parent record, only
            // when the store holds selector rules; the ancestor-hover selectors are matched
            // through them.
            if (Styles.HasSelectorRules()) {
                auto facts = std::make_shared<TElementFacts>();
                facts->Tag = std::string(tag);
                facts->Class = std::string(cls);
                facts->Pseudo = std::string(ps);
                record->AttachFacts(*Stack.Last(), std::move(facts));
            }
            TProperties* r = Stack.Add(std::move(record));
            r->Combine(Styles, tag, cls, {}, ps, {}, nullptr, TAncestors::OfTop(Stack));
            return r;
        };
        open("ul", {}, {});
        open("li", {}, {});
        TProperties* a = open("a", "x", "link");
        ASSERT_TRUE(a->HasLinkFonts);
        const TColor hovered = RGBColor(0, 0, 1);
        EXPECT_EQ(a->LinkFonts[HLFont].Color & 0xFFFFFF, hovered);
        EXPECT_NE(a->LinkFonts[LFont].Color & 0xFFFFFF, hovered);
        EXPECT_NE(a->LinkFonts[VFont].Color & 0xFFFFFF, hovered);
        // A li opened inside the link is not a link, so the ancestor hover rule must not colour
        // it.
        TProperties* li = open("li", {}, {}); // nested, not a link: its own colour stays
        EXPECT_NE((*li)[P::Color].AsColor() & 0xFFFFFF, hovered);
    }
}

TEST_F(CascadeTest, InlineStyleWinsOverAttributesAndRules) {
    Styles.AddModifyProp("div", "color", "blue");
    auto inl = std::make_shared<TProperties>();
    inl->SetByName("color", "lime");
    TProperties& div = Open("div", {}, {}, {}, inl);
    // Inline style beats both the "div" rule and the later attribute: SetIfNotAssigned sees colour
    // already assigned and leaves lime (0x00FF00) in place. ElemInline keeps the same shared
    // record.
    div.SetIfNotAssigned(P::Color, std::int32_t{0});
    EXPECT_EQ(div[P::Color].AsColor() & 0xFFFFFF, RGBColor(0, 255, 0));
    EXPECT_EQ(div.ElemInline, inl);
}

TEST(BoxValues, LengthsKeywordsAndBorders) {
    SetScreenPixelsPerInch(96);
    TProperties p;
    p.Set(P::MarginLeft, "auto");
    p.Set(P::MarginRight, "10%");
    p.Set(P::PaddingTop, "1em");
    p.Set(P::PaddingBottom, "3q");
    p.Set(P::BorderTopStyle, "solid");
    p.Set(P::BorderTopWidth, "thin");
    p.Set(P::BorderBottomStyle, "solid");
    p.Set(P::BorderLeftStyle, "none");
    p.Set(P::BorderLeftWidth, "thick");
    p.Set(P::Height, "50%");
    p.Set(P::Left, "5px");
    // With width 300, height 200, em 16 and ex 8: 10% of 300 is 30, 1em is 16, and the unknown
    // unit falls back to 0. A thin solid border is 2, a solid border with no width is 4, and a
    // side with style none or no style is 0 whatever its width. The height is 50% of 200 minus top
    // padding and both borders: 100 − 16 − 2 − 4 = 78.
    const TBoxValues b = p.GetBoxValues(300, 200, 16, 8);
    EXPECT_EQ(b[P::MarginLeft], Auto);
    EXPECT_EQ(b[P::MarginRight], 30);
    EXPECT_EQ(b[P::MarginTop], 0);
    EXPECT_EQ(b[P::PaddingTop], 16);
    EXPECT_EQ(b[P::PaddingBottom], 0); // an unknown unit gives the default
    EXPECT_EQ(b[P::BorderTopWidth], 2);
    EXPECT_EQ(b[P::BorderBottomWidth], 4);
    EXPECT_EQ(b[P::BorderLeftWidth], 0);
    EXPECT_EQ(b[P::BorderRightWidth], 0);
    EXPECT_EQ(b[P::Height], 100 - 16 - 2 - 4);
    EXPECT_EQ(b[P::Width], Auto);
    EXPECT_EQ(b.AutoCount, 2);
    EXPECT_EQ(b[P::Left], 5);
    EXPECT_EQ(b[P::Top], Auto);
    EXPECT_EQ(b[P::BackgroundColor], clNone);
}

TEST(Background, PositionRepeatAttachment) {
    TProperties p;
    // A lone vertical keyword leaves X centred. With two values, the first is X and the second is
    // Y.
    p.Set(P::BackgroundPosition, "top");
    p.Set(P::BackgroundRepeat, "repeat-x");
    p.Set(P::BackgroundAttachment, "fixed");
    TBackground bg = p.GetBackground();
    EXPECT_EQ(bg.X.Kind, TBackgroundPos::TKind::Center);
    EXPECT_EQ(bg.Y.Kind, TBackgroundPos::TKind::Near);
    EXPECT_TRUE(bg.RepeatX);
    EXPECT_FALSE(bg.RepeatY);
    EXPECT_TRUE(bg.Fixed);
    p.Set(P::BackgroundPosition, "25% 10px");
    bg = p.GetBackground();
    EXPECT_EQ(bg.X.Kind, TBackgroundPos::TKind::Percent);
    EXPECT_EQ(bg.X.Value, 25);
    EXPECT_EQ(bg.Y.Value, 10);
}

TEST(FontResolution, FacesSizesAndStyles) {
    SetScreenPixelsPerInch(96);
    // Only Arial and Default Face count as installed, so the first installed face in the family
    // list wins and a generic name can resolve to Arial.
    SetFontInstalledCheck([](std::string_view f) { return f == "Arial" || f == "Default Face"; });
    TProperties p;
    p.DefFontName = "Default Face";
    p.SetValue(P::FontFamily, "'Missing Face', sans-serif");
    p.SetValue(P::FontSize, 12.0);
    p.SetValue(P::FontWeight, "700");
    p.SetValue(P::FontStyle, "oblique");
    p.SetValue(P::TextDecoration, "underline line-through");
    p.SetValue(P::Color, std::int32_t{RGBColor(1, 2, 3)});
    p.SetValue(P::LetterSpacing, "0.5em");
    p.BackgroundInEffect = RGBColor(9, 9, 9);
    p.AssignCharSet(204);
    const TFontSpec& f = p.Font();
    EXPECT_EQ(f.Name, "Arial");
    // 12pt at 96 pixels per inch is 16 pixels, stored as a negative height. 700 counts as bold,
    // oblique as italic, and letter-spacing 0.5em is 8 at em 16.
    EXPECT_EQ(f.Height, -16);
    EXPECT_TRUE(f.Bold && f.Italic && f.Underline && f.StrikeOut);
    EXPECT_EQ(f.Color, RGBColor(1, 2, 3));
    EXPECT_EQ(f.BgColor, RGBColor(9, 9, 9));
    EXPECT_EQ(f.CharSet, 204);
    EXPECT_EQ(f.EmPixels, 16);
    EXPECT_EQ(f.LetterSpacing, 8);
    EXPECT_EQ(p.EmPixels, 16);

    p.SetValue(P::FontFamily, "Nowhere, Nothing");
    // When no listed family is installed, the record's default font name is used.
    EXPECT_EQ(p.Font().Name, "Default Face");

    // A platform that reports a symbol face keeps the symbol set.
    SetFontMeasurer([](const TFontSpec& s) {
        // This measurer reports em as the pixel height minus 3 and flags Default Face as a symbol
        // face. 24pt is 32 pixels, so EmPixels is 32 − 3 = 29.
        return TFontMeasure{-s.Height - 3, s.Name == "Default Face"};
    });
    p.SetValue(P::FontSize, 24.0);
    EXPECT_EQ(p.Font().CharSet, 2);
    EXPECT_EQ(p.Font().EmPixels, 29);
    // The hooks are process-wide, so they are reset to null for later tests.
    SetFontMeasurer(nullptr);
    SetFontInstalledCheck(nullptr);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(FontResolution, ConvertsToThePlatformFontAndMeasuresThere) {
    SetScreenPixelsPerInch(96);
    TFontSpec fontSpec;
    fontSpec.Name = "Arial";
    // 9pt at 96 pixels per inch is 12 pixels, which ToPlatformFont keeps as the negative height
    // -12 along with the styles, charset and colour.
    fontSpec.Height = FontHeightForPoints(9);
    fontSpec.Bold = true;
    fontSpec.Underline = true;
    fontSpec.CharSet = 204;
    fontSpec.Color = RGBColor(10, 20, 30);
    const TFont font = ToPlatformFont(fontSpec);
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Style(), fsBold | fsUnderline);
    EXPECT_EQ(font.Charset(), 204);
    EXPECT_EQ(font.Color(), RGBColor(10, 20, 30));
    // Measuring fills the em size from the platform font, sets ex to half of it, and leaves the
    // charset as given.
    MeasureFont(fontSpec);
    EXPECT_GT(fontSpec.EmPixels, 0);
    EXPECT_EQ(fontSpec.ExPixels, fontSpec.EmPixels / 2);
    EXPECT_EQ(fontSpec.CharSet, 204);
}

} // namespace
} // namespace qv
