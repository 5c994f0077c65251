/*
 * Forwards the viewer's point, selection and word queries to the TSectionList. Before forwarding,
 * each wrapper resets the out-parameters it names, so a pointer, title or flag reads as null,
 * empty or false when the document finds nothing. Coordinates are document coordinates, so callers
 * add the scroll offsets first.
 */
#include "engine/view/ViewerHitTest.h"

#include "engine/layout/Htmlsubs.h"
#include "engine/layout/SelectionCopy.h"

namespace qv::viewer_hit {

int CharIndexAt(TSectionList& doc, TCanvas& canvas, int x, int y, bool& inText) {
    inText = false;
    // The document also reports the caret point and height; this wrapper drops them and keeps only
    // the index and `inText`.
    int outX = 0;
    int outY = 0;
    int caretHeight = 0;
    return doc.CharIndexAt(canvas, x, y, outX, outY, caretHeight, inText);
}

int LinkAt(TSectionList& doc, TCanvas& canvas, int x, int y, TUrlTarget*& link,
           TFormControlObj*& control, std::string& title) {
    link = nullptr;
    control = nullptr;
    title.clear();
    return doc.GetLinkAt(canvas, x, y, link, control, title);
}

bool IndexToXY(TSectionList& doc, TCanvas& canvas, int index, int& x, int& y) {
    return doc.IndexToXY(canvas, index, x, y);
}

bool ObjectAt(TSectionList& doc, int x, int y, int& localX, int& localY, TIDObject*& object) {
    object = nullptr;
    return doc.GetObjectAt(x, y, localX, localY, object);
}

void ClearHover(TSectionList& doc) {
    doc.ClearHover();
}

void SetImageState(TSectionList& doc, int state) {
    // The mouse code passes 2 on a left press and 1 on a release, so LeftButtonDown is true only
    // between those two calls.
    doc.LeftButtonDown = state == 2;
    doc.SetActiveImageState(state);
}

void SetInvalidate(TSectionList& doc, std::function<void()> invalidate) {
    doc.OnInvalidate = std::move(invalidate);
}

int SelLength(TSectionList& doc) {
    return doc.GetSelLength();
}

std::u16string SelText(TSectionList& doc) {
    return doc.GetSelText();
}

bool WordAt(TSectionList& doc, int index, int& start, int& end) {
    return doc.WordAt(index, start, end);
}

std::u16string TextOf(TSectionList& doc, int start, int end) {
    std::u16string out;
    // Each index in [start, end) whose CharAt succeeds and is not an embedded object adds its
    // character; an empty or reversed range gives an empty string. E.g. start 3, end 6 with an
    // image at 4 gives the characters at 3 and 5.
    for (int i = start; i < end; ++i) {
        char16_t ch = 0;
        TIDObject* object = nullptr;
        if (doc.CharAt(i, ch, object) && object == nullptr) {
            out += ch;
        }
    }
    return out;
}

void CopySelection(TSectionList& doc, const std::string& source, const std::string& fileName,
                   const std::string& fontName, int fontSize) {
    CopySelectionToClipboard(doc, source, fileName, fontName, fontSize);
}

} // namespace qv::viewer_hit
