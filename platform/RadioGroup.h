#pragma once
// A framed group of radio buttons, one per item, laid out in columns. OnClick is raised
// when the user picks an item.

#include "platform/Control.h"

#include <string>
#include <vector>

namespace qv {

struct TRadioGroupImpl;

class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    void SetCaption(const std::string& value) override;
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    int Columns() const { return columns_; }
    void SetColumns(int value);

protected:
    bool MouseMakesClick() const override { return false; }
    void Resize() override;
    void FontChanged() override;

private:
    void Rebuild();
    void ArrangeButtons();

    std::unique_ptr<TRadioGroupImpl> impl_;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    int columns_ = 1;
};

} // namespace qv
