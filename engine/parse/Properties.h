#pragma once
// The style record of one element: the 60 properties, where they came from, and what the
// layout reads from them. Records live on the property stack while their element is open.

#include "engine/parse/ElementFacts.h"
#include "engine/parse/FeatureFilter.h"
#include "engine/parse/FontInfo.h"
#include "engine/parse/FreeList.h"
#include "engine/parse/StyleTypes.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class TStyleList;
class TProperties;

// The open elements, bottom first. The bottom record stands for the document itself.
class TPropStack : public TFreeList<TProperties> {};

// The ancestors of a record being combined, nearest first: up to two records that are not
// on the stack (the link font states), then stack items Count-1 down to 1. The bottom
// record is never an ancestor.
struct TAncestors {
    const TPropStack* Stack = nullptr;
    std::size_t Count = 0;
    std::array<const TProperties*, 2> Extra{};
    int ExtraCount = 0;

    // Ancestors of a record already pushed on top of the stack.
    static TAncestors OfTop(const TPropStack& stack) {
        return {&stack, stack.Count() > 0 ? stack.Count() - 1 : 0, {}, 0};
    }
};

// How a property passes to a child element.
enum class TInheritKind : std::uint8_t { Copy, Unset, Reset };
TInheritKind InheritKind(TPropIndex p);

// Codes of the typed readers.
enum class TCssBorderStyle { None, Solid, Inset, Outset, Groove, Ridge, Dashed, Dotted, Double };
enum class TVerticalAlign { Top = 1, Middle = 2, Baseline = 3, Bottom = 4, Sub = 8, Super = 9 };
enum class TFloatKind { None = 0, Left = 5, Right = 6 };
enum class TClearKind { None = 0, Left = 1, Right = 2, Both = 3 };
enum class TPositionKind { Static = 0, Absolute = 1, Relative = 2 };
enum class TWhiteSpace { Normal = 0, NoWrap = 1, Pre = 2, PreWrap = 3, PreLine = 4 };
enum class TListStyle {
    Blank,
    Circle,
    Decimal,
    Disc,
    LowerAlpha,
    LowerRoman,
    None,
    Square,
    UpperAlpha,
    UpperRoman
};

// Box measures in pixels, indexed like the properties 9 to 36.
struct TBoxValues {
    std::array<int, 37> V{};
    int AutoCount = 0;        // margins left/right and width that are "auto"
    bool CollapseTop = false; // automatic spacing: the layout may collapse it
    bool CollapseBottom = false;
    int operator[](TPropIndex p) const { return V[static_cast<std::size_t>(Idx(p))]; }
    int& operator[](TPropIndex p) { return V[static_cast<std::size_t>(Idx(p))]; }
};

struct TBackgroundPos {
    enum class TKind { Pixels, Percent, Center, Near, Far }; // Near/Far: left/top, right/bottom
    TKind Kind = TKind::Pixels;
    int Value = 0;
};
struct TBackground {
    TBackgroundPos X, Y;
    bool RepeatX = true;
    bool RepeatY = true;
    bool Fixed = false;
};

class TProperties {
public:
    TProperties();
    TProperties(const TProperties&) = delete;
    TProperties& operator=(const TProperties&) = delete;

    const TPropValue& operator[](TPropIndex p) const { return Props[static_cast<std::size_t>(p)]; }
    bool IsAssigned(TPropIndex p) const { return Assigned[static_cast<std::size_t>(p)]; }

    // Stores a value given as text, with the conversions of each property (colours parsed,
    // border shorthands spread, keyword properties mapped).
    void Set(TPropIndex p, std::string_view text);
    // Stores a value as it stands.
    void SetValue(TPropIndex p, TPropValue value);
    // By CSS name; unknown names are ignored.
    void SetByName(std::string_view cssName, std::string_view text);
    // For presentational attributes: style sheet rules already given win.
    void SetIfNotAssigned(TPropIndex p, TPropValue value);
    // Copies the 60 properties only.
    void Copy(const TProperties& other);
    void Inherit(std::string_view tag, const TProperties& parent);
    // The cascade: rules of the store from least to most specific, then the inline record.
    void Combine(const TStyleList& styles, std::string_view tag, std::string_view cls,
                 std::string_view id, std::string_view pseudo, std::string_view title,
                 std::shared_ptr<const TProperties> inlineStyle, const TAncestors& ancestors);
    // Merges a rule: every property it sets, marked as assigned here, except those in
    // `skip`.
    void Merge(const TProperties& rule, const std::bitset<PropCount>* skip = nullptr);
    // Makes `facts` this element's and records it as the parent's next element child;
    // call before Combine.
    void AttachFacts(TProperties& parent, std::shared_ptr<TElementFacts> facts);
    // After an ancestor was closed out of order: takes again from the new parent every
    // property not assigned on this element.
    void Reinherit(const TProperties& parent);
    // A link's state fonts are made from its own font, so they are made again once
    // re-inheriting changed it; other records are left alone.
    void RemakeLinkFonts(const TStyleList& styles, const TAncestors& ancestors);

