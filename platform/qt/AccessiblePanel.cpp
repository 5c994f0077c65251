/*
 * Exposes a painted panel to Qt accessibility: a factory gives the panel's widget a
 * TPanelAccessible, which presents the panel's access tree as its children and the page's lines as
 * one text. Each tree node is served by a TNodeAccessible that holds only a path of child indices
 * and resolves that path against the current tree on every query. A replaced tree therefore makes
 * old interfaces read as invalid instead of pointing at freed nodes. The panel caches one
 * registered interface per path in nodes_. PanelAccessTreeChanged drops that cache and announces a
 * reorder, and PanelAccessFocusChanged sends a focus event for the node marked Focused.
 */
#include "platform/qt/AccessiblePanel.h"

#include "platform/AccessNode.h"
#include "platform/PaintPanel.h"
#include "platform/qt/WidgetBridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <vector>

namespace qv {
namespace {

using TPath = std::vector<int>;

QAccessible::Role QtRole(TAccessRole role) {
    switch (role) {
    case TAccessRole::Document:
        return QAccessible::Document;
    case TAccessRole::Heading:
        return QAccessible::Heading;
    case TAccessRole::Paragraph:
        return QAccessible::Paragraph;
    case TAccessRole::Link:
        return QAccessible::Link;
    case TAccessRole::Picture:
        return QAccessible::Graphic;
    case TAccessRole::Table:
        return QAccessible::Table;
    case TAccessRole::Row:
        return QAccessible::Row;
    case TAccessRole::Cell:
        return QAccessible::Cell;
    case TAccessRole::List:
        return QAccessible::List;
    case TAccessRole::ListItem:
        return QAccessible::ListItem;
    case TAccessRole::Button:
        return QAccessible::Button;
    case TAccessRole::EditField:
        return QAccessible::EditableText;
    case TAccessRole::CheckBox:
        return QAccessible::CheckBox;
    case TAccessRole::RadioButton:
        return QAccessible::RadioButton;
    case TAccessRole::ComboBox:
        return QAccessible::ComboBox;
    case TAccessRole::Separator:
        return QAccessible::Separator;
    }
    // Reached only for values outside the listed enumerators; assistive clients then see a node
    // with no role.
    return QAccessible::NoRole;
}

TPaintPanel* PanelOf(const QWidget* widget) {
    return dynamic_cast<TPaintPanel*>(TBridgeLink::ControlOf(widget));
}

// Empty when the widget is null, is not a panel's widget, or the panel has no tree callback, so
// every node lookup built on this fails softly.
const TAccessNode* RootOf(const QWidget* widget) {
    TPaintPanel* panel = widget != nullptr ? PanelOf(widget) : nullptr;
    return panel != nullptr && panel->OnAccessTree ? panel->OnAccessTree() : nullptr;
}

// Walks one child index per path step; an empty path yields the root itself. Any null node or
// out-of-range index makes the whole path unresolvable, e.g. path {2,0} on a root with two
// children returns nullptr.
const TAccessNode* Resolve(const TAccessNode* root, const TPath& path) {
    const TAccessNode* node = root;
    for (const int i : path) {
        if (node == nullptr || i < 0 || i >= static_cast<int>(node->Children.size())) {
            return nullptr;
        }
        node = &node->Children[static_cast<std::size_t>(i)];
    }
    return node;
}

// A node's rectangle on the screen: document pixels less the scrolled origin, then from
// the panel's corner to the screen.
QRect ScreenRect(const QWidget* widget, const TRect& bounds) {
    // Example: a panel corner at screen (100,200), a node at document (50,300) and a scroll origin
    // of (0,250) give a screen rectangle starting at (150,250).
    TPaintPanel* panel = PanelOf(widget);
    TPoint origin{0, 0};
    if (panel != nullptr && panel->OnAccessOrigin) {
        origin = panel->OnAccessOrigin();
    }
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    return QRect(corner.x() + bounds.Left - origin.X, corner.y() + bounds.Top - origin.Y,
                 bounds.Width(), bounds.Height());
}

// The child whose rectangle holds the screen point, for nodes and the panel alike.
QAccessibleInterface* ChildAtPoint(const QAccessibleInterface& parent, int x, int y) {
    // Returns the first child in index order whose screen rectangle contains the point;
    // overlapping children resolve to the lower index.
    for (int i = 0; i < parent.childCount(); ++i) {
        QAccessibleInterface* c = parent.child(i);
        if (c != nullptr && c->rect().contains(x, y)) {
            return c;
        }
    }
    return nullptr;
}

class TPanelAccessible;

// Stands for one node of the access tree. Only the widget and the path are kept, and the node is
// looked up again through Resolve for every answer.
class TNodeAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TNodeAccessible(TPanelAccessible* panel, QWidget* widget, TPath path)
        : panel_(panel), widget_(widget), path_(std::move(path)) {}

