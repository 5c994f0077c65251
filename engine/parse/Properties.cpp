/*
 * Holds an element's style record: one value per property, indexed by TPropIndex, plus a flag for
 * each one that a rule or attribute set. Text enters through Set, which parses colours, maps
 * keywords and spreads the border shorthands. Inherit seeds a new record from its parent, Merge
 * lays rules over it, and Reinherit repeats inheritance from a new parent. Every change drops the
 * cached font, so the next Font call rebuilds it and, with it, EmPixels and ExPixels. A record
 * with link fonts keeps them in step as font properties arrive.
 */
#include "engine/parse/Properties.h"

#include "engine/parse/Colors.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/MatchCache.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace qv {
namespace {

// Names in TPropIndex order: kNames[i] is the CSS name of property i. The order here must
// therefore follow TPropIndex exactly, or names and lookups shift.
constexpr std::array<std::string_view, PropCount> kNames = {
    "font-family",
    "font-size",
    "font-style",
    "font-weight",
    "text-align",
    "text-decoration",
    "letter-spacing",
    "border-style",
    "color",
    "background-color",
    "border-color",
    "margin-top",
    "margin-right",
    "margin-bottom",
    "margin-left",
    "padding-top",
    "padding-right",
    "padding-bottom",
    "padding-left",
    "border-top-width",
    "border-right-width",
    "border-bottom-width",
    "border-left-width",
    "border-top-color",
    "border-right-color",
    "border-bottom-color",
    "border-left-color",
    "border-top-style",
    "border-right-style",
    "border-bottom-style",
    "border-left-style",
    "width",
    "height",
    "top",
    "bottom",
    "right",
    "left",
    "visibility",
    "line-height",
    "background-image",
    "background-position",
    "background-repeat",
    "background-attachment",
    "vertical-align",
    "position",
    "z-index",
    "list-style-type",
    "list-style-image",
    "float",
    "clear",
    "text-indent",
    "page-break-before",
    "page-break-after",
    "page-break-inside",
    "text-transform",
    "word-wrap",
    "font-variant",
    "border-collapse",
    "overflow",
    "display",
    "white-space",
    "max-width",
    "min-width",
    "max-height",
    "box-sizing",
    "opacity",
    "border-radius",
    "flex-direction",
    "flex-wrap",
    "flex-grow",
    "flex-shrink",
    "flex-basis",
    "justify-content",
    "align-items",
    "align-self",
    "row-gap",
    "column-gap",
    "order",
    "text-overflow",
};

// The same names paired with their indices and sorted at compile time, so PropertyIndex can
// binary-search them.
constexpr auto kNameIndex = [] {
    std::array<std::pair<std::string_view, int>, PropCount> t{};
    for (int i = 0; i < PropCount; ++i) {
        t[static_cast<std::size_t>(i)] = {kNames[static_cast<std::size_t>(i)], i};
    }
    std::sort(t.begin(), t.end());
    return t;
}();

// Bounds of the box range: every property from margin-top through left in the order above. It
// covers margins, paddings, per-side border widths, colours and styles, width, height and the
// offsets.
constexpr int kMarginTop = Idx(TPropIndex::MarginTop);
constexpr int kLeft = Idx(TPropIndex::Left);
constexpr int kBorderTopColor = Idx(TPropIndex::BorderTopColor);
constexpr int kBorderLeftColor = Idx(TPropIndex::BorderLeftColor);
constexpr int kBorderTopStyle = Idx(TPropIndex::BorderTopStyle);
constexpr int kBorderLeftStyle = Idx(TPropIndex::BorderLeftStyle);

// Box properties start at IntNull and go back to IntNull in each child, so IntNull in them means
// "not given".
bool InBoxRange(int i) {
    return i >= kMarginTop && i <= kLeft;
}

// Shared by all records and atomic across threads, so each record gets its own serial; the first
// record gets 1.
std::atomic<std::int32_t> g_serial{0};

} // namespace

std::string_view PropertyName(TPropIndex p) {
    return kNames[static_cast<std::size_t>(p)];
}

// "color" finds its pair and writes its index. "colour" lands on another name or the end, returns
// false and leaves out untouched.
bool PropertyIndex(std::string_view name, TPropIndex& out) {
    auto it = std::lower_bound(kNameIndex.begin(), kNameIndex.end(), name,
                               [](const auto& e, std::string_view n) { return e.first < n; });
    if (it == kNameIndex.end() || it->first != name) {
        return false;
    }
    out = static_cast<TPropIndex>(it->second);
    return true;
}

