/*
 * Keeps every registered class in one registry, findable by ASCII-lower-cased name or by C++ type,
 * with each TClassInfo pointing at its base. Each class holds its own properties, stored values
 * and methods in maps keyed by NameKey. Lookups walk from a class up its base chain, so the
 * nearest declaration wins. A base must be added before any class that names it, because the base
 * pointer is fixed at construction.
 */
#include "platform/ClassRegistry.h"

#include "platform/TextCompare.h"
#include "platform/ValueReader.h"

#include <stdexcept>

namespace qv {

// Only the bytes A to Z are lowered; every other byte, UTF-8 included, stays as is, so "Caption"
// and "CAPTION" both become "caption".
std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// Integer, Char, Enumeration, Set and Int64 all share SetOrdinal, so the default case covers them.
bool TPropInfo::ReadOnly() const {
    switch (Kind) {
    case TPropKind::Float:
        return !SetFloat;
    case TPropKind::String:
        return !SetString;
    case TPropKind::Object:
        return !SetObject;
    case TPropKind::Event:
        return !SetMethod;
    default:
        return !SetOrdinal;
    }
}

// A linear scan that returns the first match, so a duplicated name gives the lower index; for
// Boolean's {"False", "True"}, "true" gives 1.
int TPropInfo::ElementOrdinal(std::string_view name) const {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (SameTextAscii(Names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TClassInfo::TClassInfo(std::string name, std::type_index type, const TClassInfo* base)
    : name_(std::move(name)), type_(type), base_(base) {}

// A class counts as inheriting from itself; a null `other` is never reached by the loop, so it
// gives false.
bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c == other) {
            return true;
        }
    }
    return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    const std::string key = NameKey(name);
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (auto it = c->propIndex_.find(key); it != c->propIndex_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

const TStoredValueReader* TClassInfo::FindStoredValue(std::string_view name) const {
    const std::string key = NameKey(name);
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (auto it = c->stored_.find(key); it != c->stored_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    const std::string key = NameKey(name);
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (auto it = c->methods_.find(key); it != c->methods_.end()) {
            return it->second.get();
        }
    }
    return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        chain.push_back(c);
    }
    // The chain is collected nearest-first, so walking it in reverse lists the root's properties
    // first.
    std::vector<const TPropInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const auto& p : (*it)->props_) {
            // A redeclared property keeps its base's place but the nearest definition.
            const TPropInfo* nearest = FindProperty(p->Name);
            bool seen = false;
            for (const TPropInfo* r : result) {
                if (r == nearest) {
                    seen = true;
                    break;
                }
            }
            if (!seen) {
                result.push_back(nearest);
            }
        }
    }
    return result;
}

// A repeated name takes over the earlier entry's slot in props_, so Properties() keeps the
// original order.
TPropInfo& TClassInfo::AddProperty(TPropInfo info) {
    std::string key = NameKey(info.Name);
    auto owned = std::make_unique<TPropInfo>(std::move(info));
    TPropInfo& ref = *owned;
    if (auto it = propIndex_.find(key); it != propIndex_.end()) {
        // Registering a name again replaces the earlier definition.
        for (auto& p : props_) {
            if (p.get() == it->second) {
                p = std::move(owned);
                break;
            }
        }
        it->second = &ref;
        return ref;
    }
    props_.push_back(std::move(owned));
    propIndex_.emplace(std::move(key), &ref);
    return ref;
}

// A second reader under the same case-insensitive name silently replaces the first.
void TClassInfo::AddStoredValue(std::string name, TStoredValueReader reader) {
    stored_[NameKey(name)] = std::move(reader);
}

// Name keeps the spelling it was given, which EReadError messages from TBinder show, while the map
// key is lower-cased.
void TClassInfo::AddMethod(std::string name, std::any code) {
    auto info = std::make_unique<TMethodInfo>();
    info->Name = name;
    info->Code = std::move(code);
    methods_[NameKey(name)] = std::move(info);
}

const std::function<bool(TPersistent&, std::string_view, TValueReader&)>*
TClassInfo::FindDefineProperties() const {
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c->DefineProperties) {
            return &c->DefineProperties;
        }
    }
    return nullptr;
}

// Both hooks must be set on the same class; a class that sets only one of them is passed over and
// the search goes on to its base.
const TClassInfo* TClassInfo::FindCollectionClass() const {
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c->CollectionAdd && c->CollectionClear) {
            return c;
        }
    }
    return nullptr;
}

const std::function<void(TPersistent&, TComponent&)>* TClassInfo::FindParentHook() const {
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c->SetParentComponent) {
            return &c->SetParentComponent;
        }
    }
    return nullptr;
}

const std::function<void(TPersistent&, int)>* TClassInfo::FindChildOrderHook() const {
    for (const TClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c->SetChildOrder) {
            return &c->SetChildOrder;
        }
    }
    return nullptr;
}

// TPersistent is added directly because it has no base, and RegisterClass refuses a base that is
// not registered yet.
TClassRegistry::TClassRegistry() {
    Add("TPersistent", typeid(TPersistent), nullptr);
    auto b = RegisterClass<TComponent, TPersistent>(*this, "TComponent", false);
    b.String("Name", &TComponent::Name, &TComponent::SetName);
    b.Integer(
        "Tag", [](TComponent& c) { return static_cast<std::int32_t>(c.Tag()); },
        [](TComponent& c, std::int32_t v) { c.SetTag(v); });
    // Design positions of non-visual components; controls publish Left and Top as
    // properties, which take precedence.
    b.StoredValue("Left", [](TComponent& c, TValueReader& r) {
        // The low 16 bits of DesignInfo hold Left and the high 16 bits keep Top; for example, with
        // DesignInfo 0x00500064 and Left 300, the result is 0x0050012C. A negative value such as
        // -1 is masked to 0xFFFF.
        const auto left = static_cast<std::uint32_t>(r.ReadInteger()) & 0xFFFFu;
        c.SetDesignInfo(static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(c.DesignInfo()) & 0xFFFF0000u) | left));
    });
    b.StoredValue("Top", [](TComponent& c, TValueReader& r) {
        // Top goes into the high half and the low half (Left) is kept; for example, Top 0x20 over
        // 0x0050012C gives 0x0020012C.
        const auto top = static_cast<std::uint32_t>(r.ReadInteger()) & 0xFFFFu;
        c.SetDesignInfo(static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(c.DesignInfo()) & 0xFFFFu) | (top << 16)));
    });
}

TClassInfo& TClassRegistry::Add(std::string name, std::type_index type, const TClassInfo* base) {
    std::string key = NameKey(name);
    // Both the name and the type are checked before anything is inserted, so a rejected Add leaves
    // the registry unchanged.
    if (byName_.count(key) != 0 || byType_.count(type) != 0) {
        throw std::logic_error("class registered twice: " + name);
    }
    classes_.push_back(std::make_unique<TClassInfo>(std::move(name), type, base));
    TClassInfo* info = classes_.back().get();
    byName_.emplace(std::move(key), info);
    byType_.emplace(type, info);
    return *info;
}

const TClassInfo* TClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(NameKey(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TClassInfo* TClassRegistry::FindType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid of a reference to a polymorphic TPersistent yields its dynamic type, so a subclass that
// was never registered is not matched to its registered base and gives null.
const TClassInfo* TClassRegistry::ClassOf(const TPersistent& object) const {
    return FindType(typeid(object));
}

// A function-local static is built on the first call, which lets start-up code register classes
// without depending on the order of static initialisers.
TClassRegistry& ClassRegistry() {
    static TClassRegistry registry;
    return registry;
}

} // namespace qv
