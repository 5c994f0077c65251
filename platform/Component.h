#pragma once
// Components own the components created with them as owner, and free them when they are
// freed themselves, in reverse order of creation. This is the ownership core: the only
// place that destroys components.

#include "platform/Persistent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Creates a component owned by `owner` (which must not be null) and returns a
    // non-owning pointer to it.
    template <class T, class... Args>
    static T* Create(TComponent* owner, Args&&... args) {
        auto made = std::make_unique<T>(owner, std::forward<Args>(args)...);
        T* raw = made.get();
        owner->InsertComponent(std::move(made));
        return raw;
    }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }

    // Frees a component: removes it from its owner, which destroys it. A component
    // without an owner cannot free itself; its holder destroys it.
    void Free();

    // Takes ownership of a component created elsewhere.
    void InsertComponent(std::unique_ptr<TComponent> component);
    // Gives up ownership of a component, handing it to the caller.
    std::unique_ptr<TComponent> RemoveComponent(TComponent* component);

    // Called once after the component and its properties have been read from a stream.
    virtual void Loaded() { loading_ = false; }
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    // Where a design tool placed a non-visual component (left in the low 16 bits, top in
    // the high 16). Read from templates and kept; nothing at run time looks at it.
    std::int32_t DesignInfo() const { return designInfo_; }
    void SetDesignInfo(std::int32_t value) { designInfo_ = value; }

private:
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::string name_;
    std::intptr_t tag_ = 0;
    bool loading_ = false;
    std::int32_t designInfo_ = 0;
};

} // namespace qv
