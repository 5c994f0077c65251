// What the document model reads from a finished style record.

#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/UrlHelpers.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qv {
namespace {

// The text inside url( and ), unquoted; "none" and anything else give empty.
std::string UrlValue(const TPropValue& v) {
    // The lowercased copy is used only to find "url(" in any case; the text that is returned comes
    // from the original, so its case is kept. Example: `  url( "a.png" ) ` finds open, takes the
    // last ')', trims to `"a.png"` and strips the quotes to give a.png.
    const std::string s = TrimAscii(v.Text());
    const std::string lower = LowerAscii(s);
    const std::size_t open = lower.find("url(");
    if (open == std::string::npos) {
        return {};
    }
    // The last ')' is taken, so a ')' inside the address is kept. When there is none, or it comes
    // before the opening, the text runs to the end: "url(a.png" gives a.png.
    std::size_t close = s.rfind(')');
    if (close == std::string::npos || close < open + 4) {
        close = s.size();
    }
    std::string inner = TrimAscii(std::string_view(s).substr(open + 4, close - open - 4));
    // Quotes are removed only when both ends carry the same mark; `'a"` is returned as written.
    if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'') &&
        inner.back() == inner.front()) {
        inner = inner.substr(1, inner.size() - 2);
    }
    return inner;
}

// Splits on every byte at or below space, control characters included, while bytes at 0x80 and
// above count as word characters. "  top   left " gives {"top","left"}; empty or all-blank text
// gives an empty vector.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') {
            ++i;
        }
        const std::size_t b = i;
        while (i < s.size() && static_cast<unsigned char>(s[i]) > ' ') {
            ++i;
        }
        if (i > b) {
            out.emplace_back(s.substr(b, i - b));
        }
    }
    return out;
}

} // namespace

// A value that is not text, or an unknown keyword, gives nullopt; LimitWidth reads nullopt as
// None.
std::optional<TFloatKind> TProperties::GetFloat() const {
    const TPropValue& v = (*this)[TPropIndex::Float];
    if (!v.IsText()) {
        return std::nullopt;
    }
    if (v.Is("left")) {
        return TFloatKind::Left;
    }
    if (v.Is("right")) {
        return TFloatKind::Right;
    }
    if (v.Is("none")) {
        return TFloatKind::None;
    }
    return std::nullopt;
}

std::optional<TClearKind> TProperties::GetClear() const {
    const TPropValue& v = (*this)[TPropIndex::Clear];
    if (v.Is("left")) {
        return TClearKind::Left;
    }
    if (v.Is("right")) {
        return TClearKind::Right;
    }
    if (v.Is("both")) {
        return TClearKind::Both;
    }
    if (v.Is("none")) {
        return TClearKind::None;
    }
    return std::nullopt;
}

// "text-top" is folded into Top. An unknown keyword or a non-text value gives nullopt.
std::optional<TVerticalAlign> TProperties::GetVertAlign() const {
    const TPropValue& v = (*this)[TPropIndex::VerticalAlign];
    if (v.Is("top") || v.Is("text-top")) {
        return TVerticalAlign::Top;
    }
    if (v.Is("middle")) {
        return TVerticalAlign::Middle;
    }
    if (v.Is("baseline")) {
        return TVerticalAlign::Baseline;
    }
    if (v.Is("bottom")) {
        return TVerticalAlign::Bottom;
    }
    if (v.Is("sub")) {
        return TVerticalAlign::Sub;
    }
    if (v.Is("super")) {
        return TVerticalAlign::Super;
    }
    return std::nullopt;
}

// Anything that is not "absolute" or "relative" gives Static, including an unset value.
TPositionKind TProperties::GetPosition() const {
    const TPropValue& v = (*this)[TPropIndex::Position];
    if (v.Is("absolute")) {
        return TPositionKind::Absolute;
    }
    return v.Is("relative") ? TPositionKind::Relative : TPositionKind::Static;
}

