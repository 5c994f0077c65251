/*
 * Turns selector text into TComplexSelector values. TSelectorReader moves one position through the
 * text, reading compound selectors joined by combinators and adding ID, class and tag counts for
 * the specificity. It returns nullopt for anything it does not take, such as namespaces,
 * pseudo-elements, unknown pseudo-classes or a dangling combinator. SplitSelectorGroup cuts a
 * comma list outside brackets and quotes, and each piece can then be parsed. KeySpecificity
 * estimates a specificity from a short key string.
 */
#include "engine/parse/Selector.h"

#include <algorithm>

namespace qv {
namespace {

// The argument of ":nth-child()": "odd", "even", "b", "an", "an+b" or "an-b" (a and b
// integers, a may be "", "+" or "-"), spaces around the sign allowed. The counts stay in a
// range where a*n+b cannot overflow for any sibling index.
bool ParseNth(std::string_view text, std::pair<int, int>& ab) {
    // Whitespace is removed and letters are lowercased first, so "2N + 1" becomes "2n+1".
    // Examples: "-n+3" gives (-1,3), "3n" gives (3,0), "+5" gives (0,5), and "n-" fails because
    // number needs digits.
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (s == "odd") {
        ab = {2, 1};
        return true;
    }
    if (s == "even") {
        ab = {2, 0};
        return true;
    }
    const auto number = [](std::string_view digits, int& out) {
        // Six digits at most keeps each count below one million.
        if (digits.empty() || digits.size() > 6) {
            return false;
        }
        out = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                return false;
            }
            out = out * 10 + (c - '0');
        }
        return true;
    };
    const std::size_t n = s.find('n');
    int a = 0;
    int b = 0;
    std::string_view rest = s;
    if (n != std::string::npos) {
        std::string_view coef = std::string_view(s).substr(0, n);
        int sign = 1;
        if (!coef.empty() && (coef[0] == '+' || coef[0] == '-')) {
            sign = coef[0] == '-' ? -1 : 1;
            coef.remove_prefix(1);
        }
        if (coef.empty()) {
            a = 1;
        } else if (!number(coef, a)) {
            return false;
        }
        a *= sign;
        rest = std::string_view(s).substr(n + 1);
        if (rest.empty()) {
            ab = {a, 0};
            return true;
        }
        // After the n only a sign may follow, so "2n1" is rejected.
        if (rest[0] != '+' && rest[0] != '-') {
            return false;
        }
    }
    int sign = 1;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = rest[0] == '-' ? -1 : 1;
        rest.remove_prefix(1);
    }
    if (!number(rest, b)) {
        return false;
    }
    ab = {a, sign * b};
    return true;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80 || c == '\\';
}

struct TCounts {
    unsigned Ids = 0, Classes = 0, Tags = 0;
    void Add(const TCounts& o) {
        Ids += o.Ids;
        Classes += o.Classes;
        Tags += o.Tags;
    }
    // Each count is clamped to 255 and packed into its own byte, so one ID (65536) outranks any
    // number of classes. "#a .b c" gives 65536 + 256 + 1 = 65793.
    std::uint32_t Value() const {
        return std::min(Ids, 255U) * 65536U + std::min(Classes, 255U) * 256U + std::min(Tags, 255U);
    }
};

class TSelectorReader {
public:
    explicit TSelectorReader(std::string_view text) : Text(text) {}

