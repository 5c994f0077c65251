/*
 * Fills an existing root component from a binary component stream: a signature, then the root's
 * record and nested child records, each holding a class name, a name, a property list and a child
 * list. TReader walks the stream through TValueReader. It either creates children with registered
 * factories, with the root as owner, or reuses named components the root already has when a record
 * carries the exists flag. Object references written as names are kept as fixups and set only
 * after the whole stream is read, so a reference can name a component that comes later. Loaded
 * then runs on each component in reading order; on any error the components created so far are
 * freed and the exception is rethrown.
 */
#include "platform/ComponentReader.h"

#include "platform/IdentTables.h"
#include "platform/TextCompare.h"
#include "platform/ValueReader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {
namespace {

// Every stream must start with these four bytes, after any resource header; ReadSignature compares
// them exactly.
constexpr std::uint8_t kFilerSignature[4] = {'T', 'P', 'F', '0'};
// Flag bits are taken from the low nibble of a prefix byte. 1 means the record names a component
// the root already has; 2 means an integer child position follows.
constexpr int kFlagExists = 1;
constexpr int kFlagChildPos = 2;
// Items are cheap in the stream (three bytes) but not in memory.
constexpr int kMaxCollectionItems = 100000;

// A property error that already names where it happened; outer levels pass it on as is.
class EPropertyReadError : public EReadError {
public:
    using EReadError::EReadError;
};

// The message gains its property location from ReadProperty's catch.
[[noreturn]] void InvalidValue() {
    throw EReadError("Invalid property value");
}

// Requires an ASCII letter or underscore first, then letters, digits or underscores: "_a1" passes,
// while "1a" and "" fail.
bool IsValidIdent(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!alpha(name[0])) {
        return false;
    }
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// A by-name object reference held until reading ends. Where is the property path used in error
// messages. Collections is the stack of collections open when the reference was read, so clearing
// one of them can drop the fixups of its former items.
struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Target;
    std::string Where;
    std::vector<TPersistent*> Collections; // collections the instance lives in
};

// Each instance reads one stream once; the name map, the created and loaded lists and the fixups
// live only for that Run.
class TReader {
public:
    TReader(std::span<const std::uint8_t> bytes, std::size_t position, TComponent& root,
            const TClassRegistry& registry, const TClassInfo* rootClass)
        : r_(bytes, position), root_(root), registry_(registry), rootClass_(rootClass) {}

    void Run() {
        if (rootClass_ == nullptr) {
            rootClass_ = registry_.ClassOf(root_);
        }
        if (rootClass_ == nullptr) {
            throw EClassNotFound("The root's class is not registered");
        }
        // Seeding the name map with the root's existing named components lets records with the
        // exists flag, and references, find them.
        for (int i = 0; i < root_.ComponentCount(); ++i) {
            const std::string& name = root_.Components(i)->Name();
            if (!name.empty()) {
                names_.emplace(NameKey(name), root_.Components(i));
            }
        }
        // The order matters: references are set only once every component exists, and Loaded runs
        // only after the references are in place.
        try {
            ReadSignature();
            ReadRoot();
            ResolveFixups();
            for (TComponent* c : loaded_) {
                c->Loaded();
            }
        } catch (...) {
            // Only components created by this run are freed. Going in reverse frees later
            // components, which may refer to earlier ones, first; Free also removes each one from
            // the root.
            root_.SetLoading(false);
            for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
                (*it)->Free();
            }
            throw;
        }
    }

