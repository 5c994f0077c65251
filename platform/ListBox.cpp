/*
 * Keeps the item texts and their numbers in two parallel vectors, which are the source of truth;
 * the QListWidget only mirrors the texts. Single edits patch the widget at once unless an update
 * is pending, while bulk changes and the closing EndUpdate rebuild it from the vectors.
 * settingIndex_ is raised around every selection change made by code, so the currentRowChanged
 * handler raises no click for it.
 */
#include "platform/ListBox.h"

#include "platform/TextCompare.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <numeric>

namespace qv {

namespace {
// Valid only because the constructor installs a QListWidget bridge as the handle.
QListWidget* ListOf(QWidget* widget) {
    return static_cast<QListWidget*>(widget);
}
// Item returns a reference, so an out-of-range index needs an object that outlives the call.
const std::string kEmpty;
} // namespace

TListBox::TListBox(TComponent* owner) : TWinControl(owner, false) {
    auto* list = new TBridge<QListWidget>(this);
    list->viewport()->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    // A mouse click on an item is a click even when it picks the selected item again; a
    // selection moved by the keyboard is one too.
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [this]() { TWidgetEvents::NativeClick(this); });
    // Mouse picks already click through itemClicked, so a row change while a button is down is
    // skipped here to avoid a second click.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this]() {
        if (!settingIndex_ && QApplication::mouseButtons() == Qt::NoButton) {
            TWidgetEvents::NativeClick(this);
        }
    });
    SetWidget(list);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

const std::string& TListBox::Item(int index) const {
    if (index < 0 || index >= Count()) {
        return kEmpty;
    }
    return items_[static_cast<size_t>(index)];
}

std::intptr_t TListBox::ItemObject(int index) const {
    if (index < 0 || index >= Count()) {
        return 0;
    }
    return objects_[static_cast<size_t>(index)];
}

void TListBox::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // Every replaced item gets object 0.
    objects_.assign(items.size(), 0);
    Rebuild();
}

int TListBox::AddItem(const std::string& text, std::intptr_t object) {
    int index = Count();
    if (sorted_) {
        // upper_bound places the text after equal items. With items "a" and "c", adding "b" lands
        // at index 1 and returns 1.
        auto pos = std::upper_bound(
            items_.begin(), items_.end(), text,
            [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) < 0; });
        index = static_cast<int>(pos - items_.begin());
    }
    InsertItem(index, text, object);
    return index;
}

void TListBox::InsertItem(int index, const std::string& text, std::intptr_t object) {
    // Out-of-range indexes are clamped: -5 inserts first, and any index past Count appends.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, text);
    objects_.insert(objects_.begin() + index, object);
    // Inside BeginUpdate only the vectors change; EndUpdate's Rebuild adds the rows.
    if (updateDepth_ == 0) {
        ListOf(Handle())->insertItem(index, ToQString(text));
    }
}

void TListBox::DeleteItem(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    items_.erase(items_.begin() + index);
    objects_.erase(objects_.begin() + index);
    if (updateDepth_ == 0) {
        // Taking a row can move the current row, so the flag keeps that from counting as a click.
        // takeItem hands the item over, and unique_ptr deletes it.
        settingIndex_ = true;
        std::unique_ptr<QListWidgetItem> item(ListOf(Handle())->takeItem(index));
        settingIndex_ = false;
    }
}

void TListBox::SetItem(int index, const std::string& text) {
    if (index < 0 || index >= Count()) {
        return;
    }
    items_[static_cast<size_t>(index)] = text;
    if (updateDepth_ == 0) {
        ListOf(Handle())->item(index)->setText(ToQString(text));
    }
}

void TListBox::Clear() {
    items_.clear();
    objects_.clear();
    Rebuild();
}

// An exact, case-sensitive match, unlike the locale comparison used for sorting.
int TListBox::IndexOf(const std::string& text) const {
    auto it = std::find(items_.begin(), items_.end(), text);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListBox::BeginUpdate() {
    ++updateDepth_;
}

void TListBox::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing; only the outermost one rebuilds.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        Rebuild();
    }
}