// Box properties reset to IntNull in the child, the listed text and font properties are copied
// from the parent, and all others are cleared.
TInheritKind InheritKind(TPropIndex p) {
    const int i = Idx(p);
    if (InBoxRange(i)) {
        return TInheritKind::Reset;
    }
    switch (p) {
    case TPropIndex::FontFamily:
    case TPropIndex::FontSize:
    case TPropIndex::FontStyle:
    case TPropIndex::FontWeight:
    case TPropIndex::TextAlign:
    case TPropIndex::TextDecoration:
    case TPropIndex::LetterSpacing:
    case TPropIndex::Color:
    case TPropIndex::Visibility:
    case TPropIndex::LineHeight:
    case TPropIndex::VerticalAlign:
    case TPropIndex::ZIndex:
    case TPropIndex::ListStyleType:
    case TPropIndex::ListStyleImage:
    case TPropIndex::TextIndent:
    case TPropIndex::TextTransform:
    case TPropIndex::WordWrap:
    case TPropIndex::FontVariant:
    case TPropIndex::WhiteSpace:
        return TInheritKind::Copy;
    default:
        return TInheritKind::Unset;
    }
}

namespace {

// How each property passes to a child, by index: looked up once per property of every
// element.
const std::array<TInheritKind, PropCount> kInheritKinds = [] {
    std::array<TInheritKind, PropCount> kinds{};
    for (int i = 0; i < PropCount; ++i) {
        kinds[static_cast<std::size_t>(i)] = InheritKind(static_cast<TPropIndex>(i));
    }
    return kinds;
}();

} // namespace

// Merge skips box slots still at IntNull, so a rule record passes on only the box properties it
// actually set. z-index starts at 0.
TProperties::TProperties() : Serial(++g_serial) {
    for (int i = kMarginTop; i <= kLeft; ++i) {
        Props[static_cast<std::size_t>(i)].SetInt(IntNull);
    }
    Props[static_cast<std::size_t>(Idx(TPropIndex::ZIndex))].SetInt(0);
}

// Like every setter here, this drops the cached font so that Font works it out again.
void TProperties::SetValue(TPropIndex p, TPropValue value) {
    Props[static_cast<std::size_t>(p)] = std::move(value);
    CachedFont.reset();
}

// A colour that cannot be read leaves the slot as it was when keepOnFailure is true; otherwise it
// stores fallback.
void TProperties::SetColorProp(int index, std::string_view text, TColorValue fallback,
                               bool keepOnFailure) {
    TColorValue c = 0;
    if (ColorFromString(text, false, c)) {
        Props[static_cast<std::size_t>(index)].SetColor(c);
    } else if (!keepOnFailure) {
        Props[static_cast<std::size_t>(index)].SetColor(fallback);
    }
}

