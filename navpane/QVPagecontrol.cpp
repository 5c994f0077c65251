/*
 * The navigation pane: a graphic control that creates a tree, two edit and list pairs, a search
 * button and a timer. It places them on its own parent and shows one of three pages: contents,
 * index or search. SetFile reads the book's code page and navigation data, then fills the tree and
 * keyword list. Tree nodes map back to contents entries through treeNodes_ and each node's Data
 * index. Typing in the keyword box drives FindIndexItem. Typing in the search box prefetches the
 * search index and restarts a timer, and SearchTopics passes the query and index to the full-text
 * search and fills the result list. Layout waits until Loaded has placed the children.
 */
#include "navpane/QVPagecontrol.h"

#include "container/QVFile.h"
#include "navpane/FTSearch.h"
#include "navpane/QVPictureButton.h"
#include "navpane/SearchIndex.h"
#include "navpane/SearchIndexLoader.h"
#include "navpane/SearchText.h"
#include "navpane/TreeImageArt.h"
#include "platform/AccessName.h"
#include "platform/Button.h"
#include "platform/CodePage.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/ImageList.h"
#include "platform/ListBox.h"
#include "platform/MemoryStream.h"
#include "platform/Screen.h"
#include "platform/TextMetrics.h"
#include "platform/Timer.h"
#include "platform/TreeView.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace qv {

namespace {

// Restores a flag on every way out of a scope.
class TFlagScope {
public:
    // Sets the flag true for the scope and restores its earlier value, so a nested scope leaves an
    // outer one's true in place.
    explicit TFlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = saved_; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

class TBusyPointer {
public:
    // Shows the hourglass while alive and restores the cursor it found.
    TBusyPointer() : saved_(Screen().Cursor()) { Screen().SetCursor(crHourGlass); }
    ~TBusyPointer() { Screen().SetCursor(saved_); }
    TBusyPointer(const TBusyPointer&) = delete;
    TBusyPointer& operator=(const TBusyPointer&) = delete;

private:
    TCursor saved_;
};

} // namespace

TQVPagecontrol::TQVPagecontrol(TComponent* owner) : TGraphicControl(owner) {
    // LayoutChildren returns early while constructing_ is set. The bounds set here therefore lay
    // nothing out until the children exist.
    SetBounds(0, 0, 200, 300);
    SetColor(clBtnFace);
    CreateChildren();
    constructing_ = false;
}

TQVPagecontrol::~TQVPagecontrol() {
    // Drops the free notifications so a button freed later does not call back into this pane.
    for (TQVPictureButton* button : pictureTabs_) {
        if (button != nullptr) {
            button->RemoveFreeListener(this);
        }
    }
    // The children outlive this body; their widgets still report while they go.
    if (contentTree_ != nullptr) {
        contentTree_->OnChange = nullptr;
        contentTree_->OnMouseDown = nullptr;
        contentTree_->OnGetImageIndex = nullptr;
    }
}

void TQVPagecontrol::CreateChildren() {
    treeImages_ = TComponent::Create<TImageList>(this);
    treeImages_->SetSize(16, 16);

    contentTree_ = TComponent::Create<TTreeView>(this);
    contentTree_->SetReadOnly(true);
    contentTree_->SetShowLines(false);
    contentTree_->SetHideSelection(false);
    contentTree_->SetImages(treeImages_);
    contentTree_->OnChange = [this](TComponent*, TTreeNode* node) { TreeChange(node); };
    contentTree_->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState, int x,
                                       int y) { TreeMouseDown(button, x, y); };
    // The image is recomputed on demand from the node's expanded state.
    contentTree_->OnGetImageIndex = [this](TComponent*, TTreeNode* node) { TreeImageWanted(node); };

    indexEdit_ = TComponent::Create<TEdit>(this);
    indexEdit_->OnChange = [this](TComponent*) { IndexEditChange(); };
    indexList_ = TComponent::Create<TListBox>(this);
    indexList_->OnClick = [this](TComponent*) {
        if (OnKeywordClick) {
            OnKeywordClick(indexList_);
        }
    };
    HookIndexKeys();