    // Typed readers.
    std::optional<TFloatKind> GetFloat() const;
    std::optional<TClearKind> GetClear() const;
    std::optional<TVerticalAlign> GetVertAlign() const;
    TPositionKind GetPosition() const;
    TListStyle GetListStyleType() const;
    std::string GetListStyleImage() const;
    std::string GetBackgroundImage() const;
    bool DisplayNone() const;
    bool IsOverflowHidden() const;
    bool CollapseBorders() const;
    bool IsHidden() const;
    int GetZIndex() const;
    std::string GetFontVariant() const;
    TWhiteSpace GetWhiteSpace() const;
    int GetTextTransform() const;
    bool BreakBefore() const;
    bool BreakAfter() const;
    bool AvoidPageBreakInside() const;
    TCssBorderStyle GetBorderStyle() const;
    TColorValue GetBackgroundColor() const;
    int GetLineHeight(int normalHeight) const; // -1 when not set
    int GetTextIndent(bool& isPercent) const;
    TBackground GetBackground() const;
    TBoxValues GetBoxValues(int baseWidth, int baseHeight, int em, int ex) const;
    // A content width (or Auto) held within min-width and max-width (see GetBoxValues).
    int LimitWidth(int width, int lineWidth, int em, int ex, int across, bool borderBox,
                   const TBoxValues& box) const;

    // The element's font, resolved on first request (the record keeps it).
    const TFontSpec& Font();
    std::unique_ptr<TFontSpec> GetFont() { return std::make_unique<TFontSpec>(Font()); }
    ThtFontInfo FontInfo() const;
    void AssignCharSet(int charSet);
    void AssignCodePage(int codePage) { CodePage = codePage; }

    std::string ElemTag;
    std::string ElemClass;
    std::string ElemID;
    std::string ElemPseudo;
    std::string ElemTitle;
    std::shared_ptr<const TProperties> ElemInline;
    std::string DefFontName;
    double DefFontSize = 12;
    TColorValue BackgroundInEffect = clNone;
    int CharSet = 1;
    int CodePage = 0;
    int EmPixels = 16;
    int ExPixels = 8;
    bool HasLinkFonts = false;
    TFontInfoArray LinkFonts;
    std::int32_t Serial;
    // This element's and its ancestors' tags, classes and IDs, made by Combine; only
    // valid when every ancestor was combined too.
    TFeatureFilter ChainFilter;
    bool ChainFilterValid = false;
    // Which rules this element's children match depends on this number and their own
    // names only (see TMatchCache); 0 until combined.
    std::uint64_t Chain = 0;
    // For sibling and attribute selectors: this element's facts and its element children's
    // so far, in order.
    std::shared_ptr<const TElementFacts> Facts;
    TElementFactsList Children;
    // On an inline-style record: the properties declared "!important".
    std::bitset<PropCount> ImportantInline;

private:
    void CombineRules(const TStyleList& styles, const std::string& tag, const std::string& cls,
                      const std::string& id, const std::string& ps, const TProperties* inlineStyle,
                      const TAncestors& ancestors);
    void MakeLinkFonts(const TStyleList& styles, const TAncestors& ancestors);
    void UpdateLinkFonts(int index);
    void SetColorProp(int index, std::string_view text, TColorValue fallback, bool keepOnFailure);

    std::array<TPropValue, PropCount> Props;
    std::array<bool, PropCount> Assigned{};
    double ParentFontSize = -1; // the inherited size, for relative font sizes
    std::unique_ptr<TFontSpec> CachedFont;
};

} // namespace qv
