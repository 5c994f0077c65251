// Shorthand properties of style sheets and STYLE attributes, spread over the single
// properties of the style record, and url(...) resolution for linked sheets.

#include "engine/parse/Colors.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/StylePars.h"
#include "engine/parse/UrlHelpers.h"

#include <array>
#include <vector>

namespace qv {
namespace {

// Side order used both to fill four-value shorthands and to name each side's property, so it must
// stay top, right, bottom, left.
constexpr std::array<std::string_view, 4> kSides = {"top", "right", "bottom", "left"};

// Words that SetBorder sends to the "-style" property; any word that is neither one of these nor a
// color becomes a width.
constexpr std::array<std::string_view, 9> kBorderStyles = {
    "none", "solid", "dashed", "dotted", "double", "groove", "inset", "outset", "ridge"};

struct TFontKeyword {
    std::string_view Word;
    std::string_view Property;
};
// Matched by exact word, first entry wins, so "normal" always lands on font-weight and never on
// font-style or font-variant.
constexpr TFontKeyword kFontKeywords[] = {
    {"italic", "font-style"},       {"oblique", "font-style"},  {"normal", "font-weight"},
    {"bolder", "font-weight"},      {"lighter", "font-weight"}, {"bold", "font-weight"},
    {"small-caps", "font-variant"}, {"larger", "font-size"},    {"smaller", "font-size"},
    {"xx-small", "font-size"},      {"x-small", "font-size"},   {"small", "font-size"},
    {"medium", "font-size"},        {"large", "font-size"},     {"x-large", "font-size"},
    {"xx-large", "font-size"},
};

// Cap on the words SplitWords keeps and the groups TakeGroups removes for the border and
// background shorthands; anything past it is dropped without notice.
constexpr std::size_t kMaxWords = 7;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Cat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// At most `limit` words. Runs of blanks are one separator and ", " joins (so a font
// family list stays one word); quoted text is one word; "12pt/14pt" is two words.
std::vector<std::string> SplitWords(std::string_view value, std::size_t limit) {
    const std::string trimmed = TrimAscii(value);
    std::string s;
    s.reserve(trimmed.size());
    for (char c : trimmed) {
        if (IsBlank(c)) {
            // A blank right after a comma is dropped, so "Arial, serif" becomes the single word
            // "Arial,serif".
            if (!s.empty() && s.back() != ' ' && s.back() != ',') {
                s += ' ';
            }
        } else {
            s += c;
        }
    }
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    auto finish = [&] {
        if (word.empty()) {
            return;
        }
        // The search starts at index 1 so a word that already begins with '/' is not split again;
        // "12pt/14pt" gives "12pt" and "/14pt", and the kept '/' is how SetFont spots the line
        // height. Only the first slash splits.
        const std::size_t slash = word.find('/', 1);
        if (slash != std::string::npos) {
            words.push_back(word.substr(0, slash));
            words.push_back(word.substr(slash));
        } else {
            words.push_back(word);
        }
        word.clear();
    };
    for (char c : s) {
        if (quote != 0) {
            word += c;
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            word += c;
            quote = c;
        } else if (c == ' ') {
            finish();
        } else {
            word += c;
        }
    }
    finish();
    // The limit applies after slash splitting, so "12pt/14pt" uses two of the allowed words.
    if (words.size() > limit) {
        words.resize(limit);
    }
    return words;
}

// Takes the groups that start with one of the prefixes, up to their ')', out of the value
// (leaving a blank), in the order they appear.
std::vector<std::string> TakeGroups(std::string& value,
                                    std::initializer_list<std::string_view> prefixes,
                                    std::size_t limit) {
    std::vector<std::string> groups;
    // The earliest match among all prefixes is taken each round, so groups come out in text order.
    // The blank left in place keeps the words on either side from joining.
    while (groups.size() < limit) {
        std::size_t at = std::string::npos;
        for (std::string_view p : prefixes) {
            at = std::min(at, value.find(p));
        }
        if (at == std::string::npos) {
            break;
        }
        std::size_t close = value.find(')', at);
        // A group with no ')' runs to the end of the value.
        close = close == std::string::npos ? value.size() : close + 1;
        groups.push_back(value.substr(at, close - at));
        std::string rest = value.substr(0, at);
        rest += ' ';
        rest.append(value, close, std::string::npos);
        value = std::move(rest);
    }
    return groups;
}

// Any word starting with '#' counts as a color without its digits being checked; other words must
// be a known color name.
bool IsColorWord(std::string_view word) {
    TColorValue c = 0;
    return (!word.empty() && word[0] == '#') || ColorFromName(word, c);
}

bool IsBorderStyle(std::string_view word) {
    for (std::string_view s : kBorderStyles) {
        if (s == word) {
            return true;
        }
    }
    return false;
}

std::string_view FontKeywordProperty(std::string_view word) {
    for (const auto& k : kFontKeywords) {
        if (k.Word == word) {
            return k.Property;
        }
    }
    return {};
}

// Digits only, with no sign; the value is clamped at 1000000 on each step so a long run of digits
// cannot overflow.
bool IsInteger(std::string_view word, long& value) {
    if (word.empty()) {
        return false;
    }
    value = 0;
    for (char c : word) {
        if (!IsDigit(c)) {
            return false;
        }
        value = std::min(value * 10 + (c - '0'), 1000000L);
    }
    return true;
}

// With a base holding "://", full URLs are kept and others are combined with it. Otherwise the
// reference is converted to a path and kept when it has a drive letter or starts with two
// backslashes; any other path is put after the base.
std::string ResolveOne(std::string_view reference, std::string_view base) {
    const std::string ref(Unquote(TrimAscii(reference)));
    if (base.find("://") != std::string_view::npos) {
        return IsFullUrl(ref) ? ref : Combine(base, ref);
    }
    std::string path = HtmlToDos(ref);
    if ((path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0) {
        return path;
    }
    return Cat(base, path);
}

// "margin: 1px 2px" and its kin: top, right, bottom, left from one to four words.
void SetFourSides(std::string_view prefix, std::string_view suffix, std::string_view value,
                  const TPropertySetter& set) {
    const auto w = SplitWords(value, 4);
    if (w.empty()) {
        return;
    }
    std::array<std::string_view, 4> v;
    // One to four words spread as in CSS: "1px 2px 3px" gives top 1px, right 2px, bottom 3px and
    // left 2px, the right value repeated.
    switch (w.size()) {
    case 1:
        v = {w[0], w[0], w[0], w[0]};
        break;
    case 2:
        v = {w[0], w[1], w[0], w[1]};
        break;
    case 3:
        v = {w[0], w[1], w[2], w[1]};
        break;
    default:
        v = {w[0], w[1], w[2], w[3]};
        break;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        set(Cat(prefix, kSides[i], suffix), v[i]);
    }
}

void SetBorder(std::string_view name, std::string_view value, const TPropertySetter& set) {
    std::string rest(value);
    const std::string color = Cat(name, "-color");
    // rgb() and rgba() groups come out first so their inner commas and blanks are not split into
    // separate words.
    for (const auto& g : TakeGroups(rest, {"rgb(", "rgba("}, kMaxWords)) {
        set(color, g);
    }
    for (const auto& w : SplitWords(rest, kMaxWords)) {
        if (IsColorWord(w)) {
            set(color, w);
        } else if (IsBorderStyle(w)) {
            set(Cat(name, "-style"), w);
        } else if (name == "border") {
            // The plain "border" shorthand sets a width on each of the four sides, while
            // "border-top" and its kin set their own "-width" property.
            for (std::string_view side : kSides) {
                set(Cat("border-", side, "-width"), w);
            }
        } else {
            set(Cat(name, "-width"), w);
        }
    }
}

void SetFont(std::string_view value, const TPropertySetter& set) {
    for (const auto& w : SplitWords(value, kMaxWords)) {
        // Indexing w[0] is fine because SplitWords never yields an empty word.
        if (w[0] == '/') {
            set("line-height", std::string_view(w).substr(1));
        } else if (std::string_view p = FontKeywordProperty(w); !p.empty()) {
            set(p, w);
        } else if (!IsDigit(w[0])) {
            set("font-family", w);
        } else {
            // "12pt" is a size; so is "12", but "700" is a weight this shorthand drops.
            long n = 0;
            // "12pt" is not an integer and "12" is below 100, so both become the font size; "700"
            // passes neither test and sets nothing.
            if (!IsInteger(w, n) || n < 100) {
                set("font-size", w);
            }
        }
    }
}

void SetBackground(std::string_view value, std::string_view base, const TPropertySetter& set) {
    std::string rest(value);
    // A group starting "rgb" (rgba too) is the color; the only other prefix is "url(", which is
    // the image, resolved only when a base is given.
    for (const auto& g : TakeGroups(rest, {"rgb(", "rgba(", "url("}, kMaxWords)) {
        if (g.rfind("rgb", 0) == 0) {
            set("background-color", g);
        } else {
            set("background-image", base.empty() ? g : ResolveUrls(g, base));
        }
    }
    std::vector<std::string> left;
    for (const auto& w : SplitWords(rest, kMaxWords)) {
        if (IsColorWord(w)) {
            set("background-color", w);
        } else if (w == "none") {
            set("background-image", w);
        } else if (w.find("repeat") != std::string::npos) {
            set("background-repeat", w);
        } else if (w == "fixed" || w == "scroll") {
            set("background-attachment", w);
        } else {
            left.push_back(w);
        }
    }
    // Words left over are the position, and only the last two are kept: "left top 10px" sets "top
    // 10px".
    if (left.size() == 1) {
        set("background-position", left[0]);
    } else if (left.size() >= 2) {
        set("background-position", Cat(left[left.size() - 2], " ", left.back()));
    }
}

void SetListStyle(std::string_view value, std::string_view base, const TPropertySetter& set) {
    std::string type;
    // Every word without "url(" replaces the type, so the last such word wins: "square inside"
    // sets the type to "inside".
    for (const auto& w : SplitWords(value, kMaxWords)) {
        if (w.find("url(") != std::string::npos) {
            set("list-style-image", base.empty() ? w : ResolveUrls(w, base));
        } else {
            type = w;
        }
    }
    if (!type.empty()) {
        set("list-style-type", type);
    }
}

} // namespace

// Text outside url(...) groups is copied unchanged. A "url(" with no ')' takes the rest of the
// value as its reference and still gets a ')' appended.
std::string ResolveUrls(std::string_view value, std::string_view base) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = value.find("url(", from);
        if (at == std::string_view::npos) {
            break;
        }
        std::size_t close = value.find(')', at + 4);
        const std::size_t end = close == std::string_view::npos ? value.size() : close;
        out.append(value.substr(from, at - from));
        out += "url(";
        out += ResolveOne(value.substr(at + 4, end - at - 4), base);
        out += ')';
        from = close == std::string_view::npos ? value.size() : close + 1;
    }
    out.append(value.substr(from));
    return out;
}

