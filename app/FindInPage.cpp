// Finding text in the topic shown: the find bar (Ctrl+F) laid over the topic view, F3 and
// Shift+F3, and the marks of a Search page query in the topic opened from its results.
// Finds run over every frame of a frame set, frame after frame.

#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "engine/view/PageFind.h"
#include "navpane/FTSearch.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/Edit.h"
#include "platform/FindBar.h"
#include "platform/StatusBar.h"

#include <algorithm>

namespace qv {

namespace {

// The query's terms as they read on the page: the search looks for "<" and ">" in the
// source under their escapes, the page shows them as the characters.
std::vector<std::u16string> TermsOnPage(const std::string& query) {
    std::vector<std::u16string> terms;
    for (std::string term : SplitQuery(query)) {
        for (const auto& [escape, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
            for (std::size_t at = term.find(escape); at != std::string::npos;
                 at = term.find(escape, at + 1)) {
                term.replace(at, 4, character);
            }
        }
        terms.push_back(Utf8ToUtf16(term));
    }
    return terms;
}

} // namespace

TPageFind* TFrmMain::PageFind() {
    if (!pageFind_ && view_ != nullptr) {
        pageFind_ = std::make_unique<TPageFind>(*view_);
    }
    return pageFind_.get();
}

std::string TFrmMain::FindStatus() {
    TPageFind* find = PageFind();
    if (find == nullptr || find->Count() == 0) {
        return Lang("Not found");
    }
    const int current = find->Current();
    if (current < 0) {
        return std::to_string(find->Count()) + " " + Lang("found");
    }
    return std::to_string(current + 1) + " " + Lang("of") + " " + std::to_string(find->Count());
}

void TFrmMain::ReportFind() {
    TPageFind* find = PageFind();
    if (findBar_ != nullptr && findBar_->Visible()) {
        const bool none = find == nullptr || find->Count() == 0;
        findBar_->SetStatus(findBar_->Text().empty() ? std::string() : FindStatus(),
                            none && !findBar_->Text().empty());
    } else if (statusLine_ != nullptr && find != nullptr && find->Count() > 0) {
        statusLine_->SetSimpleText(FindStatus());
    }
}

void TFrmMain::PlaceFindBar() {
    if (findBar_ == nullptr || view_ == nullptr) {
        return;
    }
    // Over the top right corner of the topic view, clear of its scroll bar.
    constexpr int ScrollBarRoom = 18;
    const int width = std::max(120, std::min(560, view_->Width() - ScrollBarRoom - 4));
    findBar_->SetBounds(view_->Left() + std::max(0, view_->Width() - width - ScrollBarRoom),
                        view_->Top() + 2, width, findBar_->PreferredHeight());
    findBar_->BringToFront();
}

void TFrmMain::ShowFindBar() {
    if (view_ == nullptr || view_->Parent() == nullptr) {
        return;
    }
    if (findBar_ == nullptr) {
        findBar_ = TComponent::Create<TFindBar>(this);
        findBar_->SetParent(view_->Parent());
        findBar_->SetCaptions(Lang("Find:"), Lang("Previous"), Lang("Next"), Lang("Match case"),
                              Lang("Close"));
        findBar_->OnChange = [this](TComponent*) { FindAsTyped(); };
        findBar_->OnFindNext = [this](TComponent*, bool backwards) { FindAgain(backwards); };
        findBar_->OnCloseBar = [this](TComponent*) { CloseFindBar(); };
    }
    PlaceFindBar();
    findBar_->Show();
    findBar_->FocusText();
    if (!findBar_->Text().empty()) {
        FindAsTyped();
    }
}

void TFrmMain::CloseFindBar() {
    if (findBar_ == nullptr || !findBar_->Visible()) {
        return;
    }
    findBar_->Hide();
    if (TPageFind* find = PageFind()) {
        find->Clear();
    }
    FocusTopic();
}

void TFrmMain::FindAsTyped() {
    TPageFind* find = PageFind();
    if (find == nullptr || findBar_ == nullptr) {
        return;
    }
    const std::string text = findBar_->Text();
    if (text.empty()) {
        find->Clear();
    } else if (find->Find({Utf8ToUtf16(text)}, findBar_->MatchCase()) > 0) {
        find->Show(0);
    }
    ReportFind();
}

void TFrmMain::FindAgain(bool backwards) {
    TPageFind* find = PageFind();
    if (find == nullptr) {
        return;
    }
    // The page changed since the words were marked: mark them again on this one.
    if (find->Count() == 0 && findBar_ != nullptr && findBar_->Visible() &&
        !findBar_->Text().empty()) {
        find->Find({Utf8ToUtf16(findBar_->Text())}, findBar_->MatchCase());
    }
    if (!find->Step(backwards)) {
        Beep();
    }
    ReportFind();
}

void TFrmMain::MarkSearchHits() {
    TPageFind* find = PageFind();
    if (find == nullptr || navPane_ == nullptr) {
        return;
    }
    // The terms of the query that listed the topic; search terms ignore case.
    if (find->Find(TermsOnPage(navPane_->SearchEdit()->Caption()), false) > 0) {
        find->Show(0);
    }
    ReportFind();
}

void TFrmMain::PageChanged() {
    // Marks go with the page they were made on (a jump to an anchor of the same page
    // too); an open find bar finds its words again in the new one, without moving it.
    TPageFind* find = PageFind();
    if (find == nullptr) {
        return;
    }
    if (findBar_ != nullptr && findBar_->Visible() && !findBar_->Text().empty()) {
        find->Find({Utf8ToUtf16(findBar_->Text())}, findBar_->MatchCase());
        ReportFind();
    } else {
        find->Clear();
    }
}

void TFrmMain::Resize() {
    TForm::Resize();
    PlaceFindBar();
    // Kept for the next start, for a window closed while maximized.
    if (documentReady_ && WindowState() == wsNormal) {
        normalBounds_ = BoundsRect();
    }
}

} // namespace qv