    std::optional<TComplexSelector> Read() {
        TComplexSelector out;
        TCounts counts;
        SkipSpaces();
        char combinator = 0;
        while (Pos < Text.size()) {
            TCompoundSelector part;
            if (!Compound(part, counts, true)) {
                return std::nullopt;
            }
            part.Combinator = combinator;
            out.Parts.push_back(std::move(part));
            // Reading stops with nullopt once the chain has more than MaxSelectorParts compounds.
            if (out.Parts.size() > MaxSelectorParts) {
                return std::nullopt;
            }
            // Whitespace alone means the descendant combinator. An explicit '>', '+' or '~' takes
            // its place, with spaces on either side. Any other character that follows a compound
            // directly, as in "a)", fails.
            const bool spaced = SkipSpaces();
            if (Pos >= Text.size()) {
                break;
            }
            const char c = Text[Pos];
            if (c == '>' || c == '+' || c == '~') {
                combinator = c;
                ++Pos;
                SkipSpaces();
                if (Pos >= Text.size()) {
                    return std::nullopt; // "ul >" has nothing to apply to
                }
            } else if (spaced) {
                combinator = ' ';
            } else {
                return std::nullopt;
            }
        }
        if (out.Parts.empty()) {
            return std::nullopt;
        }
        out.Specificity = counts.Value();
        // Plain is cleared by any child or sibling combinator, attribute test, structural
        // pseudo-class, :not, or a bare "*" compound. AsksLastChild also looks inside :not.
        for (const TCompoundSelector& p : out.Parts) {
            const bool universal =
                p.Tag.empty() && p.Classes.empty() && p.ID.empty() && p.Pseudo.empty();
            if ((p.Combinator != 0 && p.Combinator != ' ') || !p.Attributes.empty() ||
                p.FirstChild || p.LastChild || !p.NthChild.empty() || !p.Not.empty() || universal) {
                out.Plain = false;
            }
            out.AsksLastChild = out.AsksLastChild || p.LastChild;
            for (const TCompoundSelector& n : p.Not) {
                out.AsksLastChild = out.AsksLastChild || n.LastChild;
            }
        }
        return out;
    }

private:
    bool SkipSpaces() {
        const std::size_t start = Pos;
        while (Pos < Text.size() && IsSpace(Text[Pos])) {
            ++Pos;
        }
        return Pos > start;
    }

    // Everything is lowercased, class and ID names included. A backslash makes the next character
    // part of the name, so "a\.b" reads as "a.b".
    std::string Ident() {
        std::string out;
        while (Pos < Text.size() && IsIdentChar(Text[Pos])) {
            if (Text[Pos] == '\\' && Pos + 1 < Text.size()) {
                ++Pos; // an escaped character stands for itself
            }
            out += Lower(Text[Pos++]);
        }
        return out;
    }

