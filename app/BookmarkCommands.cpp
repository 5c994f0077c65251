// The reader's bookmarks in the main window: Ctrl+D keeps the topic shown with its place
// in the page, Ctrl+B lists the bookmarks at the topic view, and the topic's context menu
// holds the same list.

#include "app/Bookmarks.h"
#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/Menu.h"
#include "platform/StatusBar.h"

namespace qv {

namespace {

// The viewer whose place a bookmark keeps: a single page's; a frame set keeps none.
THTMLViewer* SingleViewer(TFrameViewer* view) {
    return view != nullptr && view->ViewerCount() == 1 ? view->Viewers(0) : nullptr;
}

} // namespace

TBookmarks& TFrmMain::Bookmarks() {
    if (!bookmarks_) {
        bookmarks_ = std::make_unique<TBookmarks>(BookmarkFile(fileName_));
        bookmarks_->Load();
    }
    return *bookmarks_;
}

void TFrmMain::AddBookmark() {
    if (view_ == nullptr || docFile_ == nullptr || currentTopic_.empty()) {
        Beep();
        return;
    }
    TBookmark mark;
    mark.Topic = currentTopic_;
    if (THTMLViewer* viewer = SingleViewer(view_)) {
        mark.Position = viewer->Position();
        mark.Title = Utf16ToUtf8(viewer->DocumentTitle());
    }
    if (mark.Title.empty()) {
        mark.Title = currentTopic_;
    }
    const bool saved = Bookmarks().Add(mark);
    if (statusLine_ != nullptr) {
        statusLine_->SetSimpleText(saved ? Lang("Bookmark added") + ": " + mark.Title
                                         : Lang("The bookmarks could not be saved."));
    }
    if (!saved) {
        Beep();
    }
}

void TFrmMain::GoToBookmark(int index) {
    const auto& items = Bookmarks().Items();
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return;
    }
    const TBookmark mark = items[static_cast<std::size_t>(index)];
    if (!LoadTopic(mark.Topic)) {
        return; // the book no longer holds the topic; LoadTopic beeped
    }
    SyncTopic(mark.Topic);
    if (THTMLViewer* viewer = SingleViewer(view_)) {
        viewer->SetPosition(mark.Position);
    }
    FocusTopic();
}

void TFrmMain::FillBookmarkItems(TMenuItem* parent) {
    parent->Clear();
    const auto item = [&](const std::string& caption, TNotifyEvent click) {
        auto* entry = TComponent::Create<TMenuItem>(this);
        entry->SetCaption(caption);
        entry->OnClick = std::move(click);
        parent->Add(entry);
        return entry;
    };
    item(Lang("Add bookmark") + "\tCtrl+D", [this](TComponent*) { AddBookmark(); });
    const int here = Bookmarks().IndexOf(currentTopic_);
    if (here >= 0) {
        item(Lang("Remove bookmark"), [this, here](TComponent*) { Bookmarks().Remove(here); });
    }
    const auto& items = Bookmarks().Items();
    if (!items.empty()) {
        item("-", {});
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // "&" would mark a menu key; doubled it shows as itself.
        std::string caption;
        for (const char c : items[i].Title) {
            caption += c == '&' ? std::string("&&") : std::string(1, c);
        }
        item(caption, [this, i](TComponent*) { GoToBookmark(static_cast<int>(i)); });
    }
}

void TFrmMain::ShowBookmarkMenu() {
    if (view_ == nullptr) {
        return;
    }
    if (bookmarkMenu_ == nullptr) {
        bookmarkMenu_ = TComponent::Create<TPopupMenu>(this);
    }
    FillBookmarkItems(bookmarkMenu_->Items());
    const TPoint at = view_->ClientToScreen(TPoint{16, 16});
    bookmarkMenu_->Popup(at.X, at.Y);
}

} // namespace qv
