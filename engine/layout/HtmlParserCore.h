#pragma once
// The state of one parse and the procedures that share it; only the parser's own files
// include this.

#include "engine/layout/FlexBlock.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/WhiteSpaceText.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StylePars.h"
#include "engine/parse/Symbols.h"
#include "engine/parse/UrlTarget.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace qv {

class ThtmlForm;
class TOptionsFormControlObj;
class TTextAreaFormControlObj;

// Block constructs nested deeper than this are read as if their tags were absent: their
// content joins the flow already open. Recursion over hostile pages stays bounded.
inline constexpr int MaxParseNesting = 120;
// Open elements kept at most; further inline start tags are ignored.
inline constexpr std::size_t MaxOpenElements = 256;
// Tables nested deeper than this are ignored (their tags, not their content).
inline constexpr int MaxTableDepth = 10;

class THtmlParser {
public:
    THtmlParser(TSectionList& document, const THtmlParseEvents& events);
    ~THtmlParser();

    void ParsePage(std::string_view text);
    void ParsePlain(std::string_view text);

    THtmlParseResult Result;

    // Procedures; each leaves the reader on the first symbol it did not consume.
    void DoBody(const TSymbolSet& s);
    void DoParagraph(const TSymbolSet& s);
    void DoCommon();
    // Font elements, FONT, BASEFONT and links, shared with preformatted text; false for
    // any other symbol. Reads nothing further.
    bool InlineTag(TSymbol sy);
    void StartAnchor();
    // An inline element just opened with display none (its content is dropped) or with
    // float (its content becomes a floating block); each consumes through the element's
    // end, or stops before the end of a cell, row, table or body that closes it unseen.
    void SkipHiddenInline(TSymbol start);
    void DoInlineFloat(TSymbol start);
    // An inline element with display inline-block: its content becomes a block that sits
    // in the line like a picture.
    void DoInlineBlock(TSymbol start);
    bool EndsInlineBox(TSymbol sy) const;
    // An inline element with a border: the document keeps where it starts and ends.
    void StartInlineBorder(const TProperties& props);
    void DoHeading();
    void DoHorzLine();
    void DoList(TSymbol tag, const TSymbolSet& s);
    void SkipEndOfNestedList(TSymbol nestedTag);
    void DoListItem(TListKind kind, TSymbol tag, int number, const TSymbolSet& s, bool plain,
                    char typeLetter);
    void DoDivision(const TSymbolSet& s);
    void DoPreformatted();
    void NewPreLine(bool firstLineIndent);
    void DoTable();
    void DoScript();
    void DoMeta();
    void DoLink();
    void DoBodyTag();
    void DoMap();
    // PANEL and EMBED at the current position (HtmlParserObjects.cpp).
    void AddPanel(bool inlineBorder);
    // OBJECT with the application's object handler; true when the element was consumed
    // through its end, false when the reader stands on a symbol still to be handled.
    bool DoObject();
    // An IMG at the current position of the open section (HtmlParserImages.cpp).
    void AddImage();
    // Form controls (HtmlParserForms.cpp). In PRE the reader stays on the character after
    // the control's markup; elsewhere the next symbol is read.
    void DoFormControl(bool inPre);
    void DoSelect(TOptionsFormControlObj* control, int codePage);
    void DoTextArea(TTextAreaFormControlObj* control, int codePage);
    // The current form, made without attributes when a control comes outside any FORM.
    ThtmlForm* FormForControl();
    // A FORM tag: its form becomes the current one.
    void BeginForm();
    void DoFont(bool baseFont);
    void DoBreak();

    // Property stack.
    TProperties& Top() const { return *Stack.Last(); }
    // Opens an element with the attributes of the tag just read, or with `attributes`.
    TProperties& OpenElement(std::string_view tag, std::string_view pseudo = {},
                             TAttributeList* attributes = nullptr);
    // Fetches the sheets that "@import" names, as LINK fetches its sheet.
    TSheetLoader SheetLoader();
    bool CanOpen() const { return Stack.Count() < MaxOpenElements; }
    void CloseElement(std::string_view tag);
    void ApplyAlign(const TAttributeList& attributes);