    searchEdit_ = TComponent::Create<TEdit>(this);
    // Results follow the typing once the reader pauses; the button still searches at once.
    searchTimer_ = TComponent::Create<TTimer>(this);
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(kSearchPauseMs);
    // The timer fires once per pause: it switches itself off before searching.
    searchTimer_->OnTimer = [this](TComponent*) {
        searchTimer_->SetEnabled(false);
        SearchTopics();
    };
    searchEdit_->OnChange = [this](TComponent*) {
        // Each keystroke asks for the prefetch. That returns at once when the index is loaded or a
        // loader is already running.
        PrefetchSearchIndex();
        if (searchAsYouType_) {
            // Disabling before enabling restarts the countdown, so the search runs kSearchPauseMs
            // after the last keystroke.
            searchTimer_->SetEnabled(false);
            searchTimer_->SetEnabled(true);
        }
    };
    searchButton_ = TComponent::Create<TButton>(this);
    searchButton_->SetCaption("&List Topics");
    searchButton_->SetDefault(true);
    searchButton_->OnClick = [this](TComponent*) { SearchTopics(); };
    searchList_ = TComponent::Create<TListBox>(this);
    searchList_->OnClick = [this](TComponent*) {
        if (OnSearchResultClick) {
            OnSearchResultClick(searchList_);
        }
    };

    // The children take the pane's font, and layout sizes them by it.
    for (TControl* child : std::initializer_list<TControl*>{
             contentTree_, indexEdit_, indexList_, searchEdit_, searchButton_, searchList_}) {
        child->SetFont(*Font());
    }
    contentTree_->SetBorderStyle(borderStyle_);
    indexEdit_->SetBorderStyle(borderStyle_);
    indexList_->SetBorderStyle(borderStyle_);
    searchEdit_->SetBorderStyle(borderStyle_);
    searchList_->SetBorderStyle(borderStyle_);
}

// Runs after the template's properties are read: the children move onto the pane's parent, then
// the tree images are rebuilt and the layout applied.
void TQVPagecontrol::Loaded() {
    TGraphicControl::Loaded();
    ReparentChildren();
    treeImages_->Clear();
    AddTreeImages(*treeImages_);
    treeImages_->SetBkColor(clWindow);
    LayoutChildren();
}

void TQVPagecontrol::ReparentChildren() {
    childrenPlaced_ = true;
    for (TControl* child : std::initializer_list<TControl*>{
             contentTree_, indexEdit_, indexList_, searchEdit_, searchButton_, searchList_}) {
        // The pane does not hold the page controls. They sit beside it on the same parent and are
        // raised above it.
        child->SetParent(Parent());
        child->BringToFront();
    }
}

void TQVPagecontrol::SetParent(TWinControl* parent) {
    TGraphicControl::SetParent(parent);
    // Before Loaded the children are not placed. After it, moving the pane takes them along.
    if (childrenPlaced_) {
        ReparentChildren();
        LayoutChildren();
    }
}

void TQVPagecontrol::SetBounds(int left, int top, int width, int height) {
    TGraphicControl::SetBounds(left, top, width, height);
    LayoutChildren();
}

void TQVPagecontrol::SetVisible(bool value) {
    TGraphicControl::SetVisible(value);
    // The children stand in for the pane's pages, so they go with it.
    if (!value) {
        for (TControl* child : std::initializer_list<TControl*>{
                 contentTree_, indexEdit_, indexList_, searchEdit_, searchButton_, searchList_}) {
            if (child != nullptr) {
                child->SetVisible(false);
            }
        }
    } else if (tabIndex_ >= 0) {
        // Showing the pane again brings back only the current page's controls.
        ShowPage();
    }
}

