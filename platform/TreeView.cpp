/*
 * Shows a tree of TTreeNode objects in a QTreeWidget and creates widget items lazily. Root nodes
 * always get an item, while a child gets one only once its parent's children are put into the
 * widget, on expansion, selection or MakeVisible. Each item stores its node's address under
 * kNodeRole, and NodeOf maps an item back to its node. TTreeNodes owns the nodes, counts them and
 * removes them in a fixed order: OnDeletion events, then flattening into one list, then removing
 * the widget items, then freeing the nodes. TTreeView forwards current-item, expand and collapse
 * signals to its handlers, and changingSelection_ silences OnChange during bulk removals.
 */
#include "platform/TreeView.h"

#include "platform/ImageList.h"
#include "platform/QtBridge.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace qv {

namespace {

// Casts without a check. Each caller passes the view's handle, which is set to the tree widget in
// TTreeView's constructor.
QTreeWidget* TreeOf(QWidget* widget) {
    return static_cast<QTreeWidget*>(widget);
}

// Column 0 of each item holds the owning node's address as a quintptr under this role. UserRole +
// 1 stays clear of Qt's own roles.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

// Draws each node with the image its handlers choose at that moment.
class TTreeItemDelegate : public QStyledItemDelegate {
public:
    // Starts with no QObject parent. TTreeView's constructor reparents it to the tree widget after
    // installing it.
    explicit TTreeItemDelegate(TTreeView* tree) : QStyledItemDelegate(nullptr), tree_(tree) {}
    // The icon cache is keyed only by image index, so it must be emptied whenever the image list
    // changes.
    void ForgetIcons() { icons_.clear(); }

protected:
    // Runs on every paint of an item and asks ImageFor each time, so image handlers can change a
    // node's picture from paint to paint. An exception from a handler is reported and leaves the
    // index at -1.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        auto* node = reinterpret_cast<TTreeNode*>(index.data(kNodeRole).value<quintptr>());
        if (node == nullptr || tree_ == nullptr) {
            return;
        }
        int image = -1;
        try {
            image = tree_->ImageFor(node, (option->state & QStyle::State_Selected) != 0);
        } catch (...) {
            TControl::ReportException();
        }
        TImageList* images = tree_->Images();
        if (images == nullptr) {
            return;
        }
        const QImage* picture = images->Image(image);
        if (picture == nullptr) {
            return;
        }
        auto it = icons_.find(image);
        if (it == icons_.end()) {
            QIcon icon(QPixmap::fromImage(*picture));
            // The double-size picture goes into the same QIcon, so Qt can pick the sharper pixmap
            // on high-density screens.
            if (const QImage* sharp = images->DoubleSizeImage(image)) {
                icon.addPixmap(QPixmap::fromImage(*sharp));
            }
            it = icons_.emplace(image, icon).first;
        }
        option->icon = it->second;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(images->Width(), images->Height());
    }

private:
    TTreeView* tree_;
    mutable std::map<int, QIcon> icons_;
};

// ---------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {
    // There are three cases. If the parent's children are already in the widget, the node gets an
    // item at once. Otherwise a shown parent only gains an expand indicator. A root gets an item
    // either held for EndUpdate or added directly.
    if (parent != nullptr) {
        if (parent->childItemsMade_) {
            item_ = MakeItem();
            parent->item_->addChild(item_);
        } else if (parent->item_ != nullptr) {
            // Its children come when it is expanded; until then it shows that it has some.
            parent->item_->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    } else if (owner->updateDepth_ > 0) {
        // Built apart from the widget and handed over in one go at EndUpdate: a widget
        // that hears of every node one at a time re-lays out after each.
        item_ = MakeItem();
        // Items waiting here belong to no widget. EndUpdate hands them over, and ReleaseAll or
        // Remove delete them if the nodes go first.
        owner->pending_.push_back(item_);
    } else {
        item_ = MakeItem();
        TreeOf(owner->Owner()->Handle())->addTopLevelItem(item_);
    }
}

