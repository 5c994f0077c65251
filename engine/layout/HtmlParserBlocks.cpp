// The parser's block constructs: headings, rules, lists, divisions, tables and the
// elements whose content is read on its own.

#include "engine/layout/HtmlParserCore.h"

#include "engine/parse/Colors.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/UrlHelpers.h"

namespace qv {

using S = TSymbol;

namespace {

// The list start tags that DoList reads; DoList and DoListItem both recurse into DoList when they
// meet one of these.
const TSymbolSet kListTags = {S::Ol, S::Ul, S::Dir, S::Menu, S::Dl};
// End tags of the list kinds; in DoList one that comes straight after the start tag closes the
// list as empty.
const TSymbolSet kListEnds = {S::OlEnd, S::UlEnd, S::DirEnd, S::MenuEnd, S::DlEnd};
// Division tags that a list item hands to DoDivision.
const TSymbolSet kDivisions = {S::Address, S::Blockquote, S::Center, S::Form, S::Div};

// Gives the end tag that stops DoList's loop for `tag`, and the one SkipEndOfNestedList steps
// over; any other tag gives S::None.
TSymbol EndOf(TSymbol tag) {
    switch (tag) {
    case S::Ol: return S::OlEnd;
    case S::Ul: return S::UlEnd;
    case S::Dir: return S::DirEnd;
    case S::Menu: return S::MenuEnd;
    case S::Dl: return S::DlEnd;
    case S::Address: return S::AddressEnd;
    case S::Blockquote: return S::BlockquoteEnd;
    default: return S::None;
    }
}

// Element names for the property stack; start and end tags share a name, so an end symbol can
// close the element its start opened.
const char* TagName(TSymbol tag) {
    switch (tag) {
    case S::Ol: case S::OlEnd: return "ol";
    case S::Ul: case S::UlEnd: return "ul";
    case S::Dir: case S::DirEnd: return "dir";
    case S::Menu: case S::MenuEnd: return "menu";
    case S::Dl: case S::DlEnd: return "dl";
    case S::Address: case S::AddressEnd: return "address";
    case S::Blockquote: case S::BlockquoteEnd: return "blockquote";
    case S::Li: return "li";
    case S::Dd: return "dd";
    case S::Dt: return "dt";
    default: return "";
    }
}

} // namespace

// ---- headings and rules ----

void THtmlParser::DoHeading() {
    // A level outside 1 to 6 or a full element stack drops the heading tag alone, and the caller
    // reads the content as ordinary text.
    const int level = Reader.HeadingLevel();
    if (level < 1 || level > 6 || !CanOpen()) {
        Next();
        return;
    }
    CloseSection();
    const std::string tag = "h" + std::to_string(level);
    // The heading's attributes are kept in a local list and given to OpenElement and ApplyAlign.
    TAttributeList attributes = std::move(Reader.Attributes());
    OpenElement(tag, {}, &attributes);
    ApplyAlign(attributes);
    Reader.SkipWhiteSpace();
    Next();
    // A CENTER straight after the heading tag centres the heading text and is consumed here; its
    // end tag is not looked for.
    if (Sy() == S::Center) {
        Top().SetValue(TPropIndex::TextAlign, TPropValue("center"));
        Next();
    }
    if (Nesting >= MaxParseNesting) {
        return; // too deep: the content joins the open flow
    }
    TNestingGuard guard(*this);
    TCellBasic* outer = Flow;
    TBlock* block = StartBlock();
    OpenSection();
    // Paragraphs, inline markup, rules and divisions belong to the heading; any other symbol, the
    // heading's end among them, stops it and stays for the code below or the caller. MAP and PAGE
    // end the heading although they are inline symbols.
    for (;;) {
        const TSymbol sy = Sy();
        if (sy == S::P) {
            DoParagraph({});
        } else if (sy == S::UnlistedTag) {
            Next();
        } else if (sy == S::Hr || (InlineSymbols.Contains(sy) && sy != S::Map && sy != S::Page)) {
            DoCommon();
        } else if (sy == S::Div) {
            // The division stops at the heading end, so a DIV left open inside a heading cannot
            // run past it.
            DoDivision({S::HeadingEnd});
        } else {
            break;
        }
    }
    EndBlock(block, outer, false);
    CloseElement(tag);
    // The end tag is consumed only when it is what stopped the loop; a list or table that ended
    // the heading stays for the caller.
    if (Sy() == S::HeadingEnd) {
        Next();
    }
}

void THtmlParser::DoHorzLine() {
    // The section closes before CanOpen is checked, so a refused rule still breaks the running
    // text.
    CloseSection();
    if (!CanOpen()) {
        Next();
        return;
    }
    TProperties& p = OpenElement("hr");
    using P = TPropIndex;
    // A rule narrower than its line sits in the middle unless told otherwise, as browsers
    // place it (their automatic side margins), whatever the text around it does.
    if (FindAttr(S::Align) == nullptr && !p.IsAssigned(P::TextAlign)) {
        p.SetValue(P::TextAlign, TPropValue("center"));
    }
    ApplyAlign(Reader.Attributes());
    // A positive SIZE becomes the height in pixels. SetIfNotAssigned keeps any height a style rule
    // set.
    if (const TAttribute* a = FindAttr(S::Size); a != nullptr && a->NumValue > 0) {
        p.SetIfNotAssigned(P::Height, TPropValue(std::int32_t{ClampPageLength(a->NumValue)}));
    }
    if (const TAttribute* a = FindAttr(S::Width); a != nullptr && !a->Value.empty()) {
        // A WIDTH with a percent sign is capped at 100: "150%" gives "100%", while "300" gives
        // "300px" after ClampPageLength.
        const bool percent = a->Value.find('%') != std::string::npos;
        const int width = percent ? std::min(a->NumValue, 100) : ClampPageLength(a->NumValue);
        p.SetIfNotAssigned(P::Width, TPropValue(std::to_string(width) + (percent ? "%" : "px")));
    }
    TColor color = clNone;
    if (const TAttribute* a = FindAttr(S::Color)) {
        TColor c;
        // A COLOR that does not parse leaves clNone.
        if (ColorFromString(a->Value, false, c)) {
            color = c;
        }
    }
    const bool noShade = FindAttr(S::NoShade) != nullptr;
    TCellBasic* outer = Flow;
    StartBlock<THRBlock>(color, noShade);
    // The rule is a block without content, so the flow goes back to the outer one at once and the
    // following text is not read into it.
    Flow = outer;
    CloseElement("hr");
    Next();
}

// ---- lists ----

void THtmlParser::DoList(TSymbol tag, const TSymbolSet& s) {
    // OL, UL, DIR and MENU raise ListLevel for their items; DL does not.
    const bool numbered = tag == S::Ol || tag == S::Ul || tag == S::Dir || tag == S::Menu;
    int number = 1;
    char typeLetter = 0;
    bool plain = false;
    if (tag == S::Ol) {
        // A negative START is ignored and numbering starts at 1; a larger START is capped at
        // MaxListNumber.
        if (const TAttribute* a = FindAttr(S::Start); a != nullptr && a->NumValue >= 0) {
            number = std::min(a->NumValue, MaxListNumber);
        }
        const std::string type = Attr(S::Type);
        // The first character of TYPE picks the numbering style, '1' when TYPE is absent; lists
        // other than OL keep 0.
        typeLetter = type.empty() ? '1' : type[0];
    } else if (tag == S::Ul) {
        const std::string type = LowerAscii(Attr(S::Type));
        plain = FindAttr(S::Plain) != nullptr || type == "none" || type == "plain";
    }
    // Attributes are read before this check, since Next replaces them.
    if (Nesting >= MaxParseNesting || !CanOpen()) {
        Next(); // too deep: the items join the open list
        return;
    }
    TNestingGuard guard(*this);
    CloseSection();
    OpenElement(TagName(tag));
    TCellBasic* outer = Flow;
    TBlock* block = StartBlock();
    Next();
    // The end tag is not consumed here; SkipEndOfNestedList or DoDivision steps over it.
    if (kListEnds.Contains(Sy()) || Sy() == S::BlockquoteEnd) {
        CloseElement(TagName(Sy()));
        Flow = outer;
        return;
    }
    if (numbered) {
        ++ListLevel;
    }
    const TListKind kind = tag == S::Ol   ? TListKind::Ordered
                           : tag == S::Dl ? TListKind::Definition
                                          : TListKind::Unordered;
    const TSymbol end = EndOf(tag);
    // CENTER, FORM and DIV inside a list also stop at list ends and item starts, so an LI after an
    // unclosed DIV begins a new item rather than landing inside the DIV.
    const TSymbolSet divisionStop =
        s + TSymbolSet{S::OlEnd, S::UlEnd, S::DirEnd, S::MenuEnd, S::DlEnd, S::Li, S::Dd, S::Dt,
                       S::EndOfInput};
    while (Sy() != end && Sy() != S::EndOfInput && !s.Contains(Sy())) {
        const TSymbol sy = Sy();
        if (sy == S::P) {
            DoParagraph(s);
            if (Sy() == S::P) {
                break; // the caller's P ends the list
            }
        } else if (InlineSymbols.Contains(sy) || sy == S::Heading || sy == S::HeadingEnd ||
                   sy == S::Hr || sy == S::Pre || sy == S::Table) {
            DoCommon();
        } else if (kListTags.Contains(sy)) {
            DoList(sy, s);
            SkipEndOfNestedList(sy);
        } else if (sy == S::Li || sy == S::Dd || sy == S::Dt) {
            if (sy == S::Li) {
                // A VALUE of zero is ignored; any other value is clamped and later items count on
                // from it. VALUE=-5 gives -5, then -4.
                if (const TAttribute* v = FindAttr(S::Value); v != nullptr && v->NumValue != 0) {
                    number = std::clamp(v->NumValue, -MaxListNumber, MaxListNumber);
                }
            }
            // DD and DT are always definition items, even inside OL or UL.
            const TListKind itemKind = sy == S::Li ? kind : TListKind::Definition;
            DoListItem(itemKind, sy, number, s, plain, typeLetter);
            // The count advances after DD and DT as well.
            ++number;
        } else if (sy == S::Address || sy == S::Blockquote) {
            DoDivision(s);
        } else if (sy == S::Center || sy == S::Form || sy == S::Div) {
            DoDivision(divisionStop);
        } else {
            // Symbols the list does not handle are skipped, so the loop always moves on.
            Next();
        }
    }
    if (numbered) {
        --ListLevel;
    }
    EndBlock(block, outer, true);
    CloseElement(TagName(tag));
}

// A nested list leaves its own end tag for the caller. The enclosing list or item must
// step over it: left in place, an inner </ol> would also end the outer <ol>, and the items
// after it would land outside the list.
void THtmlParser::SkipEndOfNestedList(TSymbol nestedTag) {
    if (Sy() == EndOf(nestedTag)) {
        Next();
    }
}

void THtmlParser::DoListItem(TListKind kind, TSymbol tag, int number, const TSymbolSet& s,
                             bool plain, char typeLetter) {
    // Too deep or too many open elements: the item tag is dropped and its content is read into the
    // enclosing list.
    if (Nesting >= MaxParseNesting || !CanOpen()) {
        Next();
        return;
    }
    TNestingGuard guard(*this);
    CloseSection();
    OpenElement(TagName(tag));
    TCellBasic* outer = Flow;
    TBlockLI* item =
        StartBlock<TBlockLI>(kind, ListLevel, number, typeLetter, plain);
    OpenSection();
    // The section opened for the item, kept so that an item with no text can be recognised below.
    TSection* first = Section.get();
    Reader.SkipWhiteSpace();
    Next();
    for (;;) {
        const TSymbol sy = Sy();
        // For kind None a P is not read here and ends the item.
        if (sy == S::P && kind != TListKind::None) {
            DoParagraph({});
        } else if (sy == S::PEnd || sy == S::UnlistedTag) {
            Next();
        } else if (InlineSymbols.Contains(sy) || sy == S::Heading) {
            DoCommon();
        } else if (kListTags.Contains(sy)) {
            DoList(sy, s);
            // After a nested list the item's content drops its trailing margin unless the item is
            // Flattened.
            if (!item->Flattened) {
                TBlock::DropTrailingMargin(*item->ContentFlow());
            }
            SkipEndOfNestedList(sy);
        } else if (kDivisions.Contains(sy)) {
            DoDivision(s);
        } else if (sy == S::Table) {
            DoTable();
        } else {
            // Anything else, such as the next LI or the list's end, ends the item and stays for
            // DoList.
            break;
        }
    }
    // An item whose first section got no text receives one no-break space, so it is not empty.
    if (Section && Section.get() == first && first->Buff.empty()) {
        Section->AddChar(NoBreakSpace, Pos());
    }
    EndBlock(item, outer, true, false);
    CloseElement(TagName(tag));
}

// ---- divisions ----

void THtmlParser::DoDivision(const TSymbolSet& s) {
    // The symbol is saved before the check; the switch below branches on it.
    const TSymbol sy = Sy();
    if (Nesting >= MaxParseNesting || !CanOpen()) {
        Next(); // too deep: the content joins the open flow
        return;
    }
    switch (sy) {
    case S::Address:
    case S::Blockquote:
        CloseSection();
        // ADDRESS and BLOCKQUOTE are read by DoList with their own ends added to the stop set, so
        // LI inside them still makes list items.
        DoList(sy, s + TSymbolSet{S::AddressEnd, S::BlockquoteEnd});
        if (Sy() == S::AddressEnd || Sy() == S::BlockquoteEnd) {
            Next();
        }
        return;
    case S::Center:
        CloseSection();
        OpenElement("center");
        Next();
        // CENTER opens an element but no block; its content is read by DoBody until its end or one
        // of the caller's stop symbols.
        DoBody(s + TSymbolSet{S::CenterEnd});
        CloseSection();
        CloseElement("center");
        if (Sy() == S::CenterEnd) {
            Next();
        }
        return;
    case S::Div: {
        CloseSection();
        OpenElement("div");
        ApplyAlign(Reader.Attributes());
        TCellBasic* outer = Flow;
        TBlock* block = StartBlock();
        Next();
        DoBody(s + TSymbolSet{S::DivEnd});
        EndBlock(block, outer, true);
        CloseElement("div");
        if (Sy() == S::DivEnd) {
            Next();
        }
        return;
    }
    case S::Form:
        // FORM is in each form's stop set, so a new FORM ends the previous form's body, and this
        // loop starts the next form at the same level instead of nesting it.
        while (Sy() == S::Form && CanOpen()) {
            CloseSection();
            OpenElement("form");
            TCellBasic* outer = Flow;
            TBlock* block = StartBlock();
            BeginForm();
            Next();
            DoBody(s + TSymbolSet{S::Form, S::FormEnd});
            EndBlock(block, outer, true);
            CloseElement("form");
            if (Sy() == S::FormEnd) {
                // The current form is cleared only by an explicit end tag; a form ended by a new
                // FORM is replaced through BeginForm.
                CurrentForm = nullptr;
                Next();
            }
        }
        return;
    default:
        Next();
        return;
    }
}

// ---- tables ----
// The table procedure lives in HtmlParserTable.cpp.

// ---- elements read on their own ----
// SELECT and TEXTAREA are read in HtmlParserForms.cpp.

} // namespace qv
