#pragma once
// An owning list: destroying or clearing it destroys its items.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

template <class T> class TFreeList {
public:
    TFreeList() = default;
    TFreeList(TFreeList&&) noexcept = default;
    TFreeList& operator=(TFreeList&&) noexcept = default;

    T* Add(std::unique_ptr<T> item) {
        Items.push_back(std::move(item));
        return Items.back().get();
    }
    T* Insert(std::size_t index, std::unique_ptr<T> item) {
        return Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item))
            ->get();
    }
    // Removes and destroys the item at index.
    void Delete(std::size_t index) {
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Removes the item at index and hands it to the caller.
    std::unique_ptr<T> Extract(std::size_t index) {
        std::unique_ptr<T> item = std::move(Items[index]);
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }
    void Clear() { Items.clear(); }

    std::size_t Count() const { return Items.size(); }
    bool Empty() const { return Items.empty(); }
    T* operator[](std::size_t i) const { return Items[i].get(); }
    T* Last() const { return Items.empty() ? nullptr : Items.back().get(); }

    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

private:
    std::vector<std::unique_ptr<T>> Items;
};

} // namespace qv
