// The Index page from the keyboard: Down in the word box moves into the list, Enter in
// either opens the keyword. Moving through the list with the arrow keys shows keywords
// with one topic at once, but does not open the choice of topics of every keyword passed
// on the way; the main window asks KeywordBrowsing() for that.

#include "navpane/QVPagecontrol.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/TreeView.h"

namespace qv {

namespace {

bool MovesInList(std::uint16_t key) {
    return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME ||
           key == VK_END;
}

} // namespace

void TQVPagecontrol::HookIndexKeys() {
    const auto chooseKeyword = [this] {
        keywordBrowsing_ = false;
        if (indexList_->ItemIndex() >= 0 && OnKeywordClick) {
            OnKeywordClick(indexList_);
        }
    };
    indexEdit_->OnKeyDown = [this, chooseKeyword](TComponent*, std::uint16_t& key,
                                                  TShiftState shift) {
        if (shift != 0) {
            return;
        }
        if (key == VK_DOWN && indexList_->Count() > 0 && indexList_->CanFocus()) {
            if (indexList_->ItemIndex() < 0) {
                indexList_->SetItemIndex(0);
            }
            indexList_->SetFocus();
            key = 0;
        } else if (key == VK_RETURN) {
            chooseKeyword();
            key = 0;
        }
    };
    indexList_->OnKeyDown = [this, chooseKeyword](TComponent*, std::uint16_t& key,
                                                  TShiftState shift) {
        if (key == VK_RETURN && shift == 0) {
            chooseKeyword();
            key = 0;
            return;
        }
        // The selection change this key makes reports as browsing.
        keywordBrowsing_ = MovesInList(key);
    };
    indexList_->OnKeyUp = [this](TComponent*, std::uint16_t&, TShiftState) {
        keywordBrowsing_ = false;
    };
}

void TQVPagecontrol::FocusPage() {
    TWinControl* target = nullptr;
    switch (tabIndex_) {
    case kContentsPage:
        target = contentTree_;
        break;
    case kIndexPage:
        target = indexEdit_;
        break;
    case kSearchPage:
        target = searchEdit_;
        break;
    default:
        break;
    }
    if (target != nullptr && target->CanFocus()) {
        target->SetFocus();
    }
}

} // namespace qv