// Leaves no item selected, and repainting is held back while the rows are refilled.
void TListBox::Rebuild() {
    if (updateDepth_ > 0) {
        return;
    }
    QListWidget* list = ListOf(Handle());
    settingIndex_ = true;
    list->setUpdatesEnabled(false);
    list->clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items_.size()));
    for (const std::string& item : items_) {
        texts.push_back(ToQString(item));
    }
    list->addItems(texts);
    list->setCurrentRow(-1);
    list->setUpdatesEnabled(true);
    settingIndex_ = false;
}

// Read from the widget, not from stored state.
int TListBox::ItemIndex() const {
    return ListOf(Handle())->currentRow();
}

void TListBox::SetItemIndex(int value) {
    // Any value out of range clears the selection: 7 in a list of 5 gives -1.
    if (value < -1 || value >= Count()) {
        value = -1;
    }
    QListWidget* list = ListOf(Handle());
    settingIndex_ = true;
    if (value < 0) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(value, QItemSelectionModel::ClearAndSelect);
    }
    settingIndex_ = false;
}

int TListBox::TopIndex() const {
    QListWidget* list = ListOf(Handle());
    // The row under the viewport's top-left corner; an empty list gives -1 because itemAt returns
    // null.
    return list->row(list->itemAt(0, 0));
}

void TListBox::SetTopIndex(int value) {
    QListWidget* list = ListOf(Handle());
    if (QListWidgetItem* item = list->item(value)) {
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void TListBox::SetMultiSelect(bool value) {
    multiSelect_ = value;
    ListOf(Handle())->setSelectionMode(value ? QAbstractItemView::MultiSelection
                                             : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const {
    const QListWidgetItem* item = ListOf(Handle())->item(index);
    return item != nullptr && item->isSelected();
}

void TListBox::SetSelected(int index, bool value) {
    QListWidget* list = ListOf(Handle());
    QListWidgetItem* item = list->item(index);
    if (item == nullptr) {
        return;
    }
    settingIndex_ = true;
    // In single mode, selecting moves the current row, while deselecting only clears the highlight
    // and leaves the current row in place.
    if (multiSelect_) {
        item->setSelected(value);
    } else if (value) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        item->setSelected(false);
    }
    settingIndex_ = false;
}

void TListBox::ClearSelection() {
    settingIndex_ = true;
    ListOf(Handle())->clearSelection();
    settingIndex_ = false;
}

int TListBox::FrameHeight() const {
    return 2 * ListOf(Handle())->frameWidth();
}

void TListBox::SetItemHeight(int value) {
    itemHeight_ = value;
    // Qt sizes rows by font; the stored height only feeds the template round trip.
}

void TListBox::SetSorted(bool value) {
    sorted_ = value;
    if (!value) {
        return;
    }
    // Sorts an index order, stable so equal texts keep their order, so each number moves with its
    // text. Turning Sorted off keeps the present order.
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return CompareTextLocale(items_[a], items_[b]) < 0;
    });
    std::vector<std::string> items;
    std::vector<std::intptr_t> objects;
    for (size_t i : order) {
        items.push_back(items_[i]);
        objects.push_back(objects_[i]);
    }
    items_ = std::move(items);
    objects_ = std::move(objects);
    Rebuild();
}

void TListBox::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    ListOf(Handle())->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TListBox::ItemAtPos(TPoint point) const {
    QListWidget* list = ListOf(Handle());
    // The point is in the control's coordinates, but itemAt expects viewport coordinates.
    const QPoint inViewport = list->viewport()->mapFrom(list, QPoint(point.X, point.Y));
    return list->row(list->itemAt(inViewport));
}

void TListBox::ColorChanged() {
    const TColor color = EffectiveColor();
    // Only an explicit colour that is not inherited from the parent changes the palette's Base
    // role.
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