// The position of a name in kNames is cast straight to TListStyle, so this array must stay in the
// enumeration's order. No match gives Blank, which sits at index 0.
TListStyle TProperties::GetListStyleType() const {
    static constexpr std::string_view kNames[] = {"blank",       "circle",      "decimal", "disc",
                                                  "lower-alpha", "lower-roman", "none",    "square",
                                                  "upper-alpha", "upper-roman"};
    const TPropValue& v = (*this)[TPropIndex::ListStyleType];
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (v.Is(kNames[i])) {
            return static_cast<TListStyle>(i);
        }
    }
    return TListStyle::Blank;
}

std::string TProperties::GetListStyleImage() const {
    return UrlValue((*this)[TPropIndex::ListStyleImage]);
}
std::string TProperties::GetBackgroundImage() const {
    return UrlValue((*this)[TPropIndex::BackgroundImage]);
}
bool TProperties::DisplayNone() const {
    return (*this)[TPropIndex::Display].Is("none");
}
bool TProperties::IsOverflowHidden() const {
    // A scrolling box inside a page shows no scroll bar here; like a hidden one it keeps
    // its size and clips what lies outside it.
    const TPropValue& v = (*this)[TPropIndex::Overflow];
    return v.Is("hidden") || v.Is("auto") || v.Is("scroll") || v.Is("clip");
}
bool TProperties::CollapseBorders() const {
    return (*this)[TPropIndex::BorderCollapse].Is("collapse");
}
bool TProperties::IsHidden() const {
    return (*this)[TPropIndex::Visibility].IsIntValue(1);
}

// A number is returned as is. Text counts only when strtol uses the whole string and the string is
// not empty: "5" gives 5, while "5px", "auto" and "" give 0.
int TProperties::GetZIndex() const {
    const TPropValue& v = (*this)[TPropIndex::ZIndex];
    if (v.IsNumber()) {
        return v.AsInt();
    }
    char* end = nullptr;
    const long n = std::strtol(v.Text().c_str(), &end, 10);
    return (end != nullptr && *end == '\0' && !v.Text().empty()) ? static_cast<int>(n) : 0;
}

std::string TProperties::GetFontVariant() const {
    const TPropValue& v = (*this)[TPropIndex::FontVariant];
    return v.IsText() ? v.Text() : "normal";
}

// Text values use code 0. Numeric codes outside 0..4 fall back to Normal, so the first five
// enumerators must keep the same order as the codes.
TWhiteSpace TProperties::GetWhiteSpace() const {
    const TPropValue& v = (*this)[TPropIndex::WhiteSpace];
    const int code = v.IsText() ? 0 : v.AsInt();
    return code >= 0 && code <= 4 ? static_cast<TWhiteSpace>(code) : TWhiteSpace::Normal;
}

int TProperties::GetTextTransform() const {
    return (*this)[TPropIndex::TextTransform].AsInt();
}
bool TProperties::BreakBefore() const {
    return (*this)[TPropIndex::PageBreakBefore].Is("always");
}
bool TProperties::BreakAfter() const {
    return (*this)[TPropIndex::PageBreakAfter].Is("always");
}
bool TProperties::AvoidPageBreakInside() const {
    return (*this)[TPropIndex::PageBreakInside].Is("avoid");
}

// As with list styles, the index in kNames becomes the enumerator, so the order must match. An
// unknown style gives None at index 0.
TCssBorderStyle TProperties::GetBorderStyle() const {
    static constexpr std::string_view kNames[] = {"none",  "solid",  "inset",  "outset", "groove",
                                                  "ridge", "dashed", "dotted", "double"};
    const TPropValue& v = (*this)[TPropIndex::BorderStyle];
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (v.Is(kNames[i])) {
            return static_cast<TCssBorderStyle>(i);
        }
    }
    return TCssBorderStyle::None;
}

// Both conditions are needed. An integer left in a slot that was never assigned still yields
// clNone.
TColorValue TProperties::GetBackgroundColor() const {
    const TPropValue& v = (*this)[TPropIndex::BackgroundColor];
    return (v.IsInt() && IsAssigned(TPropIndex::BackgroundColor)) ? v.AsColor() : clNone;
}