// Insert sets the text only after construction, so an item made in the constructor starts blank
// and SetText fills it. Items made later by MakeChildItems pick up text_ here.
QTreeWidgetItem* TTreeNode::MakeItem() {
    auto* item = new QTreeWidgetItem();
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    if (!text_.empty()) {
        item->setText(0, ToQString(text_));
    }
    if (!children_.empty()) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

// Climbs to the nearest ancestor that has an item; roots always have one, so the climb ends.
// Making each ancestor's child items creates the next level down. If a node's grandparent is shown
// but collapsed, the grandparent's call creates the parent's item and the parent's call creates
// this node's.
QTreeWidgetItem* TTreeNode::EnsureItem() {
    if (item_ == nullptr && parent_ != nullptr) {
        parent_->EnsureItem();
        parent_->MakeChildItems();
    }
    return item_;
}

// Runs at most once per node and only once the node has an item. All child items are added in one
// addChildren call.
void TTreeNode::MakeChildItems() {
    if (childItemsMade_ || item_ == nullptr) {
        return;
    }
    childItemsMade_ = true;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(children_.size()));
    for (auto& child : children_) {
        child->item_ = child->MakeItem();
        items.push_back(child->item_);
    }
    // With real child items present, the indicator now follows them and disappears if the last
    // child goes.
    item_->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item_->addChildren(items);
}

TTreeNode::~TTreeNode() {
    // Nodes are freed through TTreeNodes::Release, which has already let go of the
    // children and of the widget items.
    children_.clear();
    // The node role is cleared before the item is deleted, so nothing can map that item back to
    // this node. Free sets item_ to null for nodes whose items the widget already freed.
    if (item_ != nullptr) {
        item_->setData(0, kNodeRole, QVariant());
        std::unique_ptr<QTreeWidgetItem> owned(item_);
    }
}

void TTreeNode::SetText(const std::string& value) {
    // The text is stored even without an item, so an item made later shows it.
    text_ = value;
    if (item_ != nullptr) {
        item_->setText(0, ToQString(value));
    }
}

void TTreeNode::SetImageIndex(int value) {
    if (value != imageIndex_) {
        imageIndex_ = value;
        // Only a repaint is needed, because the delegate reads the index while painting.
        owner_->Owner()->Invalidate();
    }
}

void TTreeNode::SetSelectedIndex(int value) {
    if (value != selectedIndex_) {
        selectedIndex_ = value;
        owner_->Owner()->Invalidate();
    }
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)].get();
}

// Scans the sibling list linearly and returns -1 if the node is not found in it.
int TTreeNode::Index() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : owner_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p != nullptr; p = p->parent_) {
        ++level;
    }
    return level;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const int i = Index();
    // Item and TopItem return null outside their range. The last sibling therefore has no next
    // sibling, and index 0 has no previous one.
    return parent_ != nullptr ? parent_->Item(i + 1) : owner_->TopItem(i + 1);
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const int i = Index();
    return parent_ != nullptr ? parent_->Item(i - 1) : owner_->TopItem(i - 1);
}

// Returns the next node in pre-order: the first child if there is one, otherwise the next sibling
// of this node or of its nearest ancestor that has one.
TTreeNode* TTreeNode::GetNext() const {
    if (HasChildren()) {
        return GetFirstChild();
    }
    for (const TTreeNode* n = this; n != nullptr; n = n->parent_) {
        if (TTreeNode* next = n->GetNextSibling()) {
            return next;
        }
    }
    return nullptr;
}

// Returns the deepest last descendant of the previous sibling, or the parent when there is no
// previous sibling.
TTreeNode* TTreeNode::GetPrev() const {
    TTreeNode* prev = GetPrevSibling();
    if (prev == nullptr) {
        return parent_;
    }
    while (prev->HasChildren()) {
        prev = prev->GetLastChild();
    }
    return prev;
}

bool TTreeNode::Expanded() const {
    // A node that has never been shown reads as collapsed.
    return item_ != nullptr && item_->isExpanded();
}

void TTreeNode::SetExpanded(bool value) {
    if (value) {
        // Items for this node and for its children must exist before expanding, or the expanded
        // row would show no children.
        EnsureItem();
        MakeChildItems();
        item_->setExpanded(true);
    } else if (item_ != nullptr) {
        item_->setExpanded(false);
    }
}

void TTreeNode::Expand(bool recurse) {
    // With recursion, every descendant gets a widget item.
    SetExpanded(true);
    if (recurse) {
        for (auto& child : children_) {
            child->Expand(true);
        }
    }
}

void TTreeNode::Collapse(bool recurse) {
    if (item_ == nullptr) {
        return; // never shown, so neither is anything below it
    }
    SetExpanded(false);
    if (recurse) {
        for (auto& child : children_) {
            child->Collapse(true);
        }
    }
}

bool TTreeNode::Selected() const {
    return owner_->Owner()->Selected() == this;
}

