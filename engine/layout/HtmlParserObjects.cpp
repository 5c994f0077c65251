// Embedded objects in the page: PANEL and EMBED, which the document's panel event lets
// the application fill, and OBJECT, which the parser offers to the application's object
// handler together with its PARAM elements.

#include "engine/layout/HtmlParserCore.h"
#include "engine/layout/PanelObj.h"

#include <exception>

namespace qv {

using S = TSymbol;

namespace {

bool IsBlank(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
            return false;
        }
    }
    return true;
}

} // namespace

void THtmlParser::AddPanel(bool inlineBorder) {
    EnsureSection();
    const std::string_view tag = Sy() == S::Embed ? "embed" : "panel";
    const bool opened = CanOpen();
    TProperties& p = opened ? OpenElement(tag) : Top();
    if (opened && inlineBorder) {
        StartInlineBorder(p);
    }
    auto panel = std::make_unique<TPanelObj>(&Doc, false, Reader.Attributes(), 0);
    panel->ApplyProperties(p);
    Section->AddFloatingObj(std::move(panel), Pos());
    if (opened) {
        CloseElement(tag);
    }
}

bool THtmlParser::DoObject() {
    EnsureSection();
    const bool opened = CanOpen();
    TProperties& p = opened ? OpenElement("object") : Top();
    const std::vector<std::string> attributes = Reader.Attributes().CreateStringList();
    auto made = std::make_unique<TPanelObj>(&Doc, true, Reader.Attributes(), 0);
    made->ApplyProperties(p);
    TPanelObj* panel = made.get();
    TSection* section = Section.get();
    section->AddFloatingObj(std::move(made), Pos());

    // The PARAM elements right after the tag (blank text between them does not count).
    std::vector<std::string> params;
    Next();
    while (true) {
        if (Sy() == S::Param) {
            if (const TAttribute* name = FindAttr(S::Name)) {
                params.push_back(name->Value + "=" + Attr(S::Value));
            }
        } else if (Sy() != S::TextRun || !IsBlank(Reader.Token().Text())) {
            break;
        }
        Next();
    }

    bool wantPanel = false;
    try {
        Events.OnObjectTag(panel->Panel(), attributes, params, wantPanel);
    } catch (const std::exception&) {
        // The application's handler failed: the object shows its content instead.
        wantPanel = false;
    }
    if (opened) {
        CloseElement("object");
    }
    if (wantPanel) {
        panel->TakeNaturalSize();
        while (Sy() != S::ObjectEnd && Sy() != S::EndOfInput) {
            Next();
        }
        if (Sy() == S::ObjectEnd) {
            Next();
        }
        return true;
    }
    // Nothing joined the section since the panel did: it is still the last character.
    if (!section->Images.Empty() && section->Images.Last() == panel) {
        section->Images.Delete(section->Images.Count() - 1);
        section->Buff.pop_back();
        section->Brk.pop_back();
        section->SIndexList.pop_back();
    }
    return false;
}

} // namespace qv
