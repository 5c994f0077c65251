/*
 * Builds a framed box of native radio buttons, one per item, and keeps the selected index in
 * itemIndex_. A QButtonGroup held in the impl makes the buttons exclusive and reports clicks by
 * id; the id is the item's index, so a click stores it and raises the click event. SetItems feeds
 * Rebuild, which recreates the buttons, and Rebuild calls SetItemIndex so the new buttons show the
 * stored index. SetColumns, resizing and font changes all go through ArrangeButtons to place the
 * buttons.
 */
#include "platform/RadioGroup.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>

namespace qv {

// The button group is not a child of any widget, so this struct owns it, while the group box owns
// the buttons.
struct TRadioGroupImpl {
    std::unique_ptr<QButtonGroup> group;
    std::vector<QRadioButton*> buttons; // children of the group box
};

namespace {
QGroupBox* BoxOf(QWidget* widget) {
    return static_cast<QGroupBox*>(widget);
}
} // namespace

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner, false), impl_(std::make_unique<TRadioGroupImpl>()) {
    auto* box = new TBridge<QGroupBox>(this);
    impl_->group = std::make_unique<QButtonGroup>();
    impl_->group->setExclusive(true);
    // Ids are the item indexes given to addButton in Rebuild, so the id can be stored as the index
    // directly.
    QObject::connect(impl_->group.get(), &QButtonGroup::idClicked, box, [this](int id) {
        itemIndex_ = id;
        TWidgetEvents::NativeClick(this);
    });
    SetWidget(box);
    SetTabStop(true);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::~TRadioGroup() {
    // The buttons go with the group box; the button group must not outlive them unseen.
    impl_->group.reset();
}

void TRadioGroup::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    BoxOf(Handle())->setTitle(ToQString(value));
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    // An index past the new list would point at nothing, so it falls back to -1 before the buttons
    // are made.
    if (itemIndex_ >= static_cast<int>(items_.size())) {
        itemIndex_ = -1;
    }
    Rebuild();
}

void TRadioGroup::SetItemIndex(int value) {
    if (value < -1 || value >= static_cast<int>(items_.size())) {
        value = -1;
    }
    itemIndex_ = value;
    // An exclusive group always keeps one button checked, so exclusivity is lifted while the
    // buttons are set; this lets -1 clear every button.
    impl_->group->setExclusive(false);
    for (size_t i = 0; i < impl_->buttons.size(); ++i) {
        impl_->buttons[i]->setChecked(static_cast<int>(i) == value);
    }
    impl_->group->setExclusive(true);
}

void TRadioGroup::SetColumns(int value) {
    columns_ = std::clamp(value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::Rebuild() {
    for (QRadioButton* button : impl_->buttons) {
        impl_->group->removeButton(button);
        // The old button is deleted when this unique_ptr goes out of scope at the end of the
        // iteration.
        std::unique_ptr<QRadioButton> owned(button);
    }
    impl_->buttons.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(ToQString(items_[i]), Handle());
        impl_->group->addButton(button, static_cast<int>(i));
        button->show();
        impl_->buttons.push_back(button);
    }
    SetItemIndex(itemIndex_);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    if (impl_->buttons.empty()) {
        return;
    }
    // Items fill the columns top to bottom, rows share the height below the caption.
    const int count = static_cast<int>(impl_->buttons.size());
    // Example: 5 buttons in 2 columns give 3 rows, so buttons 0 to 2 go to column 0 and 3 to 4 to
    // column 1; at the default width of 185 each column is (185 - 16) / 2 = 84 pixels wide.
    const int rows = (count + columns_ - 1) / columns_;
    const int top = QFontMetrics(Handle()->font()).height();
    const int usable = std::max(Height() - top - 4, 0);
    const int rowHeight = std::max(usable / rows, 1);
    const int columnWidth = std::max((Width() - 16) / columns_, 1);
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        impl_->buttons[static_cast<size_t>(i)]->setGeometry(
            8 + column * columnWidth, top + row * rowHeight, columnWidth, rowHeight);
    }
}

void TRadioGroup::Resize() {
    ArrangeButtons();
    TWinControl::Resize();
}

void TRadioGroup::FontChanged() {
    TWinControl::FontChanged();
    ArrangeButtons();
}

} // namespace qv
