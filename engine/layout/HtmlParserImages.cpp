// Pictures in the page: IMG elements and image maps.

#include "engine/layout/HtmlParserCore.h"
#include "engine/layout/ImageObj.h"
#include "engine/parse/MapItem.h"

namespace qv {

using S = TSymbol;

void THtmlParser::AddImage() {
    if (!Section) {
        return;
    }
    const bool opened = CanOpen();
    TProperties& p = opened ? OpenElement("img") : Top();
    if (opened && p.DisplayNone()) {
        CloseElement("img");
        return;
    }
    auto image = std::make_unique<TImageObj>(&Doc, Reader.Attributes(), 0, InLink);
    image->ApplyProperties(p);
    Section->AddFloatingObj(std::move(image), Pos());
    if (opened) {
        CloseElement("img");
    }
}

void THtmlParser::DoMap() {
    // The areas of a map; three symbols other than text and AREA before its end drop it.
    auto map = std::make_unique<TMapItem>();
    if (const TAttribute* name = FindAttr(S::Name)) {
        std::string key = name->Value;
        for (char& c : key) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        map->MapName = key;
    }
    int strays = 0;
    Next();
    while (Sy() != S::MapEnd && Sy() != S::EndOfInput) {
        if (Sy() == S::Area) {
            map->AddArea(Reader.Attributes());
        } else if (Sy() != S::TextRun) {
            ++strays;
            if (strays >= 3) {
                return; // the map is dropped; this symbol is content again
            }
        }
        Next();
    }
    Doc.MapList.push_back(std::move(map));
    if (Sy() == S::MapEnd) {
        Next();
    }
}

} // namespace qv
