#pragma once
// The navigation pane: three pages (Contents, Index, Search) with a tab strip and a frame
// it paints itself, and six ordinary controls that do the real work. Once loaded from the
// window template the children move to the pane's own parent and are laid out over the
// area the pane paints, so the pane itself only draws tabs, frame and two prompts.

#include "navpane/NavigationData.h"
#include "platform/Control.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TButton;
class TEdit;
class TImageList;
class TListBox;
class TQVFile;
class TQVPictureButton;
class TSearchIndex;
class TSearchIndexLoader;
class TTimer;
class TTreeNode;
class TTreeView;

enum TQVControlStyle : std::uint8_t { csClassic, csFlat, csNone };

using TDataChangeEvent = std::function<void(TComponent* sender, const std::string& data)>;

class TQVPagecontrol : public TGraphicControl {
public:
    static constexpr int kContentsPage = 0;
    static constexpr int kIndexPage = 1;
    static constexpr int kSearchPage = 2;

    explicit TQVPagecontrol(TComponent* owner);
    ~TQVPagecontrol() override;

    bool TabsVisible() const { return tabsVisible_; }
    void SetTabsVisible(bool value);
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    TQVControlStyle Controlstyle() const { return controlStyle_; }
    void SetControlstyle(TQVControlStyle value);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    bool IndexVisible() const { return indexVisible_; }
    void SetIndexVisible(bool value);
    bool SearchVisible() const { return searchVisible_; }
    void SetSearchVisible(bool value);
    void SetColor(TColor value) override;

    TQVPictureButton* PictureTabContent() const { return pictureTabs_[kContentsPage]; }
    void SetPictureTabContent(TQVPictureButton* button) { SetPictureTab(kContentsPage, button); }
    TQVPictureButton* PictureTabIndex() const { return pictureTabs_[kIndexPage]; }
    void SetPictureTabIndex(TQVPictureButton* button) { SetPictureTab(kIndexPage, button); }
    TQVPictureButton* PictureTabSearch() const { return pictureTabs_[kSearchPage]; }
    void SetPictureTabSearch(TQVPictureButton* button) { SetPictureTab(kSearchPage, button); }

    // Attaches the book (not owned) and loads its contents tree and keyword index.
    void SetFile(TQVFile* file);
    TQVFile* File() const { return file_; }
    // Sets one caption by its language key: "CONTENT", "INDEX", "SEARCHKEYWORD", "SEARCH",
    // "SEARCHRESULT", "SEARCHBUTTON" or "SEARCHNONE" (the line of a search that found
    // nothing). Other keys change nothing.
    using TControl::SetCaption;
    void SetCaption(const std::string& key, const std::string& text);
    void ShowContents();
    void ShowIndex();
    void ShowSearch();
    // Shows the Index page with `keyword` typed and reports a keyword click; false (and
    // nothing changes) while the Index page is hidden.
    bool ShowKeyword(const std::string& keyword);
    // Selects the node of a shown topic without reporting a content change.
    bool SelectTopic(const std::string& topic);
    // Selects the next (or previous) node that names a topic, which reports the change.
    void StepTopic(bool forward);
    // Runs the full-text search for the text of SearchEdit into SearchList. A search that
    // finds nothing lists one line saying so (its object is -1, no topic).
    void SearchTopics();
    // The terms of the last search as a page shows them (UTF-8, references decoded), for
    // marking them in a topic opened from the results.
    const std::vector<std::string>& SearchTerms() const { return searchTerms_; }
    // Whether typing in SearchEdit searches after a short pause (on by default).
    bool SearchAsYouType() const { return searchAsYouType_; }
    void SetSearchAsYouType(bool value);
    // Whether a search is waiting for the typing pause to end.
    bool SearchPending() const;
    // Whether results come ranked by relevance with a snippet, rather than by title.
    bool RankedResults() const { return rankedResults_; }
    void SetRankedResults(bool value) { rankedResults_ = value; }
    // The book's search index, loaded at the first search; null when it has none.
    const TSearchIndex* SearchIndex();
    // Starts reading the book's search index in the background, so that the first search
    // need not wait for it. Showing the Search page does this.
    void PrefetchSearchIndex();
    static constexpr int kSearchPauseMs = 300;

    // True while OnKeywordClick reports a keyword the reader moved to with the arrow keys
    // rather than chose (a click, Enter, or ShowKeyword).
    bool KeywordBrowsing() const { return keywordBrowsing_; }
    // Gives the keyboard to the active page: the tree, or the word box of Index or Search.
    void FocusPage();