    // An optional tag or '*' is followed by any run of '.', '#', '[' and ':' parts. A compound
    // with none of these returns false. Inside :not, allowNot is false, so nested :not is
    // rejected. The inner counts are added to the outer ones, while :not itself adds nothing.
    bool Compound(TCompoundSelector& part, TCounts& counts, bool allowNot) {
        bool any = false;
        if (Pos < Text.size() && Text[Pos] == '*') {
            ++Pos;
            any = true;
            if (Pos < Text.size() && Text[Pos] == '|') {
                return false; // namespaces
            }
        } else if (Pos < Text.size() && IsIdentChar(Text[Pos])) {
            part.Tag = Ident();
            if (part.Tag.empty() || (Pos < Text.size() && Text[Pos] == '|')) {
                return false;
            }
            ++counts.Tags;
            any = true;
        }
        while (Pos < Text.size()) {
            const char c = Text[Pos];
            if (c == '.' || c == '#') {
                ++Pos;
                std::string name = Ident();
                if (name.empty()) {
                    return false;
                }
                if (c == '.') {
                    part.Classes.push_back(std::move(name));
                    ++counts.Classes;
                } else {
                    // Repeating the same ID is accepted; two different IDs are not.
                    if (!part.ID.empty() && part.ID != name) {
                        return false; // two IDs never match one element
                    }
                    part.ID = std::move(name);
                    ++counts.Ids;
                }
            } else if (c == '[') {
                ++Pos;
                TAttributeTest test;
                if (!Attribute(test)) {
                    return false;
                }
                part.Attributes.push_back(std::move(test));
                ++counts.Classes;
            } else if (c == ':') {
                ++Pos;
                if (Pos < Text.size() && Text[Pos] == ':') {
                    return false; // pseudo-elements generate content this engine lacks
                }
                const std::string name = Ident();
                if (name == "link" || name == "visited" || name == "hover") {
                    // Only one of link, visited and hover is allowed per compound; repeating the
                    // same one is fine.
                    if (!part.Pseudo.empty() && part.Pseudo != name) {
                        return false;
                    }
                    part.Pseudo = name;
                    ++counts.Classes;
                } else if (name == "first-child") {
                    part.FirstChild = true;
                    ++counts.Classes;
                } else if (name == "last-child") {
                    part.LastChild = true;
                    ++counts.Classes;
                } else if (name == "only-child") {
                    part.FirstChild = true;
                    part.LastChild = true;
                    ++counts.Classes;
                } else if (name == "nth-child" && Pos < Text.size() && Text[Pos] == '(') {
                    // The first ')' ends the argument, so the argument itself can never contain
                    // ')'.
                    const std::size_t close = Text.find(')', Pos);
                    std::pair<int, int> ab;
                    if (close == std::string_view::npos ||
                        !ParseNth(Text.substr(Pos + 1, close - Pos - 1), ab)) {
                        return false;
                    }
                    Pos = close + 1;
                    part.NthChild.push_back(ab);
                    ++counts.Classes;
                } else if (name == "not" && allowNot && Pos < Text.size() && Text[Pos] == '(') {
                    ++Pos;
                    SkipSpaces();
                    TCompoundSelector inner;
                    TCounts innerCounts;
                    if (!Compound(inner, innerCounts, false)) {
                        return false;
                    }
                    SkipSpaces();
                    if (Pos >= Text.size() || Text[Pos] != ')') {
                        return false;
                    }
                    ++Pos;
                    counts.Add(innerCounts);
                    part.Not.push_back(std::move(inner));
                } else {
                    return false;
                }
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    // Called just after '['. A bare "[name]" returns with Op and Value left untouched. For
    // two-character operators only the first character is stored in Op. A quoted value is taken
    // raw up to the matching quote; an unquoted one takes identifier characters without
    // lowercasing.
    bool Attribute(TAttributeTest& test) {
        SkipSpaces();
        test.Name = Ident();
        // '|' may begin "|=" or a namespace prefix. "[lang|=en]" is accepted and "[svg|href]" is
        // rejected.
        const bool dashMatch = Pos + 1 < Text.size() && Text[Pos] == '|' && Text[Pos + 1] == '=';
        if (test.Name.empty() || (Pos < Text.size() && Text[Pos] == '|' && !dashMatch)) {
            return false; // "[svg|href]": namespaces
        }
        SkipSpaces();
        if (Pos >= Text.size()) {
            return false;
        }
        if (Text[Pos] == ']') {
            ++Pos;
            return true;
        }
        char op = Text[Pos];
        if (op == '=') {
            ++Pos;
        } else if ((op == '~' || op == '|' || op == '^' || op == '$' || op == '*') &&
                   Pos + 1 < Text.size() && Text[Pos + 1] == '=') {
            Pos += 2;
        } else {
            return false;
        }
        test.Op = op;
        SkipSpaces();
        if (Pos < Text.size() && (Text[Pos] == '"' || Text[Pos] == '\'')) {
            const char quote = Text[Pos++];
            const std::size_t end = Text.find(quote, Pos);
            if (end == std::string_view::npos) {
                return false;
            }
            test.Value = std::string(Text.substr(Pos, end - Pos));
            Pos = end + 1;
        } else {
            while (Pos < Text.size() && IsIdentChar(Text[Pos])) {
                test.Value += Text[Pos++];
            }
        }
        SkipSpaces();
        if (Pos < Text.size() && (Text[Pos] == 'i' || Text[Pos] == 'I')) {
            ++Pos; // a case flag; values are compared as written either way
            SkipSpaces();
        }
        if (Pos >= Text.size() || Text[Pos] != ']') {
            return false;
        }
        ++Pos;
        return true;
    }

    std::string_view Text;
    std::size_t Pos = 0;
};

} // namespace

std::optional<TComplexSelector> ParseSelector(std::string_view text) {
    return TSelectorReader(text).Read();
}

// The pieces are not trimmed: "a, b:not(c,d)" gives "a" and " b:not(c,d)". Empty input gives one
// empty piece, and a closing bracket at depth 0 is ignored.
std::vector<std::string_view> SplitSelectorGroup(std::string_view group) {
    std::vector<std::string_view> out;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const char c = group[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(group.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(group.substr(start));
    return out;
}

// A key starting with "::" gives 0. A non-empty key that does not start with '#', '.' or ':'
// counts one tag. Then each '#' counts an ID and each '.' or ':' a class. "p.a.b" gives 1 + 2*256
// = 513, and "#x" gives 65536.
std::uint32_t KeySpecificity(std::string_view key) {
    if (key.substr(0, 2) == "::") {
        return 0;
    }
    TCounts counts;
    const std::size_t first = key.find_first_of("#.:");
    if (first != 0 && !key.empty()) {
        counts.Tags = 1;
    }
    for (char c : key) {
        if (c == '#') {
            ++counts.Ids;
        } else if (c == '.' || c == ':') {
            ++counts.Classes;
        }
    }
    return counts.Value();
}

} // namespace qv