void TProperties::Set(TPropIndex p, std::string_view text) {
    CachedFont.reset();
    const int i = Idx(p);
    auto& slot = Props[static_cast<std::size_t>(i)];
    switch (p) {
    // The shorthand is stored itself and also copied to all four sides.
    case TPropIndex::BorderStyle:
        slot.SetText(text);
        for (int s = kBorderTopStyle; s <= kBorderLeftStyle; ++s) {
            Props[static_cast<std::size_t>(s)].SetText(text);
        }
        return;
    case TPropIndex::Color:
        // An unreadable color becomes black, and an unreadable background-color becomes clNone.
        SetColorProp(i, text, clBlack, false);
        return;
    case TPropIndex::BackgroundColor:
        SetColorProp(i, text, clNone, false);
        return;
    // An unreadable colour changes neither the shorthand nor the sides.
    case TPropIndex::BorderColor: {
        TColorValue c = 0;
        if (ColorFromString(text, false, c)) {
            slot.SetColor(c);
            for (int s = kBorderTopColor; s <= kBorderLeftColor; ++s) {
                Props[static_cast<std::size_t>(s)].SetColor(c);
            }
        }
        return;
    }
    case TPropIndex::BorderTopColor:
    case TPropIndex::BorderRightColor:
    case TPropIndex::BorderBottomColor:
    case TPropIndex::BorderLeftColor:
        // A bad side colour keeps whatever that side held.
        SetColorProp(i, text, 0, true);
        return;
    case TPropIndex::BorderTopStyle:
    case TPropIndex::BorderRightStyle:
    case TPropIndex::BorderBottomStyle:
    case TPropIndex::BorderLeftStyle:
        slot.SetText(text);
        // A side style also becomes the shorthand's value, except "none": after "solid", one side
        // set to "none" leaves the shorthand solid.
        if (text != "none") {
            Props[static_cast<std::size_t>(Idx(TPropIndex::BorderStyle))].SetText(text);
        }
        return;
    case TPropIndex::Visibility:
        // Stores 2 for visible and 1 for hidden; any other word leaves the slot unchanged.
        if (text == "visible") {
            slot.SetInt(2);
        } else if (text == "hidden") {
            slot.SetInt(1);
        }
        return;
    case TPropIndex::TextTransform:
        // Stores 1 for uppercase, 2 for lowercase, and 0 for anything else, including "none".
        slot.SetInt(text == "uppercase" ? 1 : text == "lowercase" ? 2 : 0);
        return;
    case TPropIndex::WordWrap:
        // Any value other than "break-word" is stored as "normal".
        slot.SetText(text == "break-word" ? "break-word" : "normal");
        return;
    case TPropIndex::FontVariant:
        // Other variants are ignored, and the earlier value stays.
        if (text == "small-caps" || text == "normal") {
            slot.SetText(text);
        }
        return;
    case TPropIndex::WhiteSpace:
        // Kept as the reader's code, so the parser asks for it cheaply at every element.
        for (const auto& [name, code] :
             {std::pair<std::string_view, TWhiteSpace>{"normal", TWhiteSpace::Normal},
              {"nowrap", TWhiteSpace::NoWrap},
              {"pre", TWhiteSpace::Pre},
              {"pre-wrap", TWhiteSpace::PreWrap},
              {"pre-line", TWhiteSpace::PreLine}}) {
            // A word not in the list leaves the slot as it was.
            if (text == name) {
                slot.SetInt(static_cast<int>(code));
            }
        }
        return;
    default:
        slot.SetText(text);
        return;
    }
}

void TProperties::SetByName(std::string_view cssName, std::string_view text) {
    TPropIndex p;
    if (PropertyIndex(cssName, p)) {
        Set(p, text);
    }
}

// Once a property is flagged, later presentational attributes cannot overwrite it. Only family,
// size and colour are passed on to the link fonts here.
void TProperties::SetIfNotAssigned(TPropIndex p, TPropValue value) {
    const auto i = static_cast<std::size_t>(p);
    if (Assigned[i]) {
        return;
    }
    Props[i] = std::move(value);
    Assigned[i] = true;
    CachedFont.reset();
    if (HasLinkFonts &&
        (p == TPropIndex::FontFamily || p == TPropIndex::FontSize || p == TPropIndex::Color)) {
        UpdateLinkFonts(Idx(p));
    }
}

// The Assigned flags, link fonts and other fields stay as they were.
void TProperties::Copy(const TProperties& other) {
    Props = other.Props;
    CachedFont.reset();
}

