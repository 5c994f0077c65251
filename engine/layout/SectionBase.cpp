/*
 * Gives the default behaviour of a section that holds no text. Layout takes the stored height and
 * puts every edge at the given y, and painting reports the y below it. The hit-test, find, index
 * and width queries answer that nothing is there (-1, false, 0 or no change). The destructor
 * clears the section's ID entry in the document only while that entry still names this section, so
 * a section registered later under the same ID keeps its entry.
 */
#include "engine/layout/SectionBase.h"

#include "engine/layout/SectionList.h"

namespace qv {

TSectionBase::~TSectionBase() {
    if (Document != nullptr && !ID.empty() && Document->IDNameList.Find(ID) == this) {
        Document->IDNameList.AddObject(ID, nullptr);
    }
}

std::unique_ptr<TSectionBase> TSectionBase::Duplicate(TSectionList*) const {
    return nullptr;
}

void TSectionBase::AddSelectedText(SelTextCount&) {}

// The cursor is left as it is because such a section takes no character indices. StartIndex is
// therefore the cursor as it stands, and the next section starts at the same index.
int TSectionBase::Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) {
    StartIndex = cursor;
    PaintHeight = Height;
    maxWidth = 0;
    InnerTop = PaintTop = LayoutY = at.Y;
    InnerBottom = at.Y + Height;
    PaintBottom = at.Y + PaintHeight;
    return Height;
}

int TSectionBase::Draw(TCanvas&, const TRect&, int, int, int, int) {
    return LayoutY + Height;
}

int TSectionBase::GetLinkAt(TCanvas&, int, int, TUrlTarget*&, TFormControlObj*&,
                            std::string&) {
    return 0;
}

bool TSectionBase::GetObjectAt(int, int, int&, int&, TIDObject*&) {
    return false;
}

int TSectionBase::CharIndexAt(TCanvas&, int, int, int&, int&, int&, bool&) {
    return -1;
}

int TSectionBase::FindForward(int, const std::u16string&, bool) {
    return -1;
}

int TSectionBase::FindBackward(int, const std::u16string&, bool) {
    return -1;
}

void TSectionBase::FindAll(const std::u16string&, bool, std::vector<int>&) {}

int TSectionBase::SourcePosOf(int) const {
    return -1;
}

int TSectionBase::IndexOfSourcePos(int, bool) const {
    return -1;
}

bool TSectionBase::IndexToXY(TCanvas&, int, int&, int&) {
    return false;
}

bool TSectionBase::CharAt(int, char16_t&, TIDObject*&) {
    return false;
}

void TSectionBase::WidthRange(TCanvas*, int& minWidth, int& maxWidth) {
    minWidth = 0;
    maxWidth = 0;
}

void TSectionBase::RegisterPosition() {
    if (Document != nullptr) {
        Document->PositionList.push_back(this);
    }
}

} // namespace qv