// A bare number multiplies the normal height: 1.5 with normalHeight 16 gives lround(24.0) = 24. A
// unitless text such as "1.2" is handled the same way. Text with a unit goes to LengthConv. The
// result -1 marks a value that is not text or that SplitNumberUnit rejects.
int TProperties::GetLineHeight(int normalHeight) const {
    const TPropValue& v = (*this)[TPropIndex::LineHeight];
    if (v.IsNumber()) {
        return static_cast<int>(std::lround(v.AsDouble() * normalHeight));
    }
    if (!v.IsText()) {
        return -1;
    }
    double n = 0;
    std::string_view unit;
    if (!SplitNumberUnit(v.Text(), n, unit)) {
        return -1;
    }
    if (unit.empty()) {
        return static_cast<int>(std::lround(n * normalHeight));
    }
    return LengthConv(v.Text(), true, EmPixels, -1, EmPixels, ExPixels);
}

// isPercent is cleared first, so a caller's stale flag never survives a call that finds no '%'.
int TProperties::GetTextIndent(bool& isPercent) const {
    const TPropValue& v = (*this)[TPropIndex::TextIndent];
    isPercent = false;
    if (v.IsNumber()) {
        return v.AsInt();
    }
    const std::string& t = v.Text();
    // Any '%' in the text sets the flag and converts with 100 as the third argument, so the caller
    // applies the result to its own width.
    if (t.find('%') != std::string::npos) {
        isPercent = true;
        return LengthConv(t, true, 100, 0, EmPixels, EmPixels);
    }
    return LengthConv(t, false, 0, 0, EmPixels, EmPixels);
}

// Position words are lowercased and split. With one word, "top" or "bottom" sets Y and centres X;
// any other word sets X and centres Y, so "30%" gives X Percent and Y Center. With two or more
// words only the first two are read.
TBackground TProperties::GetBackground() const {
    TBackground bg;
    const TPropValue& pos = (*this)[TPropIndex::BackgroundPosition];
    if (pos.IsText()) {
        // left/top both map to Near and right/bottom both to Far, so the same lambda serves either
        // axis; horizontal is not used.
        auto word = [this](const std::string& w, bool horizontal) {
            TBackgroundPos p;
            if (w == "center") {
                p.Kind = TBackgroundPos::TKind::Center;
            } else if (w == "left" || w == "top") {
                p.Kind = TBackgroundPos::TKind::Near;
            } else if (w == "right" || w == "bottom") {
                p.Kind = TBackgroundPos::TKind::Far;
            } else if (w.find('%') != std::string::npos) {
                p.Kind = TBackgroundPos::TKind::Percent;
                p.Value = LengthConv(w, true, 100, 0, EmPixels, ExPixels);
            } else {
                // This branch leaves the kind that TBackgroundPos starts with and stores only the
                // converted length.
                p.Value = LengthConv(w, true, 100, 0, EmPixels, ExPixels);
            }
            (void)horizontal;
            return p;
        };
        const auto words = Words(LowerAscii(pos.Text()));
        const TBackgroundPos center{TBackgroundPos::TKind::Center, 0};
        if (words.size() == 1) {
            const std::string& w = words[0];
            if (w == "top" || w == "bottom") {
                bg.X = center;
                bg.Y = word(w, false);
            } else {
                bg.X = word(w, true);
                bg.Y = center;
            }
        } else if (words.size() >= 2) {
            // Keywords may come in either order ("top left"); numbers are x then y.
            if (words[0] == "top" || words[0] == "bottom" || words[1] == "left" ||
                words[1] == "right") {
                bg.X = word(words[1], true);
                bg.Y = word(words[0], false);
            } else {
                bg.X = word(words[0], true);
                bg.Y = word(words[1], false);
            }
        }
    }
    // Both axes repeat unless one of these three keywords turns an axis off; any other value keeps
    // TBackground's starting flags.
    const TPropValue& rep = (*this)[TPropIndex::BackgroundRepeat];
    if (rep.Is("no-repeat")) {
        bg.RepeatX = bg.RepeatY = false;
    } else if (rep.Is("repeat-x")) {
        bg.RepeatY = false;
    } else if (rep.Is("repeat-y")) {
        bg.RepeatX = false;
    }
    bg.Fixed = (*this)[TPropIndex::BackgroundAttachment].Is("fixed");
    return bg;
}