    TDataChangeEvent OnContentChange;
    TNotifyEvent OnKeywordClick;
    TNotifyEvent OnSearchResultClick;

    TTreeView* ContentTree() const { return contentTree_; }
    TEdit* IndexEdit() const { return indexEdit_; }
    TListBox* IndexList() const { return indexList_; }
    TEdit* SearchEdit() const { return searchEdit_; }
    TButton* SearchButton() const { return searchButton_; }
    TListBox* SearchList() const { return searchList_; }
    TImageList* TreeImages() const { return treeImages_; }
    const TKeywordList& Keywords() const { return data_.Keywords; }
    const TContentsTree& Contents() const { return data_.Contents; }

    const std::string& ContentCaption() const { return captions_[kContentsPage]; }
    const std::string& IndexCaption() const { return captions_[kIndexPage]; }
    const std::string& SearchCaption() const { return captions_[kSearchPage]; }
    const std::string& KeywordPrompt() const { return keywordPrompt_; }
    const std::string& ResultPrompt() const { return resultPrompt_; }
    int TabHeight() const { return tabHeight_; }
    int TabPadding() const { return kTabPadding; }
    // The tab rectangles as last painted (the active one widened), in the pane's
    // coordinates; empty for a hidden tab.
    TRect TabRect(int page) const { return tabRects_[static_cast<std::size_t>(page)]; }
    // The tab rectangles for the current captions and font, as the next paint will use.
    void ComputeTabRects();

    void Loaded() override;
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool value) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void FontChanged() override;

private:
    static constexpr int kTabPadding = 6;

    void CreateChildren();
    void ReparentChildren();
    void LayoutChildren();
    void ShowPage();
    void SetPictureTab(int page, TQVPictureButton* button);
    // Reads "|TOC" and "|KEYWORDS", then fills the tree and the index list from them.
    void LoadNavigation();
    void LoadContents();
    void LoadKeywords();
    void IndexEditChange();
    // Keys of the Index page's word box and list (QVPagecontrolKeys.cpp).
    void HookIndexKeys();
    void TreeChange(TTreeNode* node);
    void TreeMouseDown(TMouseButton button, int x, int y);
    void TreeImageWanted(TTreeNode* node);
    int NodeIndexOf(const TTreeNode* node) const;
    TTreeNode* TreeNodeOf(int nodeIndex) const;
    void DrawTab(int page, bool active, const TRect& activeRect);
    void DrawFrame(const TRect& activeRect);
    void DrawPrompts();
    int FontPoints(const TControl& control) const;
    // A title, caption or keyword of the book for a control: UTF-8 as it stands when it is
    // UTF-8, else read in the book's code page.
    std::string BookText(std::string_view bytes) const;

    TQVFile* file_ = nullptr;
    int bookCodePage_ = 0;
    bool keywordsUtf8_ = false;
    std::unique_ptr<TSearchIndex> searchIndex_;
    std::unique_ptr<TSearchIndexLoader> indexLoader_;
    bool indexLoaded_ = false;
    TTimer* searchTimer_ = nullptr;
    bool searchAsYouType_ = true;
    bool rankedResults_ = false;
    std::vector<std::string> searchTerms_;
    std::string noTopicsText_ = "No topics found";
    TNavigationData data_;
    std::array<std::string, 3> captions_ = {"Contents", "Index", "Search"};
    std::string keywordPrompt_ = "Type in the keyword to find:";
    std::string resultPrompt_ = "Select Topic to display:";
    int tabHeight_ = 0;
    std::array<TRect, 3> tabRects_ = {};
    TTreeView* contentTree_ = nullptr;
    TEdit* indexEdit_ = nullptr;
    TListBox* indexList_ = nullptr;
    TEdit* searchEdit_ = nullptr;
    TButton* searchButton_ = nullptr;
    TListBox* searchList_ = nullptr;
    TImageList* treeImages_ = nullptr;
    std::vector<TTreeNode*> treeNodes_; // by contents node index
    std::array<TQVPictureButton*, 3> pictureTabs_ = {};
    bool tabsVisible_ = true;
    int tabIndex_ = -1;
    TBorderStyle borderStyle_ = bsNone;
    TQVControlStyle controlStyle_ = csClassic;
    bool ctl3D_ = false;
    bool transparent_ = false;
    int borderWidth_ = 4;
    bool indexVisible_ = true;
    bool searchVisible_ = true;
    bool constructing_ = true;
    bool childrenPlaced_ = false;
    bool selectingTopic_ = false;
    bool keywordBrowsing_ = false;
};

} // namespace qv
