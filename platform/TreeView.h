#pragma once
// A tree of text nodes with images from an image list, on a native tree widget. The nodes
// belong to the tree's node list; each carries a number for its user (Data). Images are
// asked for whenever a node is drawn, so OnGetImageIndex may change them on the fly.

#include "platform/Control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace qv {

class TTreeView;
class TTreeNodes;
class TImageList;

class TTreeNode {
public:
    TTreeNode(TTreeNodes* owner, TTreeNode* parent);
    ~TTreeNode();
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int value);
    std::intptr_t Data() const { return data_; }
    void SetData(std::intptr_t value) { data_ = value; }

    TTreeNodes* Owner() const { return owner_; }
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int index) const;
    bool HasChildren() const { return !children_.empty(); }
    int Index() const;
    int Level() const;
    TTreeNode* GetFirstChild() const { return Item(0); }
    TTreeNode* GetLastChild() const { return Item(Count() - 1); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next and previous node in tree order (each node before its children).
    TTreeNode* GetNext() const;
    TTreeNode* GetPrev() const;

    bool Expanded() const;
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    // Expands the parents and scrolls the node into view.
    void MakeVisible();
    // Removes the node and its children from the tree (frees it).
    void Delete();

    // The node's item in the widget. Items are made when they can first be seen: the top
    // level at once, children when their parent is first expanded or one of them is
    // selected or scrolled to, so a book's contents of ten thousand nodes does not cost ten
    // thousand widget items at start-up.
    QTreeWidgetItem* WidgetItem() { return EnsureItem(); }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    QTreeWidgetItem* EnsureItem();
    // Gives every child its widget item (once); the node must have its own.
    void MakeChildItems();
    QTreeWidgetItem* MakeItem();

    TTreeNodes* owner_;
    TTreeNode* parent_;
    std::vector<std::unique_ptr<TTreeNode>> children_;
    QTreeWidgetItem* item_ = nullptr; // owned by the tree widget; null until needed
    bool childItemsMade_ = false;     // the children have their widget items
    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    std::intptr_t data_ = 0;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* tree) : tree_(tree) {}
    ~TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    TTreeView* Owner() const { return tree_; }
    // All nodes of the tree.
    int Count() const { return count_; }
    // The node at a position in tree order; slow (walks the tree), null when out of range.
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const;
    int TopCount() const { return static_cast<int>(roots_.size()); }
    TTreeNode* TopItem(int index) const;

    // Adds a node as the last sibling of `sibling` (at the top level when null).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    TTreeNode* AddObject(TTreeNode* sibling, const std::string& text, std::intptr_t data);
    // Adds a node as the last child of `parent` (at the top level when null).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildObject(TTreeNode* parent, const std::string& text, std::intptr_t data);
    // Frees a node and its children; OnDeletion is raised for each, children first.
    void Delete(TTreeNode* node);
    void Clear();
    // Between BeginUpdate and EndUpdate the tree is not redrawn, and top-level nodes
    // (with everything added under them) join the widget only at EndUpdate; until then
    // they cannot be selected or scrolled to.
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode* Insert(TTreeNode* parent, const std::string& text, std::intptr_t data);
    static std::vector<std::unique_ptr<TTreeNode>>
    Flatten(std::vector<std::unique_ptr<TTreeNode>> top);
    void FireDeletion(const std::vector<TTreeNode*>& tops);
    // Frees nodes whose widget items the caller has already freed.
    void Free(std::vector<std::unique_ptr<TTreeNode>> all);
    void ReleaseAll();
    void Remove(TTreeNode* node);

    TTreeView* tree_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    std::vector<QTreeWidgetItem*> pending_; // top-level items built during an update
    int count_ = 0;
    int updateDepth_ = 0;
};

using TTVChangedEvent = std::function<void(TComponent* sender, TTreeNode* node)>;
using TTVExpandedEvent = std::function<void(TComponent* sender, TTreeNode* node)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;

    TTreeNodes& Items() { return *items_; }
    const TTreeNodes& Items() const { return *items_; }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // The node at a point of the client area, or null.
    TTreeNode* GetNodeAt(int x, int y) const;
    void FullExpand();
    void FullCollapse();

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool value);
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool value);
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    int Indent() const { return indent_; }
    void SetIndent(int value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // Raised when the selected node changes (node may be null).
    TTVChangedEvent OnChange;
    // Asked whenever a node is drawn, for its image and its image when selected.
    TTVExpandedEvent OnGetImageIndex;
    TTVExpandedEvent OnGetSelectedIndex;
    TTVExpandedEvent OnExpanded;
    TTVExpandedEvent OnCollapsed;
    // Raised for every node about to be freed.
    TTVExpandedEvent OnDeletion;

    // The node of a tree widget item (platform code only).
    static TTreeNode* NodeOf(const QTreeWidgetItem* item);

protected:
    bool MouseMakesClick() const override { return true; }
    void ColorChanged() override;

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    friend class TTreeItemDelegate;
    void ImagesChanged(bool freed);
    // The image index to draw for a node now, after asking the handlers.
    int ImageFor(TTreeNode* node, bool selected);

    std::unique_ptr<TTreeNodes> items_;
    TImageList* images_ = nullptr;
    bool readOnly_ = false;
    bool showLines_ = true;
    bool showRoot_ = true;
    bool showButtons_ = true;
    bool hideSelection_ = true;
    int indent_ = 19;
    TBorderStyle borderStyle_ = bsSingle;
    bool changingSelection_ = false;
};

} // namespace qv