    const TPath& Path() const { return path_; }
    const TAccessNode* Node() const { return widget_ ? Resolve(RootOf(widget_), path_) : nullptr; }

    // False once the tree no longer has a node at this path, or once the widget is gone.
    bool isValid() const override { return Node() != nullptr; }
    // No QObject backs a tree node, so Qt identifies these interfaces only by their registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return widget_ ? widget_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override {
        const TAccessNode* n = Node();
        return n != nullptr ? static_cast<int>(n->Children.size()) : 0;
    }
    // A child counts only when its path is this path plus exactly one more index; that last index
    // is its position here.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* node = dynamic_cast<const TNodeAccessible*>(child);
        if (node == nullptr || node->path_.size() != path_.size() + 1 ||
            !std::equal(path_.begin(), path_.end(), node->path_.begin())) {
            return -1;
        }
        return node->path_.back();
    }
    QAccessibleInterface* childAt(int x, int y) const override { return ChildAtPoint(*this, x, y); }
    QString text(QAccessible::Text t) const override {
        const TAccessNode* n = Node();
        if (n == nullptr) {
            return {};
        }
        if (t == QAccessible::Name) {
            return QString::fromStdString(n->Name);
        }
        if (t == QAccessible::Value) {
            return QString::fromStdString(n->Value);
        }
        // Links give their Value both as value and as description.
        if (t == QAccessible::Description && n->Role == TAccessRole::Link) {
            return QString::fromStdString(n->Value);
        }
        return {};
    }
    // The tree is read-only, so text writes are ignored.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const TAccessNode* n = Node();
        return n != nullptr && widget_ ? ScreenRect(widget_, n->Bounds) : QRect();
    }
    QAccessible::Role role() const override {
        const TAccessNode* n = Node();
        return n != nullptr ? QtRole(n->Role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const TAccessNode* n = Node();
        if (n == nullptr || !widget_) {
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        if (n->Role == TAccessRole::Link) {
            s.focusable = true;
            s.linked = true;
            s.focused = n->Focused;
        }
        if (n->Role == TAccessRole::CheckBox || n->Role == TAccessRole::RadioButton) {
            s.checkable = true;
            s.checked = n->Checked;
        }
        // Offscreen when the node's screen rectangle misses the widget's visible screen rectangle,
        // e.g. after scrolling past it.
        if (!rect().intersects(QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size()))) {
            s.offscreen = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        const TAccessNode* n = Node();
        // The press action is offered only for nodes with a link number of zero or more.
        if (type == QAccessible::ActionInterface && n != nullptr && n->LinkNumber >= 0) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        const TAccessNode* n = Node();
        TPaintPanel* panel = widget_ ? PanelOf(widget_) : nullptr;
        // The link number is passed to the panel's callback. Exceptions are reported here so that
        // they do not unwind into Qt's accessibility code.
        if (name == pressAction() && n != nullptr && panel != nullptr && panel->OnAccessActivate) {
            const int link = n->LinkNumber;
            try {
                panel->OnAccessActivate(link);
            } catch (...) {
                TControl::ReportException();
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Used only while widget_ is still alive; parent() and child() check widget_ before going
    // through it.
    TPanelAccessible* panel_;
    // QPointer turns null when the widget is destroyed, which makes every query on this node
    // answer as invalid or empty.
    QPointer<QWidget> widget_;
    TPath path_;
};

// The panel itself: the document, with the page's text for reading line by line.
class TPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TPanelAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Document) {}
    // The node interfaces stay with the bus, which frees them at the latest when it
    // closes; without the widget they read as invalid.
    ~TPanelAccessible() override = default;

    // One interface per path, registered with the bus so it keeps its id.
    QAccessibleInterface* NodeInterface(const TPath& path) {
        // The empty path is the tree root, which the panel itself represents.
        if (path.empty()) {
            return this;
        }
        // A path that no longer resolves gets no interface, so nothing is cached for nodes that do
        // not exist.
        if (Resolve(RootOf(widget()), path) == nullptr) {
            return nullptr;
        }
        // Reusing the registered id keeps one interface per path. Clients then see the same object
        // for the same node across queries.
        const auto found = nodes_.find(path);
        if (found != nodes_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* node = new TNodeAccessible(this, widget(), path);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(node);
        nodes_.emplace(path, id);
        return node;
    }

    // Deletes every cached node interface through the bus and empties the cache, so later queries
    // build fresh interfaces against the new tree.
    void Forget() {
        for (const auto& [path, id] : nodes_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        nodes_.clear();
    }

    // Builds the path of the first Focused node found and returns its interface, or nullptr when
    // no node is focused.
    QAccessibleInterface* FocusedNode() {
        TPath path;
        if (!FindFocused(RootOf(widget()), path)) {
            return nullptr;
        }
        return NodeInterface(path);
    }

    int childCount() const override {
        const TAccessNode* root = RootOf(widget());
        return root != nullptr ? static_cast<int>(root->Children.size()) : 0;
    }
    QAccessibleInterface* child(int index) const override {
        // The const_cast is needed because looking up a child may create and cache its interface.
        return const_cast<TPanelAccessible*>(this)->NodeInterface({index});
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* node = dynamic_cast<const TNodeAccessible*>(child);
        return node != nullptr && node->Path().size() == 1 ? node->Path()[0] : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return ChildAtPoint(*this, x, y); }
    QAccessibleInterface* focusChild() const override {
        return const_cast<TPanelAccessible*>(this)->FocusedNode();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // The text: every line of the page, each ended by a line feed.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // At most one selection exists, at index 0; any other index or an empty selection yields
        // 0..0.
        if (index == 0 && selectionCount() == 1) {
            const auto [from, to] = Selected();
            *start = from;
            *end = to;
        }
    }
    int selectionCount() const override {
        const auto [from, to] = Selected();
        return to > from ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret is reported at the selection's end offset.
    int cursorPosition() const override { return Selected().second; }
    void setCursorPosition(int) override {}
    // Offsets count UTF-16 units of the joined page text, newlines included.
    QString text(int start, int end) const override { return PageText().mid(start, end - start); }
    using QAccessibleWidget::text;
    int characterCount() const override { return static_cast<int>(PageText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    // Depth-first, in child order: the path grows on the way down and is popped back on each miss,
    // so on success it holds exactly the indices of the first Focused descendant. The root node
    // itself is never tested.
    static bool FindFocused(const TAccessNode* node, TPath& path) {
        if (node == nullptr) {
            return false;
        }
        for (std::size_t i = 0; i < node->Children.size(); ++i) {
            path.push_back(static_cast<int>(i));
            if (node->Children[i].Focused || FindFocused(&node->Children[i], path)) {
                return true;
            }
            path.pop_back();
        }
        return false;
    }

    const TAccessText* Lines() const {
        TPaintPanel* panel = PanelOf(widget());
        return panel != nullptr && panel->OnAccessText ? panel->OnAccessText() : nullptr;
    }

    // Each line is followed by a line feed, the last one included; with no text callback the
    // result is empty.
    QString PageText() const {
        QString out;
        if (const TAccessText* lines = Lines()) {
            for (const TAccessText::TLine& line : lines->Lines) {
                out += QString::fromStdString(line.Text);
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // The document's selection in offsets of the page text.
    std::pair<int, int> Selected() const {
        TPaintPanel* panel = PanelOf(widget());
        const TAccessText* lines = Lines();
        if (panel == nullptr || lines == nullptr || !panel->OnAccessSelection) {
            return {0, 0};
        }
        const auto [selStart, selEnd] = panel->OnAccessSelection();
        // Maps a document index to an offset in PageText. Example: for lines "hello"
        // (DocumentIndex 0, Length 5) and "abc" (DocumentIndex 6, Length 3), index 7 skips the
        // first line (offset becomes 6) and lands 1 into the second, giving 7. An index in the gap
        // between lines, such as 5, lands at the next line's start, 6. An index past every line
        // gives the full text length.
        auto toOffset = [&](int index) {
            int offset = 0;
            for (const TAccessText::TLine& line : lines->Lines) {
                // Lengths are measured in QString units so that offsets agree with PageText.
                const int length = static_cast<int>(QString::fromStdString(line.Text).size());
                if (index < line.DocumentIndex + line.Length) {
                    const int into = std::max(0, index - line.DocumentIndex);
                    return offset + std::min(into, length);
                }
                // The extra one accounts for the line feed that PageText appends.
                offset += length + 1;
            }
            return offset;
        };
        return {toOffset(selStart), toOffset(selEnd)};
    }

    std::map<TPath, QAccessible::Id> nodes_;
};

QAccessibleInterface* TNodeAccessible::parent() const {
    if (!widget_) {
        return nullptr;
    }
    // Dropping the last index gives the parent's path; a top-level node gets the empty path and so
    // the panel itself.
    return panel_->NodeInterface(TPath(path_.begin(), path_.end() - 1));
}

QAccessibleInterface* TNodeAccessible::child(int index) const {
    if (!widget_ || index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Extends this path by one index, e.g. {1} with index 3 gives {1,3}.
    TPath path = path_;
    path.push_back(index);
    return panel_->NodeInterface(path);
}

QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // The panel's widget declares no class of its own, so it is known by its control.
    (void)className;
    // Accepts any widget whose bridged control is a TPaintPanel; every other object is left to
    // Qt's other factories.
    if (widget == nullptr || PanelOf(widget) == nullptr) {
        return nullptr;
    }
    return new TPanelAccessible(widget);
}

TPanelAccessible* Existing(QWidget* widget) {
    // Does nothing while Qt accessibility is inactive.
    if (widget == nullptr || !QAccessible::isActive()) {
        return nullptr;
    }
    return dynamic_cast<TPanelAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

} // namespace

void InstallPanelAccessibility() {
    // A function-local static runs its initializer once, so repeated calls install the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    (void)installed;
}

void PanelAccessTreeChanged(QWidget* widget) {
    if (TPanelAccessible* panel = Existing(widget)) {
        // The cache is cleared before the events go out, so any queries they trigger build
        // interfaces against the new tree.
        panel->Forget();
        QAccessibleEvent event(widget, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
        // A text update with empty strings at position 0 tells clients to read the page text
        // again.
        QAccessibleTextUpdateEvent text(widget, 0, QString(), QString());
        QAccessible::updateAccessibility(&text);
    }
}

void PanelAccessFocusChanged(QWidget* widget) {
    if (TPanelAccessible* panel = Existing(widget)) {
        if (QAccessibleInterface* node = panel->FocusedNode()) {
            // The event is sent for the node's interface rather than the widget, so screen readers
            // move to that node.
            QAccessibleEvent event(node, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace qv