    // Sections and flows.
    void OpenSection(const TAttributeList* attributes = nullptr, bool firstLineIndent = true);
    void CloseSection();
    void EnsureSection() {
        if (!Section) {
            OpenSection();
        }
    }
    // After the open elements changed: the reader and the open section take the
    // white-space now in force.
    void SyncWhiteSpace();
    // Lines may not break in text added now (NOBR, white-space nowrap or pre).
    bool NoLineBreaks() const {
        return NoBreak || Space == TWhiteSpace::NoWrap || Space == TWhiteSpace::Pre;
    }
    // Small capitals: the open section asks for a "small" element around its lower-case
    // letters; it is closed again before any other element opens or closes.
    void SwitchSmallCaps(bool small);
    void EndSmallCaps();
    // Adds text read from the page to the open section, shaped for PRE or the white-space.
    void AddSectionText(const TokenObj& token);
    void FontChanged() {
        if (Section) {
            Section->ChangeFont(Top());
        }
    }
    template <class TB = TBlock, class... A> TB* StartBlock(A&&... extra) {
        std::unique_ptr<TB> block;
        if constexpr (std::is_same_v<TB, TBlock>) {
            // Any plain block the style lays out as a flex container becomes one.
            if (IsFlexDisplay(Top()[TPropIndex::Display])) {
                block = std::make_unique<TFlexBlock>(&Doc, nullptr, Flow, Top());
            }
        }
        if (!block) {
            block = std::make_unique<TB>(&Doc, nullptr, Flow, Top(), std::forward<A>(extra)...);
        }
        TB* raw = block.get();
        Flow->AddSection(std::move(block));
        Flow = raw->ContentFlow();
        return raw;
    }
    // Closes a block's content; `dropMargin` drops a trailing default paragraph margin,
    // `handOver` gives it to the block itself.
    void EndBlock(TBlock* block, TCellBasic* outer, bool dropMargin, bool handOver = true);
    void EndLink();
    void AddPage();

    void Next() { Reader.ReadSymbol(); }
    TSymbol Sy() const { return Reader.Symbol(); }
    std::string Attr(TSymbol name) const;
    const TAttribute* FindAttr(TSymbol name) const {
        return const_cast<THtmlTokenizer&>(Reader).Attributes().Find(name);
    }
    int Pos() const { return Reader.CharPosition(); }

    TSectionList& Doc;
    const THtmlParseEvents& Events;
    THtmlTokenizer Reader;
    TPropStack Stack;
    TCellBasic* Flow = nullptr;
    std::unique_ptr<TSection> Section;
    TBodyBlock* Body = nullptr;
    TUrlTarget Link;
    bool InLink = false;
    bool NoBreak = false;
    int ListLevel = 0;
    int BaseFontSize = 3;
    int TableDepth = 0;
    int Nesting = 0; // open block constructs, for the recursion bound
    bool InPre = false;
    // What the inline element opened last asks of its content (see DoCommon).
    enum class TInlineBox : std::uint8_t { Flow, Hidden, Float, InlineBlock };
    TInlineBox InlineBox = TInlineBox::Flow;
    // The white-space of the open element, which the reader and new sections follow.
    TWhiteSpace Space = TWhiteSpace::Normal;
    ThtmlForm* CurrentForm = nullptr;
};

// Counts a block construct for the recursion bound while it runs.
class TNestingGuard {
public:
    explicit TNestingGuard(THtmlParser& p) : Parser(p) { ++Parser.Nesting; }
    ~TNestingGuard() { --Parser.Nesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    THtmlParser& Parser;
};

// The symbols the common handler takes inside running text.
extern const TSymbolSet InlineSymbols;

} // namespace qv
