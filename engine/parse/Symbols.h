/*
 * Lays the whole symbol space out as one byte-sized enumeration with fixed ranges: seven special
 * tokens, a start symbol for each of the 81 tags, an end symbol for each of the 57 tags that have
 * one, and 75 attribute-only names. The X-macro lists below produce the enumerators here and the
 * name tables in Symbols.cpp, so both follow the same order. The lookups take names to symbols,
 * and the range tests and start/end conversions rely on that order. TSymbolSet holds any subset as
 * a fixed bit array, and its constexpr operations let parser code build sets at compile time and
 * combine them.
 */
#pragma once
// The engine's lexical vocabulary: one enumeration for tag starts, tag ends, attribute
// names and the few special tokens the reader delivers, sets of those symbols that test
// membership in constant time, and the name tables of tags and attributes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qv {

// Tags with an end symbol, in table order. X(Enumerator, "NAME").
#define QV_TAGS_WITH_END(X)                                                                        \
    X(Html, "HTML")                                                                                \
    X(Title, "TITLE")                                                                              \
    X(Body, "BODY")                                                                                \
    X(Head, "HEAD")                                                                                \
    X(B, "B")                                                                                      \
    X(I, "I")                                                                                      \
    X(Heading, "H")                                                                                \
    X(Em, "EM")                                                                                    \
    X(Strong, "STRONG")                                                                            \
    X(U, "U")                                                                                      \
    X(Cite, "CITE")                                                                                \
    X(Var, "VAR")                                                                                  \
    X(Tt, "TT")                                                                                    \
    X(Code, "CODE")                                                                                \
    X(Kbd, "KBD")                                                                                  \
    X(Samp, "SAMP")                                                                                \
    X(Ol, "OL")                                                                                    \
    X(Ul, "UL")                                                                                    \
    X(Dir, "DIR")                                                                                  \
    X(Menu, "MENU")                                                                                \
    X(Dl, "DL")                                                                                    \
    X(A, "A")                                                                                      \
    X(Address, "ADDRESS")                                                                          \
    X(Blockquote, "BLOCKQUOTE")                                                                    \
    X(Pre, "PRE")                                                                                  \
    X(Center, "CENTER")                                                                            \
    X(Table, "TABLE")                                                                              \
    X(Td, "TD")                                                                                    \
    X(Th, "TH")                                                                                    \
    X(Caption, "CAPTION")                                                                          \
    X(Form, "FORM")                                                                                \
    X(TextArea, "TEXTAREA")                                                                        \
    X(Select, "SELECT")                                                                            \
    X(Option, "OPTION")                                                                            \
    X(Font, "FONT")                                                                                \
    X(Sub, "SUB")                                                                                  \
    X(Sup, "SUP")                                                                                  \
    X(Big, "BIG")                                                                                  \
    X(Small, "SMALL")                                                                              \
    X(P, "P")                                                                                      \
    X(Map, "MAP")                                                                                  \
    X(FrameSet, "FRAMESET")                                                                        \
    X(NoFrames, "NOFRAMES")                                                                        \
    X(Script, "SCRIPT")                                                                            \
    X(Div, "DIV")                                                                                  \
    X(S, "S")                                                                                      \
    X(Strike, "STRIKE")                                                                            \
    X(Tr, "TR")                                                                                    \
    X(NoBr, "NOBR")                                                                                \
    X(Style, "STYLE")                                                                              \
    X(Span, "SPAN")                                                                                \
    X(ColGroup, "COLGROUP")                                                                        \
    X(Label, "LABEL")                                                                              \
    X(THead, "THEAD")                                                                              \
    X(TBody, "TBODY")                                                                              \
    X(TFoot, "TFOOT")                                                                              \
    X(Object, "OBJECT")

