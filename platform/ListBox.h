#pragma once
// A list of text items, each with an associated number (an index into the owner's data),
// on a native list widget. OnClick is raised when the user picks an item with the mouse
// or moves the selection with the keyboard, not when code sets ItemIndex.

#include "platform/Control.h"
#include "platform/ItemStrings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int index) const;
    std::intptr_t ItemObject(int index) const;
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    int AddItem(const std::string& text, std::intptr_t object = 0);
    void InsertItem(int index, const std::string& text, std::intptr_t object = 0);
    void DeleteItem(int index);
    void SetItem(int index, const std::string& text);
    void Clear();
    // Index of the first item equal to text (exact), or -1.
    int IndexOf(const std::string& text) const;
    // Holds back repainting while many items change.
    void BeginUpdate();
    void EndUpdate();

    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int value);
    int TopIndex() const;
    void SetTopIndex(int value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    // The item under a point of the client area, or -1.
    int ItemAtPos(TPoint point) const;
    // Several items may be selected at once when set.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    void ClearSelection();
    // Height a frame adds around the items.
    int FrameHeight() const;
    // The items as an object templates fill.
    TItemStrings* ItemStrings() { return &itemStrings_; }

protected:
    bool MouseMakesClick() const override { return false; }
    void ColorChanged() override;

private:
    void Rebuild();

    std::vector<std::string> items_;
    std::vector<std::intptr_t> objects_;
    TItemStrings itemStrings_{[this]() { return items_; },
                              [this](const std::vector<std::string>& lines) { SetItems(lines); }};
    int itemHeight_ = 13;
    bool sorted_ = false;
    bool multiSelect_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    int updateDepth_ = 0;
    bool settingIndex_ = false;
};

} // namespace qv
