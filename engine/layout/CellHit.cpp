// Flows and blocks answer point queries, find and selection by asking their children.

#include "engine/layout/Block.h"
#include "engine/layout/Cell.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SpecialBlocks.h"
#include "engine/parse/SelText.h"

namespace qv {
namespace {

// The range is half-open: with one child ending at 50 and the next starting at 50, only the second
// answers y = 50.
bool PaintedAt(const TSectionBase& s, int y) {
    return y >= s.PaintTop && y < s.PaintBottom;
}

// This is half-open too, so a child with Length 0 holds no index.
bool HoldsIndex(const TSectionBase& s, int index) {
    return index >= s.StartIndex && index < s.StartIndex + s.Length;
}

// Children that take part in a selection: those whose characters overlap it, and those
// without characters (rules) strictly inside it.
bool InSelection(const TSectionBase& s, int selStart) {
    // With selStart 10: a child at 5 with Length 10 ends at 15 and takes part, while one ending
    // exactly at 10 does not. A rule at 10 is left out, and a rule at 11 is included.
    return s.Length > 0 ? s.StartIndex + s.Length > selStart : s.StartIndex > selStart;
}

} // namespace

bool TCellBasic::GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) {
    for (TSectionBase* s : Ptrs(*this)) {
        if (PaintedAt(*s, y) && s->GetObjectAt(x, y, localX, localY, object)) {
            return true;
        }
    }
    return false;
}

int TCellBasic::CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY, int& caretHeight,
                            bool& inText) {
    for (TSectionBase* s : Ptrs(*this)) {
        if (PaintedAt(*s, y)) {
            const int index = s->CharIndexAt(canvas, x, y, outX, outY, caretHeight, inText);
            if (index >= 0) {
                return index;
            }
        }
    }
    return -1;
}

// No point is given here, so children are chosen by index range rather than by painted range.
bool TCellBasic::IndexToXY(TCanvas& canvas, int index, int& x, int& y) {
    for (TSectionBase* s : Ptrs(*this)) {
        if (HoldsIndex(*s, index) && s->IndexToXY(canvas, index, x, y)) {
            return true;
        }
    }
    return false;
}

// Every child is asked in order; each child itself applies fromIndex to its own text.
int TCellBasic::FindForward(int fromIndex, const std::u16string& text, bool matchCase) {
    for (TSectionBase* s : Ptrs(*this)) {
        const int found = s->FindForward(fromIndex, text, matchCase);
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

int TCellBasic::FindBackward(int fromIndex, const std::u16string& text, bool matchCase) {
    for (std::size_t i = Count(); i-- > 0;) {
        const int found = (*this)[i]->FindBackward(fromIndex, text, matchCase);
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

// Hits are appended in child order, and the vector is not cleared first.
void TCellBasic::FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) {
    for (TSectionBase* s : Ptrs(*this)) {
        s->FindAll(text, matchCase, hits);
    }
}

void TCellBasic::AddSelectedText(SelTextCount& sink) {
    // An empty or reversed selection adds nothing.
    if (Document == nullptr || Document->SelStart >= Document->SelEnd) {
        return;
    }
    const int selStart = Document->SelStart;
    const int selEnd = Document->SelEnd;
    for (TSectionBase* s : Ptrs(*this)) {
        // Children are in document order, so once one starts at or after selEnd, none after it can
        // overlap the selection.
        if (s->StartIndex >= selEnd) {
            break;
        }
        if (InSelection(*s, selStart)) {
            s->AddSelectedText(sink);
        }
    }
}

// ---- blocks ----

bool TBlock::TitleAt(int x, int y) const {
    // The test is half-open on both axes, so the right and bottom edges of MyRect are outside.
    return x >= MyRect.Left && x < MyRect.Right && y >= MyRect.Top && y < MyRect.Bottom;
}

int TBlock::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                      std::string& title) {
    // A block with DisplayNone answers no query, and neither does any of its children.
    if (DisplayNone) {
        return 0;
    }
    int found = 0;
    // DrawList is walked from its end, so the child painted last, which lies on top, answers
    // first. The walk stops at the first nonzero result.
    for (auto it = DrawList.rbegin(); it != DrawList.rend() && found == 0; ++it) {
        if (PaintedAt(**it, y)) {
            found = (*it)->GetLinkAt(canvas, x, y, link, control, title);
        }
    }
    // The block's own title shows where nothing inside it has one.
    if ((found & TitleFound) == 0 && !BlockTitle.empty() && TitleAt(x, y)) {
        title = BlockTitle;
        found |= TitleFound;
    }
    return found;
}

bool TBlock::GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) {
    if (DisplayNone) {
        return false;
    }
    for (auto it = DrawList.rbegin(); it != DrawList.rend(); ++it) {
        if (PaintedAt(**it, y) && (*it)->GetObjectAt(x, y, localX, localY, object)) {
            return true;
        }
    }
    return false;
}

int TBlock::CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY, int& caretHeight,
                        bool& inText) {
    if (DisplayNone) {
        return -1;
    }
    for (auto it = DrawList.rbegin(); it != DrawList.rend(); ++it) {
        if (PaintedAt(**it, y)) {
            const int index = (*it)->CharIndexAt(canvas, x, y, outX, outY, caretHeight, inText);
            if (index >= 0) {
                return index;
            }
        }
    }
    return -1;
}

// This goes through MyCell, in index order, rather than through DrawList.
bool TBlock::IndexToXY(TCanvas& canvas, int index, int& x, int& y) {
    return !DisplayNone && MyCell->IndexToXY(canvas, index, x, y);
}

void TBlock::AddSelectedText(SelTextCount& sink) {
    if (DisplayNone || Document == nullptr) {
        return;
    }
    MyCell->AddSelectedText(sink);
    // Paragraphs are set apart by an empty line.
    if (TagClass.rfind("p.", 0) == 0 && Document->SelEnd > StartIndex + Length) {
        sink.AddTextCR(u"");
    }
}

int TBlock::FindForward(int fromIndex, const std::u16string& text, bool matchCase) {
    return DisplayNone ? -1 : MyCell->FindForward(fromIndex, text, matchCase);
}

void TBlock::FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) {
    if (!DisplayNone) {
        MyCell->FindAll(text, matchCase, hits);
    }
}

int TBlock::FindBackward(int fromIndex, const std::u16string& text, bool matchCase) {
    return DisplayNone ? -1 : MyCell->FindBackward(fromIndex, text, matchCase);
}

// A rule has no characters of its own, so its share of a selection is just an empty text from
// AddTextCR.
void THorzLine::AddSelectedText(SelTextCount& sink) {
    sink.AddTextCR(u"");
}

} // namespace qv