// Tags without an end symbol: their end tags read as unlisted tags.
#define QV_TAGS_WITHOUT_END(X)                                                                     \
    X(Li, "LI")                                                                                    \
    X(Br, "BR")                                                                                    \
    X(Hr, "HR")                                                                                    \
    X(Dd, "DD")                                                                                    \
    X(Dt, "DT")                                                                                    \
    X(Img, "IMG")                                                                                  \
    X(Base, "BASE")                                                                                \
    X(Button, "BUTTON")                                                                            \
    X(Input, "INPUT")                                                                              \
    X(Selected, "SELECTED")                                                                        \
    X(BaseFont, "BASEFONT")                                                                        \
    X(Area, "AREA")                                                                                \
    X(Frame, "FRAME")                                                                              \
    X(Page, "PAGE")                                                                                \
    X(BgSound, "BGSOUND")                                                                          \
    X(Wrap, "WRAP")                                                                                \
    X(Meta, "META")                                                                                \
    X(Panel, "PANEL")                                                                              \
    X(Wbr, "WBR")                                                                                  \
    X(Link, "LINK")                                                                                \
    X(Col, "COL")                                                                                  \
    X(Param, "PARAM")                                                                              \
    X(ReadOnly, "READONLY")                                                                        \
    X(Embed, "EMBED")

// Attribute names that are not also tag names, in the order they first appear in the
// attribute table.
#define QV_ATTRIBUTE_SYMBOLS(X)                                                                    \
    X(Href, "HREF")                                                                                \
    X(Name, "NAME")                                                                                \
    X(Src, "SRC")                                                                                  \
    X(Alt, "ALT")                                                                                  \
    X(Align, "ALIGN")                                                                              \
    X(Text, "TEXT")                                                                                \
    X(BgColor, "BGCOLOR")                                                                          \
    X(Background, "BACKGROUND")                                                                    \
    X(ColSpan, "COLSPAN")                                                                          \
    X(RowSpan, "ROWSPAN")                                                                          \
    X(Border, "BORDER")                                                                            \
    X(CellPadding, "CELLPADDING")                                                                  \
    X(CellSpacing, "CELLSPACING")                                                                  \
    X(VAlign, "VALIGN")                                                                            \
    X(Width, "WIDTH")                                                                              \
    X(Start, "START")                                                                              \
    X(Value, "VALUE")                                                                              \
    X(Type, "TYPE")                                                                                \
    X(CheckBox, "CHECKBOX")                                                                        \
    X(Radio, "RADIO")                                                                              \
    X(Method, "METHOD")                                                                            \
    X(Action, "ACTION")                                                                            \
    X(Checked, "CHECKED")                                                                          \
    X(Size, "SIZE")                                                                                \
    X(MaxLength, "MAXLENGTH")                                                                      \
    X(Cols, "COLS")                                                                                \
    X(Rows, "ROWS")                                                                                \
    X(Multiple, "MULTIPLE")                                                                        \
    X(Face, "FACE")                                                                                \
    X(Color, "COLOR")                                                                              \
    X(Transp, "TRANSP")                                                                            \
    X(Clear, "CLEAR")                                                                              \
    X(IsMap, "ISMAP")                                                                              \
    X(BorderColor, "BORDERCOLOR")                                                                  \
    X(UseMap, "USEMAP")                                                                            \
    X(Shape, "SHAPE")                                                                              \
    X(Coords, "COORDS")                                                                            \
    X(NoHref, "NOHREF")                                                                            \
    X(Height, "HEIGHT")                                                                            \
    X(Plain, "PLAIN")                                                                              \
    X(Target, "TARGET")                                                                            \
    X(NoResize, "NORESIZE")                                                                        \
    X(Scrolling, "SCROLLING")                                                                      \
    X(HSpace, "HSPACE")                                                                            \
    X(Language, "LANGUAGE")                                                                        \
    X(FrameBorder, "FRAMEBORDER")                                                                  \
    X(MarginWidth, "MARGINWIDTH")                                                                  \
    X(MarginHeight, "MARGINHEIGHT")                                                                \
    X(Loop, "LOOP")                                                                                \
    X(OnClick, "ONCLICK")                                                                          \
    X(NoShade, "NOSHADE")                                                                          \
    X(HttpEquiv, "HTTP-EQUIV")                                                                     \
    X(Content, "CONTENT")                                                                          \
    X(EncType, "ENCTYPE")                                                                          \
    X(VLink, "VLINK")                                                                              \
    X(OLink, "OLINK")                                                                              \
    X(Active, "ACTIVE")                                                                            \
    X(VSpace, "VSPACE")                                                                            \
    X(Class, "CLASS")                                                                              \
    X(Id, "ID")                                                                                    \
    X(Rel, "REL")                                                                                  \
    X(Rev, "REV")                                                                                  \
    X(NoWrap, "NOWRAP")                                                                            \
    X(BorderColorLight, "BORDERCOLORLIGHT")                                                        \
    X(BorderColorDark, "BORDERCOLORDARK")                                                          \
    X(CharSet, "CHARSET")                                                                          \
    X(Ratio, "RATIO")                                                                              \
    X(OnFocus, "ONFOCUS")                                                                          \
    X(OnBlur, "ONBLUR")                                                                            \
    X(OnChange, "ONCHANGE")                                                                        \
    X(TabIndex, "TABINDEX")                                                                        \
    X(BgProperties, "BGPROPERTIES")                                                                \
    X(Disabled, "DISABLED")                                                                        \
    X(TopMargin, "TOPMARGIN")                                                                      \
    X(LeftMargin, "LEFTMARGIN")

