// Inline elements that leave the line: display none drops their content, float turns it
// into a floating block beside the text, inline-block into a box inside the line, as
// browsers read such spans.

#include "engine/layout/HtmlParserCore.h"
#include "engine/layout/InlineAlign.h"
#include "engine/layout/InlineBlockObj.h"

namespace qv {

using S = TSymbol;

bool THtmlParser::EndsInlineBox(TSymbol sy) const {
    switch (sy) {
    case S::TdEnd:
    case S::ThEnd:
    case S::TrEnd:
    case S::TableEnd:
    case S::BodyEnd:
    case S::HtmlEnd:
    case S::EndOfInput:
        return true;
    default:
        return false;
    }
}

void THtmlParser::SkipHiddenInline(TSymbol start) {
    const TSymbol end = EndSymbolOf(start);
    const std::string tag = Top().ElemTag;
    int depth = 0;
    for (Next(); !EndsInlineBox(Sy()); Next()) {
        if (Sy() == start) {
            ++depth;
        } else if (Sy() == end && depth-- == 0) {
            Next();
            break;
        } else if (Sy() == S::Script) {
            DoScript(); // its text must not be read as markup
        }
    }
    CloseElement(tag);
    FontChanged();
}

void THtmlParser::DoInlineFloat(TSymbol start) {
    TNestingGuard guard(*this);
    const TSymbol end = EndSymbolOf(start);
    const std::string tag = Top().ElemTag;
    // The text around the float stays one section; the float goes before it in the flow,
    // so it sits at the top of the text and the lines make room for it.
    std::unique_ptr<TSection> around = std::move(Section);
    TCellBasic* outer = Flow;
    TBlock* block = StartBlock();
    Next();
    int depth = 0;
    while (!EndsInlineBox(Sy())) {
        if (Sy() == start) {
            ++depth;
        } else if (Sy() == end && depth-- == 0) {
            break;
        }
        DoCommon();
    }
    EndBlock(block, outer, false);
    CloseElement(tag);
    Section = std::move(around);
    FontChanged();
    if (Sy() == end) {
        Next();
    }
}

void THtmlParser::DoInlineBlock(TSymbol start) {
    TNestingGuard guard(*this);
    const TSymbol end = EndSymbolOf(start);
    const std::string tag = Top().ElemTag;
    EnsureSection();
    // The box is made outside any flow: it shares no margins with what stands before it.
    std::unique_ptr<TSection> around = std::move(Section);
    TCellBasic* outer = Flow;
    auto box = std::make_unique<TBlock>(&Doc, nullptr, nullptr, Top());
    TFloatingObj placement; // the box's own vertical-align
    ReadVerticalAlign(placement, Top());
    Flow = box->ContentFlow();
    Next();
    int depth = 0;
    while (!EndsInlineBox(Sy())) {
        if (Sy() == start) {
            ++depth;
        } else if (Sy() == end && depth-- == 0) {
            break;
        }
        DoCommon();
    }
    EndBlock(box.get(), outer, true, false);
    CloseElement(tag);
    Section = std::move(around);
    FontChanged();
    auto object = std::make_unique<TInlineBlockObj>(&Doc, std::move(box));
    object->Align = placement.Align;
    object->Raise = placement.Raise;
    Section->AddFloatingObj(std::move(object), Pos());
    if (Sy() == end) {
        Next();
    }
}

} // namespace qv
