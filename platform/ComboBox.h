#pragma once
// A drop-down list on a native combo box: the user picks one of its items and cannot type.

#include "platform/Control.h"

#include <string>
#include <vector>

namespace qv {

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& text);
    void Clear();
    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int value);
    // Height of the closed box the widget wants for its font.
    int NaturalHeight() const;

    // Raised when the user picks another item (not when code sets ItemIndex).
    TNotifyEvent OnChange;

protected:
    bool MouseMakesClick() const override { return false; }
    void ColorChanged() override;

private:
    std::vector<std::string> items_;
    bool settingIndex_ = false;
};

} // namespace qv
