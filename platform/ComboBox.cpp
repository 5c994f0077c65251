/*
 * Wraps a native Qt combo box in a TWinControl and keeps the item texts in items_ beside the
 * widget's own list, changing both together. Code-driven changes set settingIndex_ around the
 * widget call, so the activated handler raises OnChange only for the user's own picks.
 */
#include "platform/ComboBox.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QComboBox>

namespace qv {

namespace {
// This cast holds only because the constructor installs a TBridge<QComboBox> as this control's
// widget.
QComboBox* ComboOf(QWidget* widget) {
    return static_cast<QComboBox*>(widget);
}
} // namespace

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, false) {
    auto* combo = new TBridge<QComboBox>(this);
    combo->setEditable(false);
    QObject::connect(combo, &QComboBox::activated, combo, [this]() {
        TWidgetEvents::NativeClick(this);
        // Set while code edits the list or the index, so those changes never reach OnChange.
        if (settingIndex_) {
            return;
        }
        try {
            if (OnChange) {
                OnChange(this);
            }
        } catch (...) {
            // Handler exceptions are reported here instead of leaving through Qt's signal
            // dispatch.
            ReportException();
        }
    });
    SetWidget(combo);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    Clear();
    for (const std::string& item : items) {
        AddItem(item);
    }
}

void TComboBox::AddItem(const std::string& text) {
    items_.push_back(text);
    settingIndex_ = true;
    ComboOf(Handle())->addItem(ToQString(text));
    settingIndex_ = false;
}

void TComboBox::Clear() {
    items_.clear();
    settingIndex_ = true;
    ComboOf(Handle())->clear();
    settingIndex_ = false;
}

int TComboBox::ItemIndex() const {
    return ComboOf(Handle())->currentIndex();
}

void TComboBox::SetItemIndex(int value) {
    // An out-of-range value clears the selection: with three items, 5 or -2 both become -1.
    if (value < -1 || value >= Count()) {
        value = -1;
    }
    settingIndex_ = true;
    ComboOf(Handle())->setCurrentIndex(value);
    settingIndex_ = false;
}

int TComboBox::NaturalHeight() const {
    return Handle()->sizeHint().height();
}

void TComboBox::ColorChanged() {
    const TColor color = EffectiveColor();
    // Only an explicit colour of the control's own repaints the edit and button areas.
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        palette.setColor(QPalette::Button, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