// "flex: G S B" and its short forms, as browsers read them: a lone number grows from a
// zero basis, a lone length is the basis of an item that grows and shrinks.
void SetFlex(std::string_view value, const TPropertySetter& set) {
    // At most three words are read; a fourth is ignored.
    const std::vector<std::string> words = SplitWords(value, 3);
    if (words.empty()) {
        return;
    }
    const auto isNumber = [](const std::string& w) {
        double n = 0;
        std::string_view unit;
        return SplitNumberUnit(w, n, unit) && unit.empty();
    };
    std::string grow = "1";
    std::string shrink = "1";
    std::string basis = "0px";
    // The keyword forms: "none" gives 0 0 auto, "auto" gives 1 1 auto and "initial" gives 0 1
    // auto.
    if (words.size() == 1 && (words[0] == "none" || words[0] == "auto" || words[0] == "initial")) {
        grow = words[0] == "auto" ? "1" : "0";
        shrink = words[0] == "none" ? "0" : "1";
        basis = "auto";
    } else {
        // The first two unitless numbers are grow and shrink, and any other word is the basis (the
        // last one wins). "2" gives 2 1 0px, "10px" gives 1 1 10px and "1 2 3" gives basis "3".
        std::size_t numbers = 0;
        for (const std::string& w : words) {
            if (isNumber(w) && numbers < 2) {
                (numbers == 0 ? grow : shrink) = w;
                ++numbers;
            } else {
                basis = w;
            }
        }
    }
    set("flex-grow", grow);
    set("flex-shrink", shrink);
    set("flex-basis", basis);
}

