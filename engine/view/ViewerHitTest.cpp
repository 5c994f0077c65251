#include "engine/view/ViewerHitTest.h"

#include "engine/layout/Htmlsubs.h"

namespace qv::viewer_hit {

int CharIndexAt(TSectionList& doc, TCanvas& canvas, int x, int y, bool& inText) {
    inText = false;
    for (TSectionBase* s : Ptrs(doc)) {
        if (y < s->PaintTop || y >= s->PaintBottom) {
            continue;
        }
        int outX = 0;
        int outY = 0;
        int caretHeight = 0;
        const int index = s->CharIndexAt(canvas, x, y, outX, outY, caretHeight, inText);
        if (index >= 0) {
            return index;
        }
    }
    return -1;
}

int LinkAt(TSectionList& doc, TCanvas& canvas, int x, int y, TUrlTarget*& link,
           TFormControlObj*& control, std::string& title) {
    link = nullptr;
    control = nullptr;
    title.clear();
    return doc.GetLinkAt(canvas, x, y, link, control, title);
}

bool ObjectAt(TSectionList& doc, int x, int y, int& localX, int& localY, TIDObject*& object) {
    object = nullptr;
    for (TSectionBase* s : Ptrs(doc)) {
        if (y >= s->PaintTop && y < s->PaintBottom &&
            s->GetObjectAt(x, y, localX, localY, object)) {
            return true;
        }
    }
    return false;
}

void ClearHover(TSectionList&) {}

void SetImageState(TSectionList&, int) {}

int SelLength(TSectionList&) {
    return 0;
}

std::u16string SelText(TSectionList&) {
    return {};
}

bool WordAt(TSectionList&, int, int&, int&) {
    return false;
}

std::u16string TextOf(TSectionList& doc, int start, int end) {
    std::u16string out;
    for (int i = start; i < end; ++i) {
        char16_t ch = 0;
        TIDObject* object = nullptr;
        if (doc.CharAt(i, ch, object) && object == nullptr) {
            out += ch;
        }
    }
    return out;
}

void CopySelection(TSectionList&, const std::string&, const std::string&, const std::string&,
                   int) {}

} // namespace qv::viewer_hit