// Each tag gets its bare enumerator as its start symbol. Tags with an end also get the enumerator
// with End appended, such as TitleEnd.
#define QV_SYMBOL_START(e, n) e,
#define QV_SYMBOL_END(e, n) e##End,

// Symbols.cpp's range checks and offset arithmetic depend on this order. Specials sit at 0 to 6
// and start symbols at 7 to 87, tags with an end first. End symbols sit at 88 to 144, in the same
// order as their starts. Attribute-only symbols sit at 145 to 219, and Count_ is 220, which fits
// the uint8_t base. Inserting an enumerator anywhere shifts every later range, so a tag list and
// TagCount or TagsWithEnd must change together, or the assertions in Symbols.cpp stop the build.
enum class TSymbol : std::uint8_t {
    // Special tokens. None is no token at all (a fresh reader, an empty result).
    None,
    TextRun,     // a run of document text, in the text token
    UnlistedTag, // a tag or end tag the table does not hold; the parser skips it
    EndOfInput,
    UnlistedAttribute, // any attribute name the table does not hold
    LineEnd,           // only from the TEXTAREA and SCRIPT content readers
    SingleChar,        // likewise
    // Tags without an end get start symbols only, because the second pass over QV_TAGS_WITH_END
    // gives ends to the first 57 tags alone. The eight attribute names that are also tag names get
    // no symbol of their own here; the attribute table reuses the tag's start symbol for them.
    QV_TAGS_WITH_END(QV_SYMBOL_START) QV_TAGS_WITHOUT_END(QV_SYMBOL_START)
        QV_TAGS_WITH_END(QV_SYMBOL_END) QV_ATTRIBUTE_SYMBOLS(QV_SYMBOL_START) Count_
};

#undef QV_SYMBOL_START
#undef QV_SYMBOL_END

// 220 with the present lists; every valid symbol index is below it.
inline constexpr std::size_t SymbolCount = static_cast<std::size_t>(TSymbol::Count_);
// 57 tags with an end plus 24 without. Symbols.cpp checks this against the tag table and against
// the gap between the first start and first end symbol.
inline constexpr std::size_t TagCount = 81;
// Also the number of end symbols, since each tag with an end has exactly one, placed at its start
// index plus 81.
inline constexpr std::size_t TagsWithEnd = 57;
// Counts table rows, not symbols. The 75 attribute-only names, the eight names shared with tags
// and a repeated VALUE row make 84.
inline constexpr std::size_t AttributeTableSize = 84;

// A set of symbols as a fixed bit set; membership, union and difference cost the same
// whatever the set holds.
class TSymbolSet {
public:
    // Seven 32-bit words. With 220 symbols the top four bits are spare, and the assertion below
    // stops the build if the enumeration outgrows 224.
    static constexpr std::size_t Capacity = 224;
    static_assert(SymbolCount <= Capacity, "the symbol set has no room for every symbol");