void TTreeNode::SetSelected(bool value) {
    TTreeView* tree = owner_->Owner();
    if (value) {
        // Selecting a node expands its ancestors and creates its item through
        // TTreeView::SetSelected.
        tree->SetSelected(this);
    } else if (Selected()) {
        tree->SetSelected(nullptr);
    }
}

void TTreeNode::MakeVisible() {
    // Every ancestor is expanded so the row can be scrolled into view.
    EnsureItem();
    for (TTreeNode* p = parent_; p != nullptr; p = p->parent_) {
        p->SetExpanded(true);
    }
    TreeOf(owner_->Owner()->Handle())->scrollToItem(item_);
}

void TTreeNode::Delete() {
    owner_->Delete(this);
}

// ---------------------------------------------------------------------------------------

TTreeNodes::~TTreeNodes() {
    // Runs OnDeletion for every node unless the view has cleared the handler.
    ReleaseAll();
}

TTreeNode* TTreeNodes::GetFirstNode() const {
    return TopItem(0);
}

TTreeNode* TTreeNodes::TopItem(int index) const {
    if (index < 0 || index >= TopCount()) {
        return nullptr;
    }
    return roots_[static_cast<size_t>(index)].get();
}

// Walks in pre-order from the first root and counts every node, shown or not, so the cost grows
// with the index.
TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    TTreeNode* node = GetFirstNode();
    for (int i = 0; i < index && node != nullptr; ++i) {
        node = node->GetNext();
    }
    return node;
}

TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const std::string& text, std::intptr_t data) {
    // The node is built before it joins its siblings, so its constructor only sees the siblings
    // already there.
    auto node = std::make_unique<TTreeNode>(this, parent);
    TTreeNode* raw = node.get();
    raw->SetText(text);
    raw->SetData(data);
    (parent != nullptr ? parent->children_ : roots_).push_back(std::move(node));
    ++count_;
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
    // A null sibling adds a root.
    return Insert(sibling != nullptr ? sibling->Parent() : nullptr, text, 0);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& text, std::intptr_t data) {
    return Insert(sibling != nullptr ? sibling->Parent() : nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
    return Insert(parent, text, 0);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& text,
                                      std::intptr_t data) {
    return Insert(parent, text, data);
}

// Moves ownership breadth-first into one list. Afterwards no node owns children, so destroying one
// never frees a subtree.
std::vector<std::unique_ptr<TTreeNode>>
TTreeNodes::Flatten(std::vector<std::unique_ptr<TTreeNode>> top) {
    // Parents before their children; a walk, not a recursion, as a book's tree may be
    // deeper than the stack.
    std::vector<std::unique_ptr<TTreeNode>> all = std::move(top);
    for (std::size_t i = 0; i < all.size(); ++i) {
        TTreeNode* node = all[i].get();
        for (auto& child : node->children_) {
            all.push_back(std::move(child));
        }
        node->children_.clear();
    }
    return all;
}

void TTreeNodes::FireDeletion(const std::vector<TTreeNode*>& tops) {
    // With no handler installed, the walk is skipped entirely.
    if (!tree_->OnDeletion) {
        return;
    }
    // Children before their parents, siblings in order, while the widget items still
    // exist: the reverse of a walk that takes each node before its children, the last
    // child first.
    std::vector<TTreeNode*> order;
    // For a top A with children B and C, where B has child D, the stack visits A, C, B, D.
    // Reversed, the events fire for D, B, C, A.
    std::vector<TTreeNode*> stack(tops.begin(), tops.end());
    while (!stack.empty()) {
        TTreeNode* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        for (const auto& child : node->children_) {
            stack.push_back(child.get());
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        try {
            tree_->OnDeletion(tree_, *it);
        } catch (...) {
            TControl::ReportException();
        }
    }
}

void TTreeNodes::Free(std::vector<std::unique_ptr<TTreeNode>> all) {
    // Lowers the count by the number of nodes freed. Nulling item_ keeps each destructor from
    // deleting an item the caller already freed. The nodes themselves are destroyed when `all`
    // goes out of scope.
    count_ -= static_cast<int>(all.size());
    for (auto& node : all) {
        node->item_ = nullptr; // the caller has freed the widget items
    }
}

void TTreeNodes::ReleaseAll() {
    if (roots_.empty() && pending_.empty()) {
        return;
    }
    std::vector<TTreeNode*> tops;
    for (const auto& root : roots_) {
        tops.push_back(root.get());
    }
    FireDeletion(tops);
    std::vector<std::unique_ptr<TTreeNode>> all = Flatten(std::move(roots_));
    roots_.clear();
    // The events have already fired while the items still existed. The node tree is flattened
    // before the widget is cleared.
    QTreeWidget* widget = TreeOf(tree_->Handle());
    {
        // One reset of the widget's model instead of one removal (and re-layout) per item.
        const QSignalBlocker quiet(widget);
        // Blocking signals keeps currentItemChanged from reaching OnChange while the items go.
        widget->clear();
    }
    // Pending items are owned by no widget, so clear() does not reach them and they are deleted
    // here.
    for (QTreeWidgetItem* item : pending_) {
        delete item;
    }
    pending_.clear();
    Free(std::move(all));
    count_ = 0;
}

void TTreeNodes::Remove(TTreeNode* node) {
    // The events fire before the node is detached, while its items and parent links still exist.
    FireDeletion({node});
    auto& siblings = node->parent_ != nullptr ? node->parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [node](const auto& n) { return n.get() == node; });
    if (it == siblings.end()) {
        return;
    }
    std::vector<std::unique_ptr<TTreeNode>> top;
    top.push_back(std::move(*it));
    siblings.erase(it);
    std::vector<std::unique_ptr<TTreeNode>> all = Flatten(std::move(top));
    QTreeWidgetItem* item = node->item_;
    if (item == nullptr) {
        Free(std::move(all)); // never reached the widget, nor did anything below it
        return;
    }
    // An item lives in one of three places: under a parent item, at the widget's top level, or in
    // pending_. It is taken out of the right one before it is deleted.
    if (QTreeWidgetItem* parentItem = item->parent()) {
        parentItem->removeChild(item);
    } else if (QTreeWidget* widget = item->treeWidget()) {
        widget->takeTopLevelItem(widget->indexOfTopLevelItem(item));
    } else {
        std::erase(pending_, item);
    }
    // Detached, the item takes its children with it without telling any view.
    delete item;
    Free(std::move(all));
}

void TTreeNodes::Delete(TTreeNode* node) {
    // A null node or a node of another collection is ignored.
    if (node == nullptr || node->owner_ != this) {
        return;
    }
    // Qt moves the current item while items go; the tree reports the end result once.
    TTreeNode* before = tree_->Selected();
    tree_->changingSelection_ = true;
    Remove(node);
    tree_->changingSelection_ = false;
    TTreeNode* after = tree_->Selected();
    // OnChange fires once, after the removal, if the current node changed or the deleted node was
    // the one selected.
    if (after != before || before == node) {
        if (tree_->OnChange) {
            tree_->OnChange(tree_, after);
        }
    }
}

void TTreeNodes::Clear() {
    // OnChange with null fires only if something was selected before the clear.
    const bool hadSelection = tree_->Selected() != nullptr;
    tree_->changingSelection_ = true;
    ReleaseAll();
    tree_->changingSelection_ = false;
    if (hadSelection && tree_->OnChange) {
        tree_->OnChange(tree_, nullptr);
    }
}

void TTreeNodes::BeginUpdate() {
    // Updates can nest. Only the outermost call turns widget updates off.
    if (updateDepth_++ == 0) {
        tree_->Handle()->setUpdatesEnabled(false);
    }
}

void TTreeNodes::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. The outermost one adds all pending
    // roots in one call, in insertion order.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        if (!pending_.empty()) {
            QList<QTreeWidgetItem*> items(pending_.begin(), pending_.end());
            pending_.clear();
            TreeOf(tree_->Handle())->addTopLevelItems(items);
        }
        tree_->Handle()->setUpdatesEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner, false) {
    // TBridge is handed this control and created as a QTreeWidget.
    auto* tree = new TBridge<QTreeWidget>(this);
    tree->viewport()->setMouseTracking(true);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setItemDelegate(new TTreeItemDelegate(this));
    // Parenting the delegate to the widget makes the widget delete it.
    tree->itemDelegate()->setParent(tree);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* current) {
                         // changingSelection_ silences this handler while Delete, Clear or the
                         // destructor move the current item.
                         if (changingSelection_ || !OnChange) {
                             return;
                         }
                         try {
                             OnChange(this, NodeOf(current));
                         } catch (...) {
                             ReportException();
                         }
                     });
    auto expandSlot = [this](QTreeWidgetItem* item, bool expanded) {
        if (TTreeNode* node = NodeOf(item); node != nullptr && expanded) {
            // Expansion by the user in the widget creates the node's child items here, just as
            // SetExpanded does.
            node->MakeChildItems();
        }
        const TTVExpandedEvent& slot = expanded ? OnExpanded : OnCollapsed;
        Invalidate();
        if (slot) {
            try {
                slot(this, NodeOf(item));
            } catch (...) {
                ReportException();
            }
        }
    };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     [expandSlot](QTreeWidgetItem* item) { expandSlot(item, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                     [expandSlot](QTreeWidgetItem* item) { expandSlot(item, false); });
    SetWidget(tree);
    // Nodes add their items through Handle(), so the widget is set before the collection exists.
    items_ = std::make_unique<TTreeNodes>(this);
    SetTabStop(true);
    // These are the default width and height of a new control.
    SetBounds(0, 0, 121, 97);
}

