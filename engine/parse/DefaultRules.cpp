// The built-in rules every document starts from, before its own style sheets.

#include "engine/parse/Charsets.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"

#include "platform/CodePage.h"

namespace qv {

// Rebuilds the list from nothing: Clear() drops earlier records, then the settings are kept and
// the font-size scale is recomputed from the base size before any record is added.
void TStyleList::Initialize(const TDefaultStyleSettings& s) {
    Clear();
    Defaults = s;
    DefFontSize = s.FontSize;
    FontSizes.Recompute(s.FontSize);
    const double d = s.FontSize;
    using P = TPropIndex;
    // num makes the value an explicit std::int32_t, keeping numbers apart from the double sizes
    // and the string values passed elsewhere.
    auto num = [](int v) { return TPropValue(std::int32_t{v}); };
    // Colours given by number are matched in the palette; system colours stay as they are.
    auto linkColor = [&num](TColorValue c) {
        return num(IsSystemColor(c) ? c : (c | PalRelative));
    };

    // The "default" record takes its font, colour and margins from the settings, and also carries
    // the page's character set, code page and default font.
    TProperties& def = AddRecord("default");
    def.SetValue(P::FontFamily, s.FontName);
    def.SetValue(P::FontSize, d);
    def.SetValue(P::FontStyle, "none");
    def.SetValue(P::FontWeight, "normal");
    def.SetValue(P::TextAlign, "left");
    def.SetValue(P::TextDecoration, "none");
    def.SetValue(P::TextTransform, num(0));
    def.SetValue(P::WordWrap, "normal");
    def.SetValue(P::FontVariant, "normal");
    def.SetValue(P::Color, num(s.TextColor));
    def.SetValue(P::MarginTop, num(s.MarginHeight));
    def.SetValue(P::MarginBottom, num(s.MarginHeight));
    def.SetValue(P::MarginLeft, num(s.MarginWidth));
    def.SetValue(P::MarginRight, num(s.MarginWidth));
    def.SetValue(P::Visibility, num(2));
    def.SetValue(P::LetterSpacing, num(0));
    def.CharSet = RealizeCharSet(s.CharSet);
    // A negative result means the character set maps to no code page, so the platform's ANSI code
    // page CP_ACP is used instead.
    const int cp = CodePageOfCharSet(def.CharSet);
    def.CodePage = cp >= 0 ? cp : CP_ACP;
    def.DefFontName = s.FontName;
    def.DefFontSize = d;

    AddRecord("::link").SetValue(P::Color, linkColor(s.LinkColor));
    // The reference AddRecord returned on the line above was not kept, so First("::link") fetches
    // that record again to add the underline choice.
    First("::link")->SetValue(P::TextDecoration, s.UnderlineLinks ? "underline" : "none");
    AddRecord("::visited").SetValue(P::Color, linkColor(s.VisitedColor));
    AddRecord("::hover").SetValue(P::Color, linkColor(s.HoverColor));
    // This record is added with no property set.
    AddRecord("null");

    TProperties& pre = AddRecord("pre");
    pre.SetValue(P::FontFamily, s.PreFontName);
    // d is a double, so the pre size is not truncated: a base of 12 gives 10 and a base of 16
    // gives about 13.33 rather than 13.
    pre.SetValue(P::FontSize, d * 10 / 12);
    pre.SetValue(P::FontStyle, "none");
    pre.SetValue(P::FontWeight, "normal");
    pre.SetValue(P::TextDecoration, "none");

    TProperties& p = AddRecord("p");
    // Paragraph, list and blockquote margins take the AutoParagraph value instead of a length;
    // blockquote keeps it only on top, with a fixed 14 below.
    p.SetValue(P::MarginTop, num(AutoParagraph));
    p.SetValue(P::MarginBottom, num(AutoParagraph));
    AddRecord("p 11pre").SetValue(P::MarginTop, num(0));

    for (const char* list : {"ul", "ol", "menu", "dir"}) {
        TProperties& r = AddRecord(list);
        r.SetValue(P::PaddingLeft, num(35));
        r.SetValue(P::ListStyleType, "blank");
        r.SetValue(P::MarginTop, num(AutoParagraph));
        r.SetValue(P::MarginBottom, num(AutoParagraph));
    }
    TProperties& dl = AddRecord("dl");
    dl.SetValue(P::PaddingLeft, num(0));
    dl.SetValue(P::MarginLeft, num(0));
    dl.SetValue(P::ListStyleType, "none");
    dl.SetValue(P::MarginTop, num(0));
    dl.SetValue(P::MarginBottom, num(0));
    TProperties& dd = AddRecord("dd");
    dd.SetValue(P::PaddingLeft, num(35));
    dd.SetValue(P::MarginTop, num(0));
    dd.SetValue(P::MarginBottom, num(0));
    TProperties& bq = AddRecord("blockquote");
    bq.SetValue(P::PaddingLeft, num(35));
    bq.SetValue(P::MarginTop, num(AutoParagraph));
    bq.SetValue(P::MarginBottom, num(14));

    for (const char* code : {"code", "tt", "kbd", "samp"}) {
        TProperties& r = AddRecord(code);
        r.SetValue(P::FontFamily, s.PreFontName);
        // These monospaced elements get the relative size "0.833em", which follows the surrounding
        // text, while pre gets an absolute size computed from d.
        r.SetValue(P::FontSize, "0.833em");
    }
    for (const char* bold : {"b", "strong", "th"}) {
        AddRecord(bold).SetValue(P::FontWeight, "bold");
    }
    TProperties& sup = AddRecord("sup");
    sup.SetValue(P::FontSize, "75%");
    sup.SetValue(P::VerticalAlign, "super");
    TProperties& sub = AddRecord("sub");
    sub.SetValue(P::FontSize, "75%");
    sub.SetValue(P::VerticalAlign, "sub");
    AddRecord("big").SetValue(P::FontSize, "1.25em");
    AddRecord("small").SetValue(P::FontSize, "0.75em");
    AddRecord("table").SetValue(P::TextAlign, "none");
    for (const char* italic : {"i", "em", "cite", "var", "address"}) {
        AddRecord(italic).SetValue(P::FontStyle, "italic");
    }
    AddRecord("u").SetValue(P::TextDecoration, "underline");
    for (const char* strike : {"s", "strike"}) {
        AddRecord(strike).SetValue(P::TextDecoration, "line-through");
    }
    for (const char* center : {"center", "caption"}) {
        AddRecord(center).SetValue(P::TextAlign, "center");
    }
    for (const char* control : {"input", "select", "textarea"}) {
        TProperties& r = AddRecord(control);
        // Only textarea, and only when UnicodeControls() is true, takes the pre font; input,
        // select and a textarea without Unicode controls use the fixed Arial list.
        const bool area = std::string_view(control) == "textarea" && UnicodeControls();
        r.SetValue(P::FontFamily, area ? s.PreFontName : std::string("Arial Unicode MS, Arial"));
        r.SetValue(P::FontSize, "10pt");
        r.SetValue(P::FontStyle, "none");
        r.SetValue(P::FontWeight, "normal");
        r.SetValue(P::TextAlign, "left");
        r.SetValue(P::TextDecoration, "none");
        r.SetValue(P::Color, num(s.TextColor));
    }
    TProperties& hr = AddRecord("hr");
    hr.SetValue(P::MarginLeft, num(0));
    hr.SetValue(P::MarginRight, num(0));
    hr.SetValue(P::MarginTop, num(10));
    hr.SetValue(P::MarginBottom, num(10));
    static constexpr int kHeadingSizes[] = {24, 18, 14, 12, 10, 8};
    for (int level = 1; level <= 6; ++level) {
        TProperties& h = AddRecord("h" + std::to_string(level));
        // Dividing d by 12 first keeps the scale in doubles: at d = 12 the levels get 24 down to
        // 8, and at d = 16 h1 gets 32 and h3 about 18.67.
        h.SetValue(P::FontSize, d / 12 * kHeadingSizes[level - 1]);
        h.SetValue(P::FontWeight, "bold");
        h.SetValue(P::MarginTop, num(19));
        h.SetValue(P::MarginBottom, num(19));
    }
}

} // namespace qv