    // Words is zero-initialised, so a default set is empty.
    constexpr TSymbolSet() = default;
    // Including a symbol twice sets the same bit, so duplicates in the list are harmless. Being
    // constexpr, fixed sets can be declared as constants.
    constexpr TSymbolSet(std::initializer_list<TSymbol> symbols) {
        for (TSymbol s : symbols) {
            Include(s);
        }
    }

    // Symbol index i lives in word i / 32 at bit i % 32. TitleEnd, index 89, is word 2, bit 25.
    constexpr bool Contains(TSymbol s) const {
        const auto i = static_cast<std::size_t>(s);
        return (Words[i / 32] >> (i % 32)) & 1U;
    }
    // Setting a bit that is already set, or clearing one that is already clear, leaves the set
    // unchanged.
    constexpr void Include(TSymbol s) {
        const auto i = static_cast<std::size_t>(s);
        Words[i / 32] |= 1U << (i % 32);
    }
    constexpr void Exclude(TSymbol s) {
        const auto i = static_cast<std::size_t>(s);
        Words[i / 32] &= ~(1U << (i % 32));
    }
    // Scans all seven words, so the cost does not depend on how many symbols the set holds.
    constexpr bool Empty() const {
        for (auto w : Words) {
            if (w != 0) {
                return false;
            }
        }
        return true;
    }

    // Union. Each operator takes its left side by value, combines that copy word by word and
    // returns it, so neither argument is modified.
    friend constexpr TSymbolSet operator+(TSymbolSet a, const TSymbolSet& b) {
        for (std::size_t i = 0; i < a.Words.size(); ++i) {
            a.Words[i] |= b.Words[i];
        }
        return a;
    }
    // Difference: the symbols of a that are not in b.
    friend constexpr TSymbolSet operator-(TSymbolSet a, const TSymbolSet& b) {
        for (std::size_t i = 0; i < a.Words.size(); ++i) {
            a.Words[i] &= ~b.Words[i];
        }
        return a;
    }
    // Intersection: the symbols in both sets.
    friend constexpr TSymbolSet operator*(TSymbolSet a, const TSymbolSet& b) {
        for (std::size_t i = 0; i < a.Words.size(); ++i) {
            a.Words[i] &= b.Words[i];
        }
        return a;
    }
    // Compares the word arrays, so two sets are equal exactly when they have the same bits set.
    friend constexpr bool operator==(const TSymbolSet&, const TSymbolSet&) = default;

private:
    std::array<std::uint32_t, Capacity / 32> Words{};
};

// Tag names. Lookup is an exact match of the upper-cased name; the caller upper-cases.
// An end tag finds only the names that have an end symbol. Not found: UnlistedTag.
TSymbol LookupTag(std::string_view upperName, bool endTag);

// The symbol and heading level of a complete tag name as written in a document, case
// ignored: "h3" gives Heading with level 3, "/H3" is not accepted here (pass endTag).
// Level is 0 for every tag but the headings. "H7" and "H" alone are unlisted.
TSymbol LookupTagName(std::string_view name, bool endTag, int* level = nullptr);

// Attribute names: exact match of the upper-cased name. Not found: UnlistedAttribute.
TSymbol LookupAttribute(std::string_view upperName);

// True for all 81 start symbols, including Heading and the eight symbols the attribute table
// shares.
bool IsTagStart(TSymbol s);
// True for the 57 end symbols only. Tags without an end have no symbol here, since their end tags
// read as UnlistedTag.
bool IsTagEnd(TSymbol s);
// A shared name such as STYLE yields TSymbol::Style from either lookup, so both IsTagStart and
// IsAttribute hold for it.
bool IsAttribute(TSymbol s); // includes the symbols shared with tags
// The end symbol of a start symbol that has one, else None; and the reverse.
TSymbol EndSymbolOf(TSymbol start);
// Maps TitleEnd to Title, and gives None for anything outside the end range, including start and
// attribute symbols.
TSymbol StartSymbolOf(TSymbol end);
// The upper-case table name of a tag start or end symbol, or of an attribute symbol;
// empty for the special tokens. The heading's name is "H".
std::string_view SymbolName(TSymbol s);

} // namespace qv