void SetFlexFlow(std::string_view value, const TPropertySetter& set) {
    // Any word containing "wrap", "nowrap" and "wrap-reverse" included, is the wrap mode; every
    // other word is the direction.
    for (const std::string& w : SplitWords(value, 2)) {
        set(w.find("wrap") != std::string::npos ? "flex-wrap" : "flex-direction", w);
    }
}

// "gap: ROW [COLUMN]".
void SetGap(std::string_view value, const TPropertySetter& set) {
    // A single word sets both the row gap and the column gap.
    const std::vector<std::string> words = SplitWords(value, 2);
    if (words.empty()) {
        return;
    }
    set("row-gap", words[0]);
    set("column-gap", words.size() > 1 ? words[1] : words[0]);
}

// Returns true for every name it knows, even when the value yields no call, so callers never store
// that shorthand under its own name.
bool ExpandShorthand(std::string_view name, std::string_view value, std::string_view base,
                     const TPropertySetter& set) {
    if (name == "margin" || name == "padding") {
        SetFourSides(Cat(name, "-"), "", value, set);
    } else if (name == "border-width" || name == "border-color" || name == "border-style") {
        // name.substr(6) of "border-width" is "-width", which with the side gives
        // "border-top-width" and so on.
        SetFourSides("border-", name.substr(6), value, set);
    } else if (name == "border" || name == "border-top" || name == "border-right" ||
               name == "border-bottom" || name == "border-left") {
        SetBorder(name, value, set);
    } else if (name == "font") {
        SetFont(value, set);
    } else if (name == "background") {
        SetBackground(value, base, set);
    } else if (name == "list-style") {
        SetListStyle(value, base, set);
    } else if (name == "flex") {
        SetFlex(value, set);
    } else if (name == "flex-flow") {
        SetFlexFlow(value, set);
    } else if (name == "gap" || name == "grid-gap") {
        SetGap(value, set);
    } else if (name == "overflow-x" || name == "overflow-y") {
        // One scrolling direction makes the box scroll both ways in browsers.
        if (TrimAscii(value) != "visible") {
            set("overflow", value);
        }
    } else {
        // Any other name is for the caller to store unchanged.
        return false;
    }
    return true;
}

} // namespace qv
