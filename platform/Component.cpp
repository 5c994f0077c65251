#include "platform/Component.h"

#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

TComponent::~TComponent() {
    // Reverse order of creation, so later components (which may refer to earlier ones)
    // go first. Each one is detached before it is destroyed so that it cannot be
    // reached through this owner while its destructor runs.
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        last.reset();
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        return nullptr;
    }
    return components_[static_cast<size_t>(index)].get();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& c : components_) {
        if (SameTextAscii(c->Name(), name)) {
            return c.get();
        }
    }
    return nullptr;
}

void TComponent::Free() {
    if (owner_ != nullptr) {
        owner_->RemoveComponent(this).reset();
    }
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    if (!component) {
        return;
    }
    if (component->owner_ != nullptr && component->owner_ != this) {
        component->owner_->RemoveComponent(component.get()).release();
    }
    component->owner_ = this;
    components_.push_back(std::move(component));
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it == components_.end()) {
        return nullptr;
    }
    std::unique_ptr<TComponent> taken = std::move(*it);
    components_.erase(it);
    taken->owner_ = nullptr;
    return taken;
}

} // namespace qv