// min-width and max-width applied to a resolved content width. An automatic width that
// would fill more than max-width (or less than min-width) of the line becomes that limit,
// so "max-width: 60em; margin: auto" centres a column as browsers do; floats and
// positioned boxes keep their shrink-to-fit width, which the layout works out later.
int TProperties::LimitWidth(int width, int lineWidth, int em, int ex, int across, bool borderBox,
                            const TBoxValues& box) const {
    // Returns -1 when there is no limit (not text, "none" or "auto"). With border-box the limit
    // covers padding and border, so across is taken off to compare content widths: max-width 600
    // with across 40 becomes 560.
    const auto limit = [&](TPropIndex p) {
        const TPropValue& v = (*this)[p];
        if (!v.IsText() || v.Is("none") || v.Is("auto")) {
            return -1;
        }
        int n = LengthConv(v.Text(), false, lineWidth, -1, em, ex);
        if (n >= 0 && borderBox) {
            n = std::max(0, n - across);
        }
        return n;
    };
    const int most = limit(TPropIndex::MaxWidth);
    const int least = limit(TPropIndex::MinWidth);
    // With neither limit set, the width is returned unchanged, Auto included.
    if (most < 0 && least < 0) {
        return width;
    }
    if (width == Auto) {
        if (GetFloat().value_or(TFloatKind::None) != TFloatKind::None ||
            GetPosition() == TPositionKind::Absolute) {
            return Auto;
        }
        const auto margin = [&](TPropIndex p) { return box[p] == Auto ? 0 : box[p]; };
        const int filled =
            lineWidth - margin(TPropIndex::MarginLeft) - margin(TPropIndex::MarginRight) - across;
        if (most >= 0 && filled > most) {
            return least > most ? least : most;
        }
        if (least >= 0 && filled < least) {
            return least;
        }
        return Auto;
    }
    // max-width is applied first and min-width second, so min-width wins when they conflict: width
    // 500, max 300 and min 400 give 400.
    if (most >= 0) {
        width = std::min(width, most);
    }
    if (least >= 0) {
        width = std::max(width, least);
    }
    return width;
}