void TProperties::Inherit(std::string_view tag, const TProperties& parent) {
    const std::string_view ptag = parent.ElemTag;
    // Under a table section, the child takes the section's values and Assigned flags, so they
    // count as set on the child for SetIfNotAssigned and Reinherit.
    if (ptag == "thead" || ptag == "tbody" || ptag == "tfoot") {
        Props = parent.Props;
        Assigned = parent.Assigned;
    } else if (ptag == "span") {
        // Inline containers pass everything on, so a child keeps the span's background and
        // boxes; only the border style stays with the span itself.
        Props = parent.Props;
        Props[static_cast<std::size_t>(Idx(TPropIndex::BorderStyle))].Clear();
    } else {
        // Otherwise each property follows its inherit kind: color is copied, background-color is
        // cleared, and margin-top goes back to IntNull.
        for (int i = 0; i < PropCount; ++i) {
            const auto u = static_cast<std::size_t>(i);
            switch (kInheritKinds[u]) {
            case TInheritKind::Copy:
                Props[u] = parent.Props[u];
                break;
            case TInheritKind::Unset:
                Props[u].Clear();
                break;
            case TInheritKind::Reset:
                Props[u].SetInt(IntNull);
                break;
            }
        }
    }
    // A table starts with word-wrap "normal", whatever it inherited.
    if (tag == "table") {
        Props[static_cast<std::size_t>(Idx(TPropIndex::WordWrap))].SetText("normal");
    }
    const TPropValue& size = parent[TPropIndex::FontSize];
    // -1 marks a parent font size held as text rather than as a number.
    ParentFontSize = size.IsNumber() ? size.AsDouble() : -1;
    DefFontName = parent.DefFontName;
    DefFontSize = parent.DefFontSize;
    BackgroundInEffect = parent.BackgroundInEffect;
    CharSet = parent.CharSet;
    CodePage = parent.CodePage;
    ElemTitle = parent.ElemTitle;
    EmPixels = parent.EmPixels;
    // ex is taken as half an em, the same rule Font uses.
    ExPixels = parent.EmPixels / 2;
    HasLinkFonts = parent.HasLinkFonts;
    // Link fonts are copied only when the parent has them; otherwise this record's list is left as
    // it is.
    if (HasLinkFonts) {
        LinkFonts = parent.LinkFonts;
    }
    CachedFont.reset();
}

// Assigned properties keep their values. The rest follow their inherit kinds as in Inherit, but
// from the new parent, and the table and span cases of Inherit do not apply.
void TProperties::Reinherit(const TProperties& parent) {
    for (int i = 0; i < PropCount; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (Assigned[u]) {
            continue;
        }
        switch (kInheritKinds[u]) {
        case TInheritKind::Copy:
            Props[u] = parent.Props[u];
            break;
        case TInheritKind::Unset:
            Props[u].Clear();
            break;
        case TInheritKind::Reset:
            Props[u].SetInt(IntNull);
            break;
        }
    }
    CachedFont.reset();
    // The ancestors changed: what children match is worked out afresh.
    Chain = TMatchCache::NewChain();
}

void TProperties::AttachFacts(TProperties& parent, std::shared_ptr<TElementFacts> facts) {
    // Index counts from 1 among the parent's element children: the first child attached gets 1,
    // the third gets 3.
    facts->Index = parent.Children.size() + 1;
    parent.Children.push_back(facts);
    Facts = std::move(facts);
}

void TProperties::Merge(const TProperties& rule, const std::bitset<PropCount>* skip) {
    for (int i = 0; i < PropCount; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const TPropValue& v = rule.Props[u];
        // Skipped are slots the rule never set, box slots still at the rule's constructor value
        // IntNull, and any property flagged in skip.
        if (!v.IsSet() || (InBoxRange(i) && v.IsIntValue(IntNull)) ||
            (skip != nullptr && skip->test(u))) {
            continue;
        }
        Props[u] = v;
        Assigned[u] = true;
        // Each merged property goes to UpdateLinkFonts, which returns at once for properties that
        // do not shape a font.
        if (HasLinkFonts) {
            UpdateLinkFonts(i);
        }
    }
    CachedFont.reset();
}

// Applies one property of this record to every link font, overwriting that field in each. When the
// list is empty, nothing happens.
void TProperties::UpdateLinkFonts(int index) {
    const TPropValue& v = Props[static_cast<std::size_t>(index)];
    for (ThtFontInfo& f : LinkFonts) {
        switch (static_cast<TPropIndex>(index)) {
        case TPropIndex::FontFamily:
            f.Name = FirstInstalledFamily(v.Text(), f.Name);
            break;
        case TPropIndex::FontSize:
            // A size held as text is converted relative to the link font's current size, with
            // DefFontSize as the default.
            f.Size = v.IsNumber() ? v.AsDouble() : FontConv(v.Text(), f.Size, DefFontSize);
            break;
        case TPropIndex::FontStyle:
            f.Style =
                (v.Is("italic") || v.Is("oblique")) ? (f.Style | fsItalic) : (f.Style & ~fsItalic);
            break;
        case TPropIndex::FontWeight: {
            // Bold for any weight text containing "bold" (so "bolder" too) or reading as 600 or
            // more: "700" gives 700 from atoi, while "normal" gives 0.
            const bool bold =
                v.Text().find("bold") != std::string::npos || std::atoi(v.Text().c_str()) >= 600;
            f.Style = bold ? (f.Style | fsBold) : (f.Style & ~fsBold);
            break;
        }
        case TPropIndex::TextDecoration:
            // Both lines are cleared first, so a value without "underline" removes an underline
            // set earlier.
            f.Style &= ~(fsUnderline | fsStrikeOut);
            if (v.Text().find("underline") != std::string::npos) {
                f.Style |= fsUnderline;
            }
            if (v.Text().find("line-through") != std::string::npos) {
                f.Style |= fsStrikeOut;
            }
            break;
        case TPropIndex::LetterSpacing:
            f.LetterSpacing = v;
            break;
        case TPropIndex::Color:
            // A colour still held as text, not parsed to an int, is ignored.
            if (v.IsInt()) {
                f.Color = v.AsColor();
            }
            break;
        case TPropIndex::BackgroundColor:
            if (v.IsInt()) {
                f.BgColor = v.AsColor();
            }
            break;
        // Only the first font is reached before this return, so every link font stays as it was.
        default:
            return;
        }
    }
}