private:
    void ReadSignature() {
        std::uint8_t sig[4] = {};
        // The length is checked first, so a short stream gives the format error rather than a read
        // past the end.
        if (r_.Remaining() < 4) {
            throw EInvalidImage("Invalid stream format");
        }
        r_.Read(sig, 4);
        if (!std::equal(std::begin(sig), std::end(sig), std::begin(kFilerSignature))) {
            throw EInvalidImage("Invalid stream format");
        }
    }

    // The prefix byte is optional and is consumed only when its high nibble is 0xF. For example,
    // 0xF3 gives flags 3: the component exists, and a child position is read next. childPos stays
    // -1 when there is none.
    int ReadPrefix(int& childPos) {
        int flags = 0;
        childPos = -1;
        if ((r_.PeekByte() & 0xF0) == 0xF0) {
            flags = r_.ReadByte() & 0x0F;
            if ((flags & kFlagChildPos) != 0) {
                childPos = r_.ReadInteger();
            }
        }
        return flags;
    }

    // The root's own record uses the same layout as a child's. The root is marked loading and put
    // first in loaded_, so its Loaded runs before those of its children.
    void ReadRoot() {
        int childPos = 0;
        ReadPrefix(childPos);
        r_.ReadShortString(); // the root's class is whatever the caller made
        const std::string name = r_.ReadShortString();
        if (!name.empty() && !IsValidIdent(name)) {
            throw EComponentError("'" + name + "' is not a valid component name");
        }
        root_.SetLoading(true);
        root_.SetName(name);
        loaded_.push_back(&root_);
        ReadProperties(root_, rootClass_, name);
        ReadChildren(root_);
    }

    void ReadChildren(TComponent& parent) {
        while (!r_.EndOfList()) {
            ReadComponent(parent);
        }
        r_.ReadListEnd();
    }

    void ReadComponent(TComponent& parent) {
        TValueReader::TNesting nesting(r_);
        int childPos = 0;
        const int flags = ReadPrefix(childPos);
        const std::string className = r_.ReadShortString();
        const std::string name = r_.ReadShortString();
        // The count spans the whole stream and is taken before any lookup, so records with the
        // exists flag count toward the limit as well.
        if (++componentCount_ > kMaxTemplateComponents) {
            throw EReadError("More than " + std::to_string(kMaxTemplateComponents) + " components");
        }
        TComponent* component = nullptr;
        const TClassInfo* cls = nullptr;
        // Besides the root's seeded components, the name map also holds components created earlier
        // in this same stream. The component's own registered class is preferred to the class name
        // written in the stream.
        if ((flags & kFlagExists) != 0) {
            auto it = names_.find(NameKey(name));
            if (name.empty() || it == names_.end()) {
                throw EComponentError("Ancestor for '" + name + "' not found");
            }
            component = it->second;
            cls = registry_.ClassOf(*component);
            if (cls == nullptr) {
                cls = registry_.Find(className);
            }
            if (cls == nullptr) {
                throw EClassNotFound("Class " + className + " not found", className);
            }
            // A component named by several records is added to loaded_ only once, so its Loaded
            // runs once.
            if (!component->Loading()) {
                component->SetLoading(true);
                loaded_.push_back(component);
            }
        } else {
            cls = registry_.Find(className);
            if (cls == nullptr || !cls->Factory) {
                throw EClassNotFound("Class " + className + " not found", className);
            }
            // The name is checked before the factory runs, so a bad record creates nothing.
            if (!name.empty()) {
                if (!IsValidIdent(name)) {
                    throw EComponentError("'" + name + "' is not a valid component name");
                }
                if (names_.count(NameKey(name)) != 0) {
                    throw EComponentError("A component named " + name + " already exists");
                }
            }
            // Every created component is owned by the root, whatever its parent record; the parent
            // hook links it to its parent.
            component = cls->Factory(&root_);
            if (component == nullptr) {
                throw EClassNotFound("Class " + className + " not found", className);
            }
            // The component is recorded at once, so a failure in its own properties or children
            // still frees it.
            created_.push_back(component);
            component->SetLoading(true);
            component->SetName(name);
            if (!name.empty()) {
                names_.emplace(NameKey(name), component);
            }
            loaded_.push_back(component);
            if (const auto* hook = cls->FindParentHook()) {
                (*hook)(*component, parent);
            }
        }
        ReadProperties(*component, cls, name);
        ReadChildren(*component);
        // Child order is applied after the component's own children are read.
        if (childPos >= 0) {
            if (const auto* hook = cls->FindChildOrderHook()) {
                (*hook)(*component, childPos);
            }
        }
    }

    void ReadProperties(TPersistent& instance, const TClassInfo* cls, const std::string& where) {
        while (!r_.EndOfList()) {
            ReadProperty(instance, cls, where);
        }
        r_.ReadListEnd();
    }

    // A dotted path walks object properties, each step switching to the class of the object it
    // reaches. For example, "Font.Color" gets the Font object and then sets Color through Font's
    // class. The first failure is wrapped once with the location; outer levels pass
    // EPropertyReadError on unchanged, so the error keeps the innermost location.
    void ReadProperty(TPersistent& instance, const TClassInfo* cls, const std::string& where) {
        const std::string path = r_.ReadShortString();
        // Built only where it is needed: for errors and for the references resolved later.
        auto here = [&] { return where + "." + path; };
        try {
            TPersistent* target = &instance;
            std::string_view rest = path;
            for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos;) {
                const TPropInfo* prop = cls->FindProperty(rest.substr(0, dot));
                TPersistent* next = nullptr;
                if (prop != nullptr && prop->Kind == TPropKind::Object && prop->GetObject) {
                    next = prop->GetObject(*target);
                }
                if (next == nullptr) {
                    throw EReadError("Property " + path + " does not exist");
                }
                cls = ClassOfValue(*next, *prop);
                target = next;
                rest = rest.substr(dot + 1);
            }
            // Lookup order: declared property, then stored-value reader, then the class's
            // define-properties hook. The error is raised when no hook exists or the hook reports
            // that it did not handle the name.
            if (const TPropInfo* prop = cls->FindProperty(rest)) {
                ReadPropValue(*target, *prop, here);
            } else if (const auto* stored = cls->FindStoredValue(rest)) {
                (*stored)(*target, r_);
            } else if (const auto* define = cls->FindDefineProperties();
                       define == nullptr || !(*define)(*target, rest, r_)) {
                throw EReadError("Property " + path + " does not exist");
            }
        } catch (const EPropertyReadError&) {
            throw;
        } catch (const std::exception& e) {
            throw EPropertyReadError("Error reading " + here() + ": " + e.what());
        }
    }

    // The value's runtime class comes first; the property's declared type is the fallback.
    const TClassInfo* ClassOfValue(const TPersistent& value, const TPropInfo& prop) const {
        const TClassInfo* cls = registry_.ClassOf(value);
        if (cls == nullptr) {
            cls = registry_.FindType(prop.ObjectType);
        }
        if (cls == nullptr) {
            throw EReadError("Property " + prop.Name + " has no registered class");
        }
        return cls;
    }

    template <class Here>
    void ReadPropValue(TPersistent& target, const TPropInfo& prop, const Here& here) {
        // Object properties are left out of this check because a collection is filled in place
        // through GetObject. The nil and name cases check SetObject themselves.
        if (prop.Kind != TPropKind::Object && prop.ReadOnly()) {
            throw EReadError("Property " + prop.Name + " is read-only");
        }
        switch (prop.Kind) {
        case TPropKind::Integer: {
            std::int64_t value = 0;
            // An integer may be written as an identifier and mapped through the property's ident
            // table; without a table, any identifier is invalid.
            if (r_.NextValue() == TValueType::Ident) {
                const std::string ident = r_.ReadIdent();
                const auto known = prop.Idents ? prop.Idents->IdentToInt(ident) : std::nullopt;
                if (!known) {
                    InvalidValue();
                }
                value = *known;
            } else {
                value = r_.ReadInteger();
            }
            prop.SetOrdinal(target, value);
            break;
        }
        case TPropKind::Int64:
            prop.SetOrdinal(target, r_.ReadInt64());
            break;
        case TPropKind::Char: {
            // A char is stored as a string value whose length is exactly 1.
            if (r_.ReadValue() != TValueType::String || r_.ReadByte() != 1) {
                InvalidValue();
            }
            prop.SetOrdinal(target, static_cast<char>(r_.ReadByte()));
            break;
        }
        case TPropKind::Enumeration: {
            // Booleans arrive as False or True value types rather than Ident. ElementOrdinal maps
            // the text, and an unknown element gives a negative ordinal.
            const TValueType t = r_.NextValue();
            if (t != TValueType::Ident && t != TValueType::False && t != TValueType::True) {
                InvalidValue();
            }
            const int ordinal = prop.ElementOrdinal(r_.ReadIdent());
            if (ordinal < 0) {
                InvalidValue();
            }
            prop.SetOrdinal(target, ordinal);
            break;
        }
        case TPropKind::Float:
            prop.SetFloat(target, static_cast<double>(r_.ReadFloat()));
            break;
        case TPropKind::String:
            prop.SetString(target, r_.ReadString());
            break;
        case TPropKind::Set: {
            if (r_.ReadValue() != TValueType::Set) {
                InvalidValue();
            }
            // A set is a list of element names ended by an empty one. Each ordinal becomes one
            // bit: ordinals 0 and 3 give mask 9. Ordinals above 31 do not fit the 32-bit mask and
            // are rejected.
            std::uint32_t mask = 0;
            for (std::string element; !(element = r_.ReadShortString()).empty();) {
                const int ordinal = prop.ElementOrdinal(element);
                if (ordinal < 0 || ordinal > 31) {
                    InvalidValue();
                }
                mask |= 1u << ordinal;
            }
            prop.SetOrdinal(target, mask);
            break;
        }
        case TPropKind::Object:
            ReadObjectValue(target, prop, here);
            break;
        case TPropKind::Event:
            ReadEventValue(target, prop);
            break;
        }
    }

    template <class Here>
    void ReadObjectValue(TPersistent& target, const TPropInfo& prop, const Here& here) {
        switch (r_.NextValue()) {
        case TValueType::Nil:
            r_.ReadValue();
            if (!prop.SetObject) {
                throw EReadError("Property " + prop.Name + " is read-only");
            }
            prop.SetObject(target, nullptr);
            break;
        case TValueType::Ident: {
            if (!prop.SetObject) {
                throw EReadError("Property " + prop.Name + " is read-only");
            }
            std::string name = r_.ReadIdent();
            // The current collection stack is copied, so a later clear of any enclosing collection
            // can find this fixup.
            fixups_.push_back({&target, &prop, std::move(name), here(), collections_});
            break;
        }
        case TValueType::Collection: {
            r_.ReadValue();
            // The collection is filled in place, so the property must return an existing object.
            TPersistent* collection = prop.GetObject ? prop.GetObject(target) : nullptr;
            if (collection == nullptr) {
                InvalidValue();
            }
            const TClassInfo* cls = ClassOfValue(*collection, prop)->FindCollectionClass();
            if (cls == nullptr) {
                InvalidValue();
            }
            ReadCollection(*collection, *cls, here());
            break;
        }
        default:
            InvalidValue();
        }
    }

    // itemCount_ spans the whole stream. An empty item list never reaches index 0, so the
    // collection's current items stay.
    void ReadCollection(TPersistent& collection, const TClassInfo& cls, const std::string& here) {
        TValueReader::TNesting nesting(r_);
        collections_.push_back(&collection);
        int index = 0;
        while (!r_.EndOfList()) {
            const TValueType t = r_.NextValue();
            if (t == TValueType::Int8 || t == TValueType::Int16 || t == TValueType::Int32) {
                // The item position is read only to get past it.
                r_.ReadInteger(); // an item position design tools write; not used
            }
            r_.ReadListBegin();
            if (index == 0) {
                cls.CollectionClear(collection);
                // Items read earlier into this collection are gone with their references.
                std::erase_if(fixups_, [&](const TFixup& f) {
                    return std::find(f.Collections.begin(), f.Collections.end(), &collection) !=
                           f.Collections.end();
                });
            }
            if (++itemCount_ > kMaxCollectionItems) {
                throw EReadError("Too many collection items");
            }
            TPersistent* item = cls.CollectionAdd(collection);
            if (item == nullptr) {
                InvalidValue();
            }
            const TClassInfo* itemClass = registry_.ClassOf(*item);
            if (itemClass == nullptr) {
                throw EReadError("Collection item class is not registered");
            }
            // Item locations read like "Form1.Columns[2]" in error messages.
            ReadProperties(*item, itemClass, here + "[" + std::to_string(index) + "]");
            ++index;
        }
        r_.ReadListEnd();
        collections_.pop_back();
    }

    void ReadEventValue(TPersistent& target, const TPropInfo& prop) {
        const TValueType t = r_.NextValue();
        if (t != TValueType::Nil && t != TValueType::Ident) {
            InvalidValue();
        }
        const std::string name = r_.ReadIdent();
        // A nil value, or an empty name, clears the event.
        if (t == TValueType::Nil || name.empty()) {
            prop.SetMethod(target, TMethod{});
            return;
        }
        // Handlers are looked up only on the root's class and are always bound to the root.
        const TMethodInfo* method = rootClass_->FindMethod(name);
        if (method == nullptr) {
            throw EMethodNotFound("Method " + name + " not found");
        }
        prop.SetMethod(target, TMethod{&root_, method});
    }

    // Lookup order: the name map, then the root's own name, then "Root.Name". For a root "Form1",
    // "Form1.Button1" finds Button1 through the map.
    TComponent* FindReference(std::string_view name) const {
        if (auto it = names_.find(NameKey(name)); it != names_.end()) {
            return it->second;
        }
        if (!root_.Name().empty() && SameTextAscii(name, root_.Name())) {
            return &root_;
        }
        // "Root.Component" names a component of this root as well.
        const std::size_t dot = name.find('.');
        if (dot != std::string_view::npos && SameTextAscii(name.substr(0, dot), root_.Name())) {
            if (auto it = names_.find(NameKey(name.substr(dot + 1))); it != names_.end()) {
                return it->second;
            }
        }
        return nullptr;
    }

    // References are set in reading order. The first one that fails stops the read, with the
    // location recorded when it was read.
    void ResolveFixups() {
        for (const TFixup& f : fixups_) {
            try {
                TComponent* target = FindReference(f.Target);
                if (target == nullptr) {
                    throw EReadError("Component " + f.Target + " not found");
                }
                f.Prop->SetObject(*f.Instance, target);
            } catch (const std::exception& e) {
                throw EPropertyReadError("Error reading " + f.Where + ": " + e.what());
            }
        }
    }

    TValueReader r_;
    TComponent& root_;
    const TClassRegistry& registry_;
    const TClassInfo* rootClass_;
    std::unordered_map<std::string, TComponent*> names_;
    std::vector<TComponent*> created_;
    std::vector<TComponent*> loaded_;
    std::vector<TFixup> fixups_;
    std::vector<TPersistent*> collections_;
    int componentCount_ = 0;
    int itemCount_ = 0;
};

} // namespace