TTreeView::~TTreeView() {
    SetImages(nullptr);
    // Suppresses OnChange while the nodes and items are torn down. With OnDeletion null,
    // FireDeletion returns at once.
    changingSelection_ = true;
    OnDeletion = nullptr; // the owner may be gone already; nodes go silently
    items_.reset();
}

TTreeNode* TTreeView::NodeOf(const QTreeWidgetItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    // An item without the node role reads as 0, which gives null.
    return reinterpret_cast<TTreeNode*>(item->data(0, kNodeRole).value<quintptr>());
}

TTreeNode* TTreeView::Selected() const {
    return NodeOf(TreeOf(Handle())->currentItem());
}

void TTreeView::SetSelected(TTreeNode* node) {
    QTreeWidget* tree = TreeOf(Handle());
    if (node == nullptr) {
        tree->setCurrentItem(nullptr);
        return;
    }
    // MakeVisible creates the item and expands every ancestor, so EnsureItem returns an item that
    // can become current.
    node->MakeVisible();
    tree->setCurrentItem(node->EnsureItem());
}

void TTreeView::SetImages(TImageList* images) {
    if (images == images_) {
        return;
    }
    if (images_ != nullptr) {
        images_->Unlink(this);
    }
    images_ = images;
    if (images_ != nullptr) {
        // The image list calls back with freed set when it goes away, and ImagesChanged then drops
        // the pointer.
        images_->Link(this, [this](bool freed) { ImagesChanged(freed); });
        TreeOf(Handle())->setIconSize(QSize(images_->Width(), images_->Height()));
    }
    ImagesChanged(false);
}

void TTreeView::ImagesChanged(bool freed) {
    if (freed) {
        images_ = nullptr;
    }
    // Cached icons are dropped and the viewport repainted so every row asks for its picture again.
    static_cast<TTreeItemDelegate*>(TreeOf(Handle())->itemDelegate())->ForgetIcons();
    Invalidate();
    TreeOf(Handle())->viewport()->update();
}

int TTreeView::ImageFor(TTreeNode* node, bool selected) {
    if (OnGetImageIndex) {
        OnGetImageIndex(this, node);
    }
    if (selected && OnGetSelectedIndex) {
        OnGetSelectedIndex(this, node);
    }
    // The handlers may change the node's indices, so the indices are read only after the handlers
    // run.
    return selected ? node->SelectedIndex() : node->ImageIndex();
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    return NodeOf(TreeOf(Handle())->itemAt(x, y));
}

void TTreeView::FullExpand() {
    for (int i = 0; i < items_->TopCount(); ++i) {
        items_->TopItem(i)->Expand(true);
    }
}

void TTreeView::FullCollapse() {
    for (int i = 0; i < items_->TopCount(); ++i) {
        items_->TopItem(i)->Collapse(true);
    }
}

void TTreeView::SetShowLines(bool value) {
    showLines_ = value;
}

void TTreeView::SetShowRoot(bool value) {
    showRoot_ = value;
    TreeOf(Handle())->setRootIsDecorated(value);
}

void TTreeView::SetShowButtons(bool value) {
    showButtons_ = value;
    TreeOf(Handle())->setItemsExpandable(true);
}

void TTreeView::SetHideSelection(bool value) {
    hideSelection_ = value;
}

void TTreeView::SetIndent(int value) {
    // A negative indent is clamped to 0 before it reaches the widget.
    indent_ = std::max(value, 0);
    TreeOf(Handle())->setIndentation(indent_);
}

void TTreeView::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    TreeOf(Handle())->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TTreeView::ColorChanged() {
    const TColor color = EffectiveColor();
    // Only an explicit colour of the control's own changes the widget's Base colour. Default, none
    // and the parent's colour leave the palette as it is.
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