void TProperties::AssignCharSet(int charSet) {
    CharSet = charSet;
    CachedFont.reset();
}

// Builds the font description from this record alone. The background comes from
// BackgroundInEffect, not from this element's background-color property.
ThtFontInfo TProperties::FontInfo() const {
    ThtFontInfo f;
    f.Name = FirstInstalledFamily((*this)[TPropIndex::FontFamily].Text(), DefFontName);
    const TPropValue& size = (*this)[TPropIndex::FontSize];
    // A text size goes through FontConv with DefFontSize as both base and default.
    f.Size = size.IsNumber() ? size.AsDouble() : FontConv(size.Text(), DefFontSize, DefFontSize);
    const TPropValue& weight = (*this)[TPropIndex::FontWeight];
    // Bold by the same text test as the link fonts, plus a numeric value of 600 or more.
    if (weight.Text().find("bold") != std::string::npos ||
        std::atoi(weight.Text().c_str()) >= 600 || (weight.IsNumber() && weight.AsInt() >= 600)) {
        f.Style |= fsBold;
    }
    const TPropValue& style = (*this)[TPropIndex::FontStyle];
    if (style.Is("italic") || style.Is("oblique")) {
        f.Style |= fsItalic;
    }
    const std::string& deco = (*this)[TPropIndex::TextDecoration].Text();
    if (deco.find("underline") != std::string::npos) {
        f.Style |= fsUnderline;
    }
    if (deco.find("line-through") != std::string::npos) {
        f.Style |= fsStrikeOut;
    }
    const TPropValue& color = (*this)[TPropIndex::Color];
    // A colour held as text or never set gives black.
    f.Color = color.IsInt() ? color.AsColor() : clBlack;
    f.BgColor = BackgroundInEffect;
    f.CharSet = CharSet;
    f.LetterSpacing = (*this)[TPropIndex::LetterSpacing];
    return f;
}

// The font is built once and kept until a setter clears it. The returned reference is valid only
// until then.
const TFontSpec& TProperties::Font() {
    if (CachedFont) {
        return *CachedFont;
    }
    const ThtFontInfo info = FontInfo();
    auto font = std::make_unique<TFontSpec>();
    font->Name = info.Name;
    font->SizePoints = info.Size;
    font->Height = FontHeightForPoints(info.Size);
    font->Bold = (info.Style & fsBold) != 0;
    font->Italic = (info.Style & fsItalic) != 0;
    font->Underline = (info.Style & fsUnderline) != 0;
    font->StrikeOut = (info.Style & fsStrikeOut) != 0;
    font->CharSet = info.CharSet;
    font->Color = info.Color;
    font->BgColor = info.BgColor;
    // Measuring the font sets EmPixels and ExPixels on the record itself, so lengths read after
    // the first Font call use this element's em.
    MeasureFont(*font);
    EmPixels = font->EmPixels;
    ExPixels = EmPixels / 2;
    const TPropValue& ls = info.LetterSpacing;
    if (ls.IsNumber()) {
        font->LetterSpacing = ls.AsInt();
    } else if (ls.IsText() && ls.Text() != "normal") {
        font->LetterSpacing = LengthConv(ls.Text(), false, EmPixels, 0, EmPixels, ExPixels);
    }
    CachedFont = std::move(font);
    return *CachedFont;
}

} // namespace qv