// Order matters. Padding and border widths must be stored before width and height, because across
// and down are read back from box. Margins must also come before LimitWidth, which reads them.
// AutoCount counts auto horizontal margins and an auto width. A slot that gets no value keeps
// whatever TBoxValues starts with.
TBoxValues TProperties::GetBoxValues(int w, int h, int em, int ex) const {
    TBoxValues box;
    auto set = [&box](TPropIndex p, int v) { box.V[static_cast<std::size_t>(Idx(p))] = v; };
    auto color = [&](TPropIndex p) {
        const TPropValue& v = (*this)[p];
        set(p, static_cast<int>(v.IsInt() ? v.AsColor() : clNone));
    };
    color(TPropIndex::BackgroundColor);
    color(TPropIndex::BorderColor);

    // An AutoParagraph code becomes AutoParagraphPixels and marks that side for collapsing.
    // IntNull and unknown values leave the slot as it was.
    for (TPropIndex p : {TPropIndex::MarginTop, TPropIndex::MarginBottom}) {
        const TPropValue& v = (*this)[p];
        if (v.IsText()) {
            set(p, LengthConv(v.Text(), false, w, 0, em, ex));
        } else if (v.IsIntValue(AutoParagraph)) {
            set(p, AutoParagraphPixels);
            (p == TPropIndex::MarginTop ? box.CollapseTop : box.CollapseBottom) = true;
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            set(p, v.AsInt());
        }
    }
    for (TPropIndex p : {TPropIndex::MarginRight, TPropIndex::MarginLeft}) {
        const TPropValue& v = (*this)[p];
        // "auto" is checked before IsText, so the keyword never reaches LengthConv.
        if (v.Is("auto") || v.IsIntValue(Auto)) {
            set(p, Auto);
            ++box.AutoCount;
        } else if (v.IsText()) {
            set(p, LengthConv(v.Text(), false, w, 0, em, ex));
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            set(p, v.AsInt());
        }
    }
    // This relies on PaddingTop through PaddingLeft being contiguous in TPropIndex. The border
    // loop below needs the same for the width and style runs, in the same side order.
    for (int i = Idx(TPropIndex::PaddingTop); i <= Idx(TPropIndex::PaddingLeft); ++i) {
        const TPropValue& v = Props[static_cast<std::size_t>(i)];
        if (v.IsText()) {
            box.V[static_cast<std::size_t>(i)] = LengthConv(v.Text(), false, w, 0, em, ex);
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            box.V[static_cast<std::size_t>(i)] = v.AsInt();
        }
    }
    for (int side = 0; side < 4; ++side) {
        const int i = Idx(TPropIndex::BorderTopWidth) + side;
        const TPropValue& style =
            Props[static_cast<std::size_t>(Idx(TPropIndex::BorderTopStyle) + side)];
        const TPropValue& v = Props[static_cast<std::size_t>(i)];
        // 4 is used when a side has a style but its width is not recognised. thin, medium and
        // thick map to 2, 4 and 6.
        int width = 4;
        // A side whose style is none, or was never given, draws no border.
        if (!style.IsText() || style.Is("none")) {
            width = 0;
        } else if (v.Is("thin")) {
            width = 2;
        } else if (v.Is("medium")) {
            width = 4;
        } else if (v.Is("thick")) {
            width = 6;
        } else if (v.IsText()) {
            width = LengthConv(v.Text(), false, w, 4, em, ex);
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            width = v.AsInt();
        }
        box.V[static_cast<std::size_t>(i)] = width;
    }
    {
        const TPropValue& v = (*this)[TPropIndex::Width];
        int width = Auto;
        if (v.IsText()) {
            width = LengthConv(v.Text(), false, w, Auto, em, ex);
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            width = v.AsInt();
        }
        const int across = box[TPropIndex::PaddingLeft] + box[TPropIndex::PaddingRight] +
                           box[TPropIndex::BorderLeftWidth] + box[TPropIndex::BorderRightWidth];
        const bool borderBox = (*this)[TPropIndex::BoxSizing].Is("border-box");
        // With border-box the given width includes padding and border. Width 200 with 10px padding
        // and 2px borders on each side gives across 24 and a content width of 176, floored at 0.
        if (width != Auto && borderBox) {
            width = std::max(0, width - across);
        }
        width = LimitWidth(width, w, em, ex, across, borderBox, box);
        if (width == Auto) {
            ++box.AutoCount;
        }
        set(TPropIndex::Width, width);
    }
    {
        const TPropValue& v = (*this)[TPropIndex::Height];
        const int down = box[TPropIndex::PaddingTop] + box[TPropIndex::PaddingBottom] +
                         box[TPropIndex::BorderTopWidth] + box[TPropIndex::BorderBottomWidth];
        // There is no auto height; unset or unrecognised values give 0. Percentage heights have
        // padding and border removed even without border-box.
        int height = 0;
        if (v.IsText()) {
            height = LengthConv(v.Text(), false, h, 0, em, ex);
            if (v.Text().find('%') != std::string::npos ||
                (*this)[TPropIndex::BoxSizing].Is("border-box")) {
                height = std::max(0, height - down);
            }
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            height = v.AsInt();
        }
        // A given height is a least height here; a smaller max-height lowers it.
        if (const TPropValue& most = (*this)[TPropIndex::MaxHeight]; most.IsText()) {
            const int limit = LengthConv(most.Text(), false, h, -1, em, ex);
            if (limit >= 0 && height > limit) {
                height = limit;
            }
        }
        set(TPropIndex::Height, height);
    }
    for (TPropIndex p :
         {TPropIndex::Top, TPropIndex::Bottom, TPropIndex::Right, TPropIndex::Left}) {
        const TPropValue& v = (*this)[p];
        // Offsets start as Auto, and IntNull leaves them Auto. Top is converted against h, the
        // other three against w.
        int value = Auto;
        if (v.IsText()) {
            value = LengthConv(v.Text(), false, p == TPropIndex::Top ? h : w, Auto, em, ex);
        } else if (v.IsNumber() && !v.IsIntValue(IntNull)) {
            value = v.AsInt();
        }
        set(p, value);
    }
    return box;
}

} // namespace qv
