// Menus, timers, image lists and tree views on real widgets.

#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/Menu.h"
#include "platform/Timer.h"
#include "platform/TreeView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Runs the message loop until `done` or the time is up.
template <class F> bool ProcessUntil(F done, int milliseconds = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The form owns `copy` and `line` while the popup owns `about`, so the checks cover both kinds of
// owner as items are freed and moved.
TEST(MenuTest, ItemsFormATreeThatOwnersMayFreeInAnyOrder) {
    TForm form(nullptr);
    auto* popup = TComponent::Create<TPopupMenu>(&form);
    auto* copy = TComponent::Create<TMenuItem>(&form);
    copy->SetCaption("Copy");
    copy->SetTag(0);
    auto* line = TComponent::Create<TMenuItem>(&form);
    // A caption of a single dash makes the item a separator, which shows both on the item and on
    // its Qt action.
    line->SetCaption("-");
    auto* about = TComponent::Create<TMenuItem>(popup); // owned by the menu itself
    about->SetCaption("About");
    about->SetTag(5);
    popup->Items()->Add(copy);
    popup->Items()->Add(line);
    popup->Items()->Add(about);
    EXPECT_EQ(popup->Items()->Count(), 3);
    EXPECT_TRUE(line->IsLine());
    EXPECT_TRUE(line->Action()->isSeparator());
    // A plain item has a submenu even with no children, and its action list is empty; the root
    // item's submenu holds one action for each of the three items.
    EXPECT_EQ(popup->Items()->Items(0)->SubMenu()->actions().size(), 0);
    EXPECT_EQ(popup->Items()->SubMenu()->actions().size(), 3);

    // Freeing an item that a menu holds also takes it out of that menu, so the count drops from 3
    // to 2 and `about` moves from index 2 to 1.
    line->Free();
    EXPECT_EQ(popup->Items()->Count(), 2);
    EXPECT_EQ(popup->Items()->IndexOf(about), 1);
    // Insert puts `about` at the front, and MenuIndex reports its new place.
    popup->Items()->Insert(0, about);
    EXPECT_EQ(about->MenuIndex(), 0);

    // Freeing the menu frees its own items and unlinks the others.
    popup->Free();
    // `copy` belongs to the form, so it outlives the popup and only loses its parent. `line` was
    // freed and the popup took `about` with it, which leaves the form with `copy` alone.
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(MenuTest, PopupRaisesOnPopupAndChoosingAnItemClicksItLater) {
    TForm form(nullptr);
    auto* popup = TComponent::Create<TPopupMenu>(&form);
    auto* item = TComponent::Create<TMenuItem>(&form);
    item->SetCaption("Print");
    item->SetTag(1);
    popup->Items()->Add(item);
    int popups = 0;
    std::intptr_t clickedTag = -1;
    // OnPopup counts the showings. The click handler records the tag and then frees its own item.
    popup->OnPopup = [&popups](TComponent*) { ++popups; };
    item->OnClick = [&clickedTag](TComponent* sender) {
        clickedTag = static_cast<TMenuItem*>(sender)->Tag();
        sender->Free(); // a handler may free its own item
    };
    // OnPopup has already run by the time Popup returns, so the count can be checked at once.
    popup->Popup(10, 10);
    EXPECT_EQ(popups, 1);
    // Triggering the action, as choosing the item does, only queues the click. The handler runs
    // once the event loop turns, which is what lets it free its own item.
    item->Action()->trigger();
    EXPECT_EQ(clickedTag, -1); // not inside the menu's own event
    EXPECT_TRUE(ProcessUntil([&clickedTag] { return clickedTag == 1; }));
    // The handler freed the item, and that removed it from the popup's list.
    EXPECT_EQ(popup->Items()->Count(), 0);
    // The popup shown above is closed so that no open menu is left behind by the test.
    popup->Items()->SubMenu()->close();
}

TEST(MenuTest, ControlsForgetAFreedPopupMenuAndRightClickShowsTheirs) {
    TForm form(nullptr);
    auto* popup = TComponent::Create<TPopupMenu>(&form);
    auto* item = TComponent::Create<TMenuItem>(&form);
    item->SetCaption("Copy");
    popup->Items()->Add(item);
    auto* panel = TComponent::Create<TCustomControl>(&form);
    panel->SetParent(&form);
    panel->SetPopupMenu(popup);
    int popups = 0;
    popup->OnPopup = [&popups](TComponent*) { ++popups; };
    // A right click reaches the panel as this mouse context-menu event sent straight to its
    // widget. The panel answers by showing its popup menu, which records the panel as
    // PopupComponent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(panel->Handle(), &event);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(popup->PopupComponent(), panel);
    popup->Items()->SubMenu()->close();
    // Freeing the popup leaves the panel's PopupMenu null rather than pointing at the freed menu.
    popup->Free();
    EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST(TimerTest, FiresWhileEnabledAndMayFreeItself) {
    TForm form(nullptr);
    auto* timer = TComponent::Create<TTimer>(&form);
    // With a 5 ms interval, three ticks arrive well within ProcessUntil's 2000 ms limit.
    timer->SetInterval(5);
    int ticks = 0;
    timer->OnTimer = [&ticks](TComponent* sender) {
        if (++ticks == 3) {
            auto* t = static_cast<TTimer*>(sender);
            // The timer disables and frees itself from inside its own handler.
            t->SetEnabled(false);
            t->Free();
        }
    };
    EXPECT_TRUE(ProcessUntil([&ticks] { return ticks >= 3; }));
    // The freed timer was the form's only component, so the count is now zero.
    EXPECT_EQ(form.ComponentCount(), 0);
    // Running the loop a further 40 ms, with a condition that never holds, would give a
    // still-armed timer eight more 5 ms intervals to fire in; the count must stay at 3.
    ProcessUntil([] { return false; }, 40);
    EXPECT_EQ(ticks, 3);

    // Active stays false both while the timer is disabled and while it is enabled with a zero
    // interval.
    auto* idle = TComponent::Create<TTimer>(&form);
    idle->SetEnabled(false);
    EXPECT_FALSE(idle->Active());
    idle->SetEnabled(true);
    idle->SetInterval(0);
    EXPECT_FALSE(idle->Active());
}

TEST(TreeViewTest, NodesKeepTreeOrderAndReportDeletionAndSelection) {
    TForm form(nullptr);
    auto* tree = TComponent::Create<TTreeView>(&form);
    tree->SetParent(&form);
    TTreeNodes& nodes = tree->Items();
    // The four nodes are added in one batch. AddChild and AddChildObject add children, but
    // Add(book, ...) adds a sibling of `book` at the top level, which is why Other survives Book's
    // deletion below.
    nodes.BeginUpdate();
    TTreeNode* book = nodes.AddChild(nullptr, "Book");
    // The number given to AddChildObject comes back from Data, as page2's 12 shows below.
    TTreeNode* page1 = nodes.AddChildObject(book, "Page 1", 11);
    TTreeNode* page2 = nodes.AddChildObject(book, "Page 2", 12);
    TTreeNode* other = nodes.Add(book, "Other");
    nodes.EndUpdate();
    // Count, Item and GetNext walk the nodes in tree order: Book, Page 1, Page 2, Other. So index
    // 2 is page2, and GetNext steps from Book's last child to Book's next sibling.
    EXPECT_EQ(nodes.Count(), 4);
    EXPECT_EQ(nodes.Item(2), page2);
    EXPECT_EQ(page1->GetNext(), page2);
    EXPECT_EQ(page2->GetNext(), other);
    EXPECT_EQ(other->GetPrev(), page2);
    EXPECT_EQ(page2->Level(), 1);
    EXPECT_EQ(page2->Data(), 12);

    std::vector<TTreeNode*> changes;
    tree->OnChange = [&changes](TComponent*, TTreeNode* node) { changes.push_back(node); };
    std::vector<std::string> deleted;
    tree->OnDeletion = [&deleted](TComponent*, TTreeNode* node) {
        deleted.push_back(node->Text());
    };
    // Selecting page2 expands its parent so the node can be seen, and fires OnChange once with
    // page2.
    tree->SetSelected(page2);
    EXPECT_TRUE(book->Expanded());
    EXPECT_EQ(tree->Selected(), page2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], page2);

    // Deleting Book deletes its children first, in order, and then Book itself, reporting each one
    // to OnDeletion; only Other is left.
    book->Delete();
    EXPECT_EQ(deleted, (std::vector<std::string>{"Page 1", "Page 2", "Book"}));
    EXPECT_EQ(nodes.Count(), 1);
    // The selected node was among those deleted, so the selection no longer points at page2. The
    // single OnChange report carries whatever is selected afterwards.
    EXPECT_NE(tree->Selected(), page2);
    ASSERT_EQ(changes.size(), 2u); // one report for the whole deletion
    EXPECT_EQ(changes[1], tree->Selected());

    // Clear also reports the remaining node, Other, through OnDeletion.
    nodes.Clear();
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_EQ(deleted.back(), "Other");
}

TEST(TreeViewTest, NodesAddedDuringAnUpdateJoinTheWidgetAtItsEnd) {
    TForm form(nullptr);
    auto* tree = TComponent::Create<TTreeView>(&form);
    tree->SetParent(&form);
    TTreeNodes& nodes = tree->Items();
    // `first` is added outside any update, so it reaches the widget at once; the nodes added
    // between BeginUpdate and EndUpdate are held back.
    TTreeNode* first = nodes.AddChild(nullptr, "First");
    nodes.BeginUpdate();
    TTreeNode* second = nodes.AddChild(nullptr, "Second");
    TTreeNode* child = nodes.AddChild(second, "Child");
    TTreeNode* gone = nodes.AddChild(nullptr, "Gone");
    TTreeNode* third = nodes.AddChild(nullptr, "Third");
    gone->Delete(); // freed before it ever reached the widget
    // EndUpdate hands the held nodes to the widget after `first`, in tree order and without the
    // deleted one, which leaves four nodes.
    nodes.EndUpdate();
    ASSERT_EQ(nodes.Count(), 4);
    EXPECT_EQ(first->GetNext(), second);
    // GetNext goes depth first, so Third comes right after Child, the last descendant of Second.
    EXPECT_EQ(child->GetNext(), third);
    tree->SetSelected(child);
    EXPECT_EQ(tree->Selected(), child);
    EXPECT_TRUE(second->Expanded());
    // The widget holds the same items in the same order.
    EXPECT_EQ(TTreeView::NodeOf(second->WidgetItem()->child(0)), child);
    // Third's widget item belongs to the same tree widget as First's.
    EXPECT_EQ(third->WidgetItem()->treeWidget(), first->WidgetItem()->treeWidget());

    std::vector<std::string> deleted;
    tree->OnDeletion = [&deleted](TComponent*, TTreeNode* node) {
        deleted.push_back(node->Text());
    };
    nodes.Clear();
    // Clear reports each child before its parent, so Child comes before Second.
    EXPECT_EQ(deleted, (std::vector<std::string>{"First", "Child", "Second", "Third"}));
    EXPECT_EQ(nodes.Count(), 0);
}

// A book's contents of thousands of nodes: only what can be seen has widget items, and a
// node gets its item (with its siblings, in order) once it is expanded, selected or
// scrolled to; deleting unseen nodes needs no item at all.
TEST(TreeViewTest, WidgetItemsAreMadeWhenNodesCanFirstBeSeen) {
    TForm form(nullptr);
    auto* tree = TComponent::Create<TTreeView>(&form);
    tree->SetParent(&form);
    TTreeNodes& nodes = tree->Items();
    nodes.BeginUpdate();
    TTreeNode* part = nodes.AddChild(nullptr, "Part");
    TTreeNode* chapter = nodes.AddChild(part, "Chapter");
    TTreeNode* first = nodes.AddChild(chapter, "First");
    TTreeNode* second = nodes.AddChild(chapter, "Second");
    TTreeNode* unseen = nodes.AddChild(nullptr, "Other");
    TTreeNode* unseenChild = nodes.AddChild(unseen, "Never shown");
    nodes.EndUpdate();
    // The tree's handle is its QTreeWidget, so the test can look at the widget items directly.
    QTreeWidget* widget = static_cast<QTreeWidget*>(tree->Handle());
    // After the update only the two top-level nodes have widget items; their children wait until
    // they can be seen.
    ASSERT_EQ(widget->topLevelItemCount(), 2);
    QTreeWidgetItem* partItem = widget->topLevelItem(0);
    EXPECT_EQ(partItem->childCount(), 0);
    // Part has no child items yet but still shows the expand indicator, because it has child
    // nodes.
    EXPECT_EQ(partItem->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_FALSE(chapter->Expanded());

    // Expanding in the widget, as a reader's click does, brings the children.
    partItem->setExpanded(true);
    // Exactly one child item, Chapter, is made, and Chapter's own children still have none.
    ASSERT_EQ(partItem->childCount(), 1);
    EXPECT_EQ(TTreeView::NodeOf(partItem->child(0)), chapter);
    EXPECT_EQ(partItem->child(0)->text(0), "Chapter");
    EXPECT_EQ(partItem->child(0)->childCount(), 0);

    // Selecting a node deeper down makes its items and those of its siblings, in order.
    tree->SetSelected(second);
    EXPECT_EQ(tree->Selected(), second);
    // Selecting Second expanded Chapter, which made items for both of its children in their order.
    EXPECT_TRUE(chapter->Expanded());
    QTreeWidgetItem* chapterItem = partItem->child(0);
    ASSERT_EQ(chapterItem->childCount(), 2);
    EXPECT_EQ(TTreeView::NodeOf(chapterItem->child(0)), first);
    EXPECT_EQ(TTreeView::NodeOf(chapterItem->child(1)), second);
    // A child added once its parent's items exist joins the widget at once.
    TTreeNode* third = nodes.AddChild(chapter, "Third");
    ASSERT_EQ(chapterItem->childCount(), 3);
    EXPECT_EQ(TTreeView::NodeOf(chapterItem->child(2)), third);

    // The second top-level node, Other, was never expanded, so its child never got a widget item.
    EXPECT_EQ(widget->topLevelItem(1)->childCount(), 0);
    // Deleting that unseen child needs no widget item. The count goes from seven nodes (including
    // Third) to 6, and Other no longer has children.
    unseenChild->Delete();
    EXPECT_EQ(nodes.Count(), 6);
    EXPECT_FALSE(unseen->HasChildren());
    nodes.Clear();
    // Clear removes the items from the widget as well.
    EXPECT_EQ(widget->topLevelItemCount(), 0);
}

TEST(TreeViewTest, ImagesAreAskedForWhenNodesAreDrawn) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* images = TComponent::Create<TImageList>(&form);
    TBitmap strip(48, 16); // three images side by side
    // Add cuts the strip into three images and returns 0, the index of the first image it added.
    EXPECT_EQ(images->Add(strip), 0);
    EXPECT_EQ(images->Count(), 3);
    auto* tree = TComponent::Create<TTreeView>(&form);
    tree->SetParent(&form);
    tree->SetAlign(alClient);
    tree->SetImages(images);
    TTreeNode* node = tree->Items().AddChild(nullptr, "Topic");
    // The index set here is replaced by the handler, as the later check for 2 shows.
    node->SetImageIndex(0);
    int asked = 0;
    // OnGetImageIndex is called while rows are painted, so the handler picks each node's image at
    // draw time.
    tree->OnGetImageIndex = [&asked](TComponent*, TTreeNode* n) {
        ++asked;
        n->SetImageIndex(2);
        n->SetSelectedIndex(2);
    };
    // Showing the form, with the tree aligned to fill its 300 x 300 area, gives the grab below
    // visible rows to paint.
    form.Show();
    tree->Handle()->grab(); // paints the rows
    EXPECT_GT(asked, 0);
    EXPECT_EQ(node->ImageIndex(), 2);
    images->Free(); // the tree forgets the list
    EXPECT_EQ(tree->Images(), nullptr);
    // This second grab paints the tree after its image list is gone.
    tree->Handle()->grab();
    form.Hide();
}

} // namespace
} // namespace qv