void TQVPagecontrol::FontChanged() {
    TGraphicControl::FontChanged();
    if (contentTree_ == nullptr) {
        return;
    }
    for (TControl* child : std::initializer_list<TControl*>{
             contentTree_, indexEdit_, indexList_, searchEdit_, searchButton_, searchList_}) {
        try {
            child->SetFont(*Font());
        } catch (...) {
            // A child that refuses the font keeps its own; the pane goes on.
        }
    }
    LayoutChildren();
}

// ---------------------------------------------------------------------------------------
// Properties

void TQVPagecontrol::SetTabsVisible(bool value) {
    if (value == tabsVisible_) {
        return;
    }
    tabsVisible_ = value;
    if (value) {
        // Showing tabs forces ctl3D_ on; hiding them leaves it unchanged.
        ctl3D_ = true;
    }
    LayoutChildren();
    Invalidate();
}

void TQVPagecontrol::SetTabIndex(int value) {
    // Any value outside the three pages falls back to contents: 5 or -1 both become kContentsPage.
    if (value < kContentsPage || value > kSearchPage) {
        value = kContentsPage;
    }
    if (value == tabIndex_) {
        return;
    }
    tabIndex_ = value;
    if (tabIndex_ == kSearchPage) {
        // Entering the search page starts reading the index ahead of the first search.
        PrefetchSearchIndex();
    }
    ShowPage();
    // Only the current page's picture button is enabled.
    for (int page = 0; page < 3; ++page) {
        if (TQVPictureButton* button = pictureTabs_[static_cast<std::size_t>(page)]) {
            button->SetEnabled(page == tabIndex_);
        }
    }
    LayoutChildren();
    Repaint();
}

void TQVPagecontrol::ShowPage() {
    // A negative tabIndex_ means no page has been chosen, so nothing is shown.
    if (tabIndex_ < 0 || !Visible()) {
        return;
    }
    // Screen readers name the lists and word boxes by the pane's own texts.
    SetAccessibleName(*contentTree_, captions_[kContentsPage]);
    SetAccessibleName(*indexEdit_, keywordPrompt_);
    SetAccessibleName(*indexList_, captions_[kIndexPage]);
    SetAccessibleName(*searchEdit_, captions_[kSearchPage]);
    SetAccessibleName(*searchList_, resultPrompt_);
    contentTree_->SetVisible(tabIndex_ == kContentsPage);
    indexEdit_->SetVisible(tabIndex_ == kIndexPage);
    indexList_->SetVisible(tabIndex_ == kIndexPage);
    searchEdit_->SetVisible(tabIndex_ == kSearchPage);
    searchList_->SetVisible(tabIndex_ == kSearchPage);
    searchButton_->SetVisible(tabIndex_ == kSearchPage);
}

void TQVPagecontrol::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle_) {
        return;
    }
    borderStyle_ = value;
    contentTree_->SetBorderStyle(value);
    indexEdit_->SetBorderStyle(value);
    indexList_->SetBorderStyle(value);
    searchEdit_->SetBorderStyle(value);
    searchList_->SetBorderStyle(value);
    LayoutChildren();
}

void TQVPagecontrol::SetControlstyle(TQVControlStyle value) {
    if (value == controlStyle_) {
        return;
    }
    controlStyle_ = value;
    // csFlat gives single borders and the other styles none. The other children copy the tree's
    // border, which overrides the BorderStyle property.
    contentTree_->SetBorderStyle(value == csFlat ? bsSingle : bsNone);
    const TBorderStyle treeBorder = contentTree_->BorderStyle();
    indexEdit_->SetBorderStyle(treeBorder);
    indexList_->SetBorderStyle(treeBorder);
    searchEdit_->SetBorderStyle(treeBorder);
    searchList_->SetBorderStyle(treeBorder);
    Invalidate();
}

void TQVPagecontrol::SetColor(TColor value) {
    if (value == Color()) {
        return;
    }
    TGraphicControl::SetColor(value);
    Invalidate();
}

void TQVPagecontrol::SetCtl3D(bool value) {
    if (value == ctl3D_) {
        return;
    }
    ctl3D_ = value;
    LayoutChildren();
}