// For a name "FORM1" at bytes 3 to 7, the terminator sits at 8 and the data starts at 8 + 1 + 2 +
// 4 = 15. The terminator must lie below byte 79 and within the buffer.
std::size_t SkipResourceHeader(std::span<const std::uint8_t> bytes) {
    // Marker, type, a name that ends within the first 79 bytes, flags and data size.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 10 || bytes[2] != 0) {
        throw EInvalidImage("Invalid stream format");
    }
    const std::size_t limit = std::min<std::size_t>(bytes.size(), 79);
    std::size_t end = 3;
    while (end < limit && bytes[end] != 0) {
        ++end;
    }
    if (end >= limit) {
        throw EInvalidImage("Invalid stream format");
    }
    const std::size_t start = end + 1 + 2 + 4;
    if (start > bytes.size()) {
        throw EInvalidImage("Invalid stream format");
    }
    return start;
}

// Reads a stream wrapped in a resource header; ReadComponentStream below expects the signature at
// byte 0.
void ReadComponentRes(std::span<const std::uint8_t> bytes, TComponent& root,
                      const TClassRegistry& registry, const TClassInfo* rootClass) {
    TReader(bytes, SkipResourceHeader(bytes), root, registry, rootClass).Run();
}

void ReadComponentStream(std::span<const std::uint8_t> bytes, TComponent& root,
                         const TClassRegistry& registry, const TClassInfo* rootClass) {
    TReader(bytes, 0, root, registry, rootClass).Run();
}

} // namespace qv