void TQVPagecontrol::SetTransparent(bool value) {
    if (value == transparent_) {
        return;
    }
    transparent_ = value;
    Invalidate();
}

void TQVPagecontrol::SetBorderWidth(int value) {
    // Widths 0 to 19 are kept; anything else, such as 25 or -1, becomes 0.
    if (value < 0 || value >= 20) {
        value = 0;
    }
    if (value == borderWidth_) {
        return;
    }
    borderWidth_ = value;
    LayoutChildren();
    Invalidate();
}

void TQVPagecontrol::SetIndexVisible(bool value) {
    if (value == indexVisible_) {
        return;
    }
    indexVisible_ = value;
    // The slot is null when no button was assigned or when its button was freed.
    if (TQVPictureButton* button = pictureTabs_[kIndexPage]) {
        button->SetVisible(value);
    }
    Invalidate();
}

void TQVPagecontrol::SetSearchVisible(bool value) {
    if (value == searchVisible_) {
        return;
    }
    searchVisible_ = value;
    if (TQVPictureButton* button = pictureTabs_[kSearchPage]) {
        button->SetVisible(value);
    }
    Invalidate();
}

void TQVPagecontrol::SetPictureTab(int page, TQVPictureButton* button) {
    TQVPictureButton*& slot = pictureTabs_[static_cast<std::size_t>(page)];
    if (button == slot) {
        return;
    }
    // One button may fill several slots. The listener is removed only when this slot holds its
    // last reference, so the other slots are still cleared if it is freed.
    if (slot != nullptr && std::count(pictureTabs_.begin(), pictureTabs_.end(), slot) == 1) {
        slot->RemoveFreeListener(this);
    }
    slot = button;
    if (button != nullptr) {
        // A destroyed button must not be left behind as a dangling reference.
        button->AddFreeListener(this, [this](TQVPictureButton* gone) {
            for (TQVPictureButton*& tab : pictureTabs_) {
                if (tab == gone) {
                    tab = nullptr;
                }
            }
        });
    }
}

// ---------------------------------------------------------------------------------------
// Operations for the main window

void TQVPagecontrol::SetFile(TQVFile* file) {
    // The pending prefetch for the previous book is dropped first. The cleared flags make the next
    // search load the new book's index.
    indexLoader_.reset();
    file_ = file;
    searchIndex_.reset();
    indexLoaded_ = false;
    bookCodePage_ = 0;
    if (file_ != nullptr) {
        const TMemoryStream* config = file_->ReadEntry("|CONFIG");
        // A book without "|CONFIG" passes an empty text to BookCodePage.
        bookCodePage_ = BookCodePage(config != nullptr ? config->ToString() : std::string());
        LoadNavigation();
        Invalidate();
    }
}

void TQVPagecontrol::SetCaption(const std::string& key, const std::string& text) {
    if (key == "CONTENT") {
        captions_[kContentsPage] = text;
    } else if (key == "INDEX") {
        captions_[kIndexPage] = text;
    } else if (key == "SEARCHKEYWORD") {
        keywordPrompt_ = text;
    } else if (key == "SEARCH") {
        captions_[kSearchPage] = text;
    } else if (key == "SEARCHRESULT") {
        resultPrompt_ = text;
    } else if (key == "SEARCHNONE") {
        noTopicsText_ = text;
    } else if (key == "SEARCHBUTTON") {
        searchButton_->SetCaption(text);
    }
    // A new button caption changes the button's width, so layout is redone for every key.
    LayoutChildren();
    Invalidate();
}

void TQVPagecontrol::ShowContents() {
    SetTabIndex(kContentsPage);
}

void TQVPagecontrol::ShowIndex() {
    if (indexVisible_) {
        SetTabIndex(kIndexPage);
        FocusPage();
    }
}

void TQVPagecontrol::ShowSearch() {
    if (searchVisible_) {
        SetTabIndex(kSearchPage);
        FocusPage();
    }
}

bool TQVPagecontrol::ShowKeyword(const std::string& keyword) {
    if (!indexVisible_) {
        return false;
    }
    SetTabIndex(kIndexPage);
    indexEdit_->SetText(keyword);
    // An unchanged text raises no change of its own; the list must still follow it.
    IndexEditChange();
    // The keyword is then reported as chosen, as if the reader had clicked it.
    if (OnKeywordClick) {
        OnKeywordClick(indexList_);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Contents and keywords

void TQVPagecontrol::LoadNavigation() {
    try {
        data_.Load(*file_);
    } catch (const std::exception&) {
        // A damaged entry leaves what was read before the damage.
    }
    // The tree and list are rebuilt from data_ whether or not Load finished.
    LoadContents();
    LoadKeywords();
}

void TQVPagecontrol::LoadContents() {
    TTreeNodes& nodes = contentTree_->Items();
    nodes.BeginUpdate();
    treeNodes_.clear();
    nodes.Clear();
    const std::vector<TContentsNode>& loaded = data_.Contents.Nodes();
    treeNodes_.reserve(loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const TContentsNode& node = loaded[i];
        // Requires each node's Parent to be lower than its own index, because treeNodes_ only
        // holds nodes already added.
        TTreeNode* parent =
            node.Parent >= 0 ? treeNodes_[static_cast<std::size_t>(node.Parent)] : nullptr;
        TTreeNode* added =
            nodes.AddChildObject(parent, BookText(node.Caption), static_cast<std::intptr_t>(i));
        added->SetImageIndex(node.ImageIndex);
        added->SetSelectedIndex(node.ImageIndex);
        treeNodes_.push_back(added);
    }
    nodes.EndUpdate();
}

void TQVPagecontrol::LoadKeywords() {
    indexList_->Clear();
    if (data_.KeywordsEntryEmpty) {
        // Going through the setter hides the Index picture tab as well. indexVisible_ is then
        // overwritten below.
        SetIndexVisible(false);
    } else if (!data_.IndexItems.empty()) {
        indexList_->BeginUpdate();
        indexEdit_->SetText("");
        keywordsUtf8_ = false;
        for (const TIndexItem& item : data_.IndexItems) {
            // Any row that looks like UTF-8 switches the whole list to UTF-8, and that decides how
            // IndexEditChange encodes typed text.
            keywordsUtf8_ = keywordsUtf8_ || LooksLikeUtf8(item.Text);
            indexList_->AddItem(BookText(item.Text), item.Line);
        }
        indexList_->EndUpdate();
    }
    // Set directly: the pane offers its index when it has one, or when nothing else.
    indexVisible_ = data_.IndexVisible;
}

void TQVPagecontrol::IndexEditChange() {
    // Typed text is looked up in the form the keywords are stored in.
    const std::string typed = keywordsUtf8_
                                  ? indexEdit_->Text()
                                  : EncodeCodePage(Utf8ToUtf16(indexEdit_->Text()), bookCodePage_);
    const int found = FindIndexItem(data_.IndexItems, typed);
    // The list follows the typing; that is not the reader choosing a keyword.
    indexList_->SetItemIndex(found);
}

int TQVPagecontrol::NodeIndexOf(const TTreeNode* node) const {
    if (node == nullptr) {
        return -1;
    }
    // Data is cast back to an index. It counts only when treeNodes_ holds this very node there, so
    // any other node gives -1.
    const auto index = static_cast<std::size_t>(node->Data());
    return index < treeNodes_.size() && treeNodes_[index] == node ? static_cast<int>(index) : -1;
}

TTreeNode* TQVPagecontrol::TreeNodeOf(int nodeIndex) const {
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= treeNodes_.size()) {
        return nullptr;
    }
    return treeNodes_[static_cast<std::size_t>(nodeIndex)];
}

void TQVPagecontrol::TreeChange(TTreeNode* node) {
    const int index = NodeIndexOf(node);
    // selectingTopic_ silences OnContentChange while SelectTopic moves the selection itself.
    if (index < 0 || selectingTopic_ || !OnContentChange) {
        return;
    }
    OnContentChange(this, data_.Contents.Node(index).Topic);
}

void TQVPagecontrol::TreeMouseDown(TMouseButton button, int x, int y) {
    if (button != mbRight) {
        return;
    }
    // A right click makes the node under the pointer the selection.
    if (TTreeNode* node = contentTree_->GetNodeAt(x, y)) {
        contentTree_->SetSelected(node);
    }
}

void TQVPagecontrol::TreeImageWanted(TTreeNode* node) {
    const int index = NodeIndexOf(node);
    if (index < 0) {
        return;
    }
    const int image = data_.Contents.NodeImage(index, node->Expanded());
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
}

bool TQVPagecontrol::SelectTopic(const std::string& topic) {
    const int selected = NodeIndexOf(contentTree_->Selected());
    // The topic already selected needs no search and no busy pointer.
    if (selected >= 0 && data_.Contents.Node(selected).Topic == topic) {
        return true;
    }
    TFlagScope quiet(selectingTopic_);
    TBusyPointer busy;
    // No node for the topic gives -1, TreeNodeOf turns that into null, and the result is false.
    TTreeNode* node = TreeNodeOf(data_.Contents.FindTopicNode(topic));
    if (node == nullptr) {
        return false;
    }
    contentTree_->SetSelected(node);
    return true;
}

void TQVPagecontrol::StepTopic(bool forward) {
    ShowContents();
    if (treeNodes_.empty()) {
        return;
    }
    const int next = data_.Contents.StepTopic(NodeIndexOf(contentTree_->Selected()), forward);
    if (TTreeNode* node = TreeNodeOf(next)) {
        // Focus is taken only when the tree can take it; the selection moves either way.
        if (contentTree_->CanFocus()) {
            contentTree_->SetFocus();
        }
        contentTree_->SetSelected(node);
    }
}

// ---------------------------------------------------------------------------------------
// Full-text search

std::string TQVPagecontrol::BookText(std::string_view bytes) const {
    return BookTextToUtf8(bytes, bookCodePage_);
}

const TSearchIndex* TQVPagecontrol::SearchIndex() {
    if (!indexLoaded_ && file_ != nullptr) {
        // Set before loading, so a book whose index fails is not retried; the search then scans
        // with a null index.
        indexLoaded_ = true;
        if (indexLoader_ != nullptr) {
            // A prefetched index is used when the loader opened it. Otherwise it is loaded here,
            // on this thread.
            TSearchIndexLoader::TResult read = indexLoader_->Take();
            indexLoader_.reset();
            if (read.Opened) {
                searchIndex_ = std::move(read.Index);
                return searchIndex_.get();
            }
        }
        searchIndex_ = TSearchIndex::Load(*file_);
    }
    return searchIndex_.get();
}

void TQVPagecontrol::PrefetchSearchIndex() {
    // Prefetches only for a named file with Mode() 0 that has the index entry, when no load is
    // done or pending.
    if (indexLoaded_ || indexLoader_ != nullptr || file_ == nullptr || file_->Mode() != 0 ||
        file_->FileName().empty() || !file_->EntryExists(kSearchIndexEntry)) {
        return;
    }
    indexLoader_ = std::make_unique<TSearchIndexLoader>(file_->FileName());
}

void TQVPagecontrol::SetSearchAsYouType(bool value) {
    searchAsYouType_ = value;
    if (!value) {
        searchTimer_->SetEnabled(false);
    }
}

bool TQVPagecontrol::SearchPending() const {
    return searchTimer_->Enabled();
}

void TQVPagecontrol::SearchTopics() {
    // A click can come while the timer is pending; stopping it prevents a second search of the
    // same text.
    searchTimer_->SetEnabled(false);
    if (file_ == nullptr) {
        return;
    }
    const std::string query = searchEdit_->Text();
    TSearchOptions options;
    options.Index = SearchIndex();
    options.Ranked = rankedResults_;
    // The hourglass lives from busy(true) to busy(false). If the search throws, destroying the
    // optional still restores the cursor.
    std::optional<TBusyPointer> pointer;
    const std::optional<std::vector<TSearchResult>> results = qv::SearchTopics(
        *file_, query,
        [&](bool on) {
            if (on) {
                pointer.emplace();
            } else {
                pointer.reset();
            }
        },
        options);
    // A blank query leaves the list and the marked terms as they were.
    if (!results) {
        return;
    }
    // The terms are kept for marking matches in a topic opened from the results.
    searchTerms_ = QueryTerms(query);
    searchList_->BeginUpdate();
    // The selection is cleared before the items go, so no stale row stays selected.
    searchList_->SetItemIndex(-1);
    searchList_->Clear();
    for (const TSearchResult& result : *results) {
        // The title is converted from the book's code page, and the snippet is joined after a
        // dash.
        std::string text = BookText(result.Title);
        if (!result.Snippet.empty()) {
            text += " \u2014 " + result.Snippet;
        }
        // Each row carries its container entry index, and the "no topics" row carries -1.
        searchList_->AddItem(text, result.EntryIndex);
    }
    // A query made only of separators has no terms. It gives an empty list and no message.
    if (results->empty() && !searchTerms_.empty()) {
        // Said rather than shown as an empty list; no topic stands behind it.
        searchList_->AddItem(noTopicsText_, -1);
    }
    searchList_->EndUpdate();
}

// ---------------------------------------------------------------------------------------
// Layout

int TQVPagecontrol::FontPoints(const TControl& control) const {
    // abs turns a negative font size into a positive point count.
    return std::abs(control.Font()->Size());
}

void TQVPagecontrol::LayoutChildren() {
    if (constructing_ || contentTree_ == nullptr) {
        return;
    }
    const int f = FontPoints(*this);
    // Example: a 9-point font gives a tab strip of 2*9+6 = 24 pixels.
    tabHeight_ = tabsVisible_ ? 2 * f + 6 : 0;
    // tabHeight_ stays current even before the children are placed.
    if (!childrenPlaced_) {
        return;
    }
    const int bw = borderWidth_;
    // The children share the pane's parent, so positions are the pane's Left and Top plus the
    // border.
    const int x = Left() + bw;
    const int y = Top() + bw + tabHeight_;
    // Example: width 200, height 300, border 2 and tabs 24 give cw 196 and ch 300-24-4 = 272.
    const int cw = Width() - 2 * bw;
    const int ch = Height() - tabHeight_ - 2 * bw;
    contentTree_->SetBounds(x, y, cw, ch);

    for (TEdit* edit : {indexEdit_, searchEdit_}) {
        // Each edit sits 2*f+2 pixels below the tab strip, which leaves a line above it for the
        // prompt.
        edit->SetBounds(x, y + 2 * FontPoints(*edit) + 2, cw, edit->Height());
    }
    {
        const int fl = FontPoints(*indexList_);
        const int e = indexEdit_->Height();
        // The index list fills the rest of the page below its edit, less a margin based on the
        // font.
        indexList_->SetBounds(x, indexEdit_->Top() + e, cw, ch - 2 * fl - e - 10);
    }
    {
        const int fl = FontPoints(*searchList_);
        const int e = searchEdit_->Height();
        // The search list starts below the edit, the button row and the prompt; its height is what
        // remains.
        searchList_->SetBounds(x, searchEdit_->Top() + e + 2 * fl + 30, cw, ch - 4 * fl - e - 36);
        // The button is its caption's width plus 12 pixels, set against the right edge just under
        // the edit.
        const int buttonWidth =
            TextMetrics().Face(*Font()).TextWidth(Utf8ToUtf16(searchButton_->Caption())) + 12;
        searchButton_->SetBounds(x + cw - buttonWidth, searchEdit_->Top() + e + 2, buttonWidth,
                                 searchButton_->Height());
    }
}

} // namespace qv
