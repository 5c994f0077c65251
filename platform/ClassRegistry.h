#pragma once
// The class and property registry: the classes a window template may name, how to create
// them, and their published properties, stored values and methods. The template reader
// (ComponentReader.h) and anything that sets a property by name use only this registry.
//
// Registering a class (once, from an explicit start-up function: a static initialiser in
// a static library may never run):
//
//   void RegisterStandardControls(TClassRegistry& reg = ClassRegistry()) {
//       auto b = RegisterClass<TButton, TWinControl>(reg, "TButton"); // base registered first
//       b.Integer("Width", &TButton::Width, &TButton::SetWidth);      // member functions,
//       b.Integer("Color", &TButton::Color, &TButton::SetColor, &ColorIdents());
//       b.Boolean("Visible", &TButton::Visible, &TButton::SetVisible);
//       b.Enumeration("Align", {"alNone", "alTop"}, &TButton::Align, &TButton::SetAlign);
//       b.String("Caption", &TButton::Caption, &TButton::SetCaption); // UTF-8 text
//       b.Object<TFont>("Font", &TButton::Font, nullptr);   // no setter: Font.Name still works
//       b.Object<TPopupMenu>("PopupMenu", &TButton::PopupMenu, &TButton::SetPopupMenu);
//       b.Event<void(TObject*)>("OnClick", &TButton::OnClick);  // setter or std::function field
//       b.StoredValue("IsControl", [](TButton& c, TValueReader& r) {
//       c.SetIsControl(r.ReadBoolean()); }); b.ParentHook([](TButton& c, TComponent& parent) { /*
//       place c inside parent */ });
//   }
//
// Getters and setters may be member functions, public fields (`&TButton::Tag`) or
// callables taking the object (`[](TButton& c) { ... }`). A null setter makes the property
// read-only. Setters receive: Integer, Int64 -> integer; Char -> char; Enumeration ->
// ordinal (index into the names); Boolean -> bool; Set -> std::uint32_t bit mask; Float ->
// double; String -> const std::string& (UTF-8); Object -> T* (null for nil).
//
// The root of a template (the main window) publishes the methods that event properties
// may name: `RegisterClass<TFrmMain, TForm>(reg, "TFrmMain", false).Method("FormCreate",
// &TFrmMain::FormCreate)`. An event property bound to a method whose signature differs from
// the event's makes the template invalid.
//
// Names (classes, properties, stored values, methods) compare ASCII case-insensitively.

#include "platform/Component.h"
#include "platform/Exception.h"
#include "platform/Persistent.h"

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

class TIdentTable;
class TValueReader;
class TClassInfo;

enum class TPropKind { Integer, Char, Enumeration, Float, String, Set, Object, Event, Int64 };

// A published method as the root class registered it. `Code` holds a
// std::function<R(TPersistent&, A...)> for a method of signature R(A...).
struct TMethodInfo {
    std::string Name;
    std::any Code;
};

// A published method bound to the object it runs on.
struct TMethod {
    TPersistent* Data = nullptr;
    const TMethodInfo* Info = nullptr;

    explicit operator bool() const { return Info != nullptr; }

    // The method as a slot of signature Sig (empty for a null method). Raises EReadError
    // when the method was registered with another signature.
    template <class Sig> std::function<Sig> Bind() const;
};

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    const TIdentTable* Idents = nullptr;       // Integer: names accepted in place of numbers
    std::vector<std::string> Names;            // Enumeration: by ordinal; Set: by bit
    std::type_index ObjectType = typeid(void); // Object: the declared class of the value

    // Integer, Char, Enumeration, Set (bit mask), Int64.
    std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
    std::function<std::int64_t(TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<double(TPersistent&)> GetFloat;
    std::function<void(TPersistent&, const std::string&)> SetString;
    std::function<std::string(TPersistent&)> GetString;
    // Raises EReadError when the value is not of the declared class.
    std::function<void(TPersistent&, TPersistent*)> SetObject;
    std::function<TPersistent*(TPersistent&)> GetObject;
    std::function<void(TPersistent&, const TMethod&)> SetMethod;

    // True when the property has no setter of its kind.
    bool ReadOnly() const;
    // The ordinal of an enumeration or set element name, or -1.
    int ElementOrdinal(std::string_view name) const;
};

using TStoredValueReader = std::function<void(TPersistent&, TValueReader&)>;

class TClassInfo {
public:
    TClassInfo(std::string name, std::type_index type, const TClassInfo* base);

    const std::string& Name() const { return name_; }
    std::type_index Type() const { return type_; }
    const TClassInfo* Base() const { return base_; }
    bool InheritsFrom(const TClassInfo* other) const;

    // Creates an instance owned by `owner`; empty for classes a template cannot create.
    std::function<TComponent*(TComponent* owner)> Factory;

    // Own and inherited; the nearest class wins.
    const TPropInfo* FindProperty(std::string_view name) const;
    const TStoredValueReader* FindStoredValue(std::string_view name) const;
    const TMethodInfo* FindMethod(std::string_view name) const;
    // Every published property, base classes first; a redeclared name appears once.
    std::vector<const TPropInfo*> Properties() const;

    TPropInfo& AddProperty(TPropInfo info);
    void AddStoredValue(std::string name, TStoredValueReader reader);
    void AddMethod(std::string name, std::any code);

    // Asked for a stored value name that no StoredValue of the class chain takes; returns
    // whether it read the value.
    std::function<bool(TPersistent&, std::string_view, TValueReader&)> DefineProperties;
    // A collection: removes every item / appends a new item and returns it.
    std::function<void(TPersistent&)> CollectionClear;
    std::function<TPersistent*(TPersistent&)> CollectionAdd;
    // Places a component read inside another component's record.
    std::function<void(TPersistent&, TComponent& parent)> SetParentComponent;
    // Gives a component its position among its parent's children.
    std::function<void(TPersistent&, int)> SetChildOrder;

    // Nearest hooks of the class chain (null when none).
    const std::function<bool(TPersistent&, std::string_view, TValueReader&)>*
    FindDefineProperties() const;
    const TClassInfo* FindCollectionClass() const;
    const std::function<void(TPersistent&, TComponent&)>* FindParentHook() const;
    const std::function<void(TPersistent&, int)>* FindChildOrderHook() const;

private:
    std::string name_;
    std::type_index type_;
    const TClassInfo* base_;
    std::vector<std::unique_ptr<TPropInfo>> props_;
    std::unordered_map<std::string, const TPropInfo*> propIndex_;
    std::unordered_map<std::string, TStoredValueReader> stored_;
    std::unordered_map<std::string, std::unique_ptr<TMethodInfo>> methods_;
};

class TClassRegistry {
public:
    // Starts with "TPersistent" and "TComponent" (properties Name and Tag; stored values
    // Left and Top).
    TClassRegistry();
    TClassRegistry(const TClassRegistry&) = delete;
    TClassRegistry& operator=(const TClassRegistry&) = delete;

    // Raises std::logic_error when the name or the type is registered already.
    TClassInfo& Add(std::string name, std::type_index type, const TClassInfo* base);

    const TClassInfo* Find(std::string_view name) const;
    const TClassInfo* FindType(std::type_index type) const;
    // The class of the object's dynamic type, or null when that type is not registered.
    const TClassInfo* ClassOf(const TPersistent& object) const;

private:
    std::vector<std::unique_ptr<TClassInfo>> classes_;
    std::unordered_map<std::string, TClassInfo*> byName_;
    std::unordered_map<std::type_index, TClassInfo*> byType_;
};

// The registry of the running program.
TClassRegistry& ClassRegistry();

// ASCII lower case, the key under which names are indexed.
std::string NameKey(std::string_view name);

namespace registry_detail {

template <class S> struct TSetterArg { using Type = void; };
template <class R, class K, class A> struct TSetterArg<R (K::*)(A)> {
    using Type = std::decay_t<A>;
};
template <class R, class K, class A> struct TSetterArg<R (K::*)(A) noexcept> {
    using Type = std::decay_t<A>;
};

// Calls a setter (member function, public field or callable) with a value converted to
// what the setter takes.
template <class C, class S, class V> void Assign(const S& set, C& object, V&& value) {
    if constexpr (std::is_member_object_pointer_v<S>) {
        using F = std::remove_cvref_t<decltype(object.*set)>;
        object.*set = static_cast<F>(std::forward<V>(value));
    } else if constexpr (std::is_member_function_pointer_v<S>) {
        using A = typename TSetterArg<S>::Type;
        (object.*set)(static_cast<A>(std::forward<V>(value)));
    } else {
        std::invoke(set, object, std::forward<V>(value));
    }
}

template <class Sig> struct TBinder;
template <class R, class... A> struct TBinder<R(A...)> {
    using Code = std::function<R(TPersistent&, A...)>;
    static std::function<R(A...)> Bind(const TMethod& m) {
        if (!m) {
            return {};
        }
        const auto* code = std::any_cast<Code>(&m.Info->Code);
        if (code == nullptr) {
            throw EReadError("Method " + m.Info->Name + " does not fit this event");
        }
        TPersistent* data = m.Data;
        Code f = *code;
        return [data, f](A... args) -> R { return f(*data, std::forward<A>(args)...); };
    }
};

template <class M> struct TMethodTraits;
template <class R, class K, class... A> struct TMethodTraits<R (K::*)(A...)> {
    using Code = std::function<R(TPersistent&, A...)>;
    template <class C> static Code Wrap(R (K::*pm)(A...)) {
        return [pm](TPersistent& o, A... args) -> R {
            return (static_cast<C&>(o).*pm)(std::forward<A>(args)...);
        };
    }
};

} // namespace registry_detail

template <class Sig> std::function<Sig> TMethod::Bind() const {
    return registry_detail::TBinder<Sig>::Bind(*this);
}

// Adds properties, stored values, methods and hooks to one registered class; C is its
// C++ type.
template <class C> class TClassBuilder {
public:
    explicit TClassBuilder(TClassInfo& info) : info_(info) {}
    TClassInfo& Info() const { return info_; }

    template <class G, class S>
    TPropInfo& Integer(std::string name, G get, S set, const TIdentTable* idents = nullptr) {
        TPropInfo& p = Ordinal<std::int32_t>(std::move(name), TPropKind::Integer, get, set);
        p.Idents = idents;
        return p;
    }
    template <class G, class S> TPropInfo& Int64(std::string name, G get, S set) {
        return Ordinal<std::int64_t>(std::move(name), TPropKind::Int64, get, set);
    }
    template <class G, class S> TPropInfo& Char(std::string name, G get, S set) {
        return Ordinal<char>(std::move(name), TPropKind::Char, get, set);
    }
    template <class G, class S>
    TPropInfo& Enumeration(std::string name, std::vector<std::string> names, G get, S set) {
        TPropInfo& p = Ordinal<int>(std::move(name), TPropKind::Enumeration, get, set);
        p.Names = std::move(names);
        return p;
    }
    template <class G, class S> TPropInfo& Boolean(std::string name, G get, S set) {
        TPropInfo& p = Ordinal<bool>(std::move(name), TPropKind::Enumeration, get, set);
        p.Names = {"False", "True"};
        return p;
    }
    template <class G, class S>
    TPropInfo& Set(std::string name, std::vector<std::string> names, G get, S set) {
        TPropInfo& p = Ordinal<std::uint32_t>(std::move(name), TPropKind::Set, get, set);
        p.Names = std::move(names);
        return p;
    }
    template <class G, class S> TPropInfo& Float(std::string name, G get, S set) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = TPropKind::Float;
        p.GetFloat = [get](TPersistent& o) {
            return static_cast<double>(std::invoke(get, static_cast<C&>(o)));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.SetFloat = [set](TPersistent& o, double v) {
                registry_detail::Assign(set, static_cast<C&>(o), v);
            };
        }
        return info_.AddProperty(std::move(p));
    }
    template <class G, class S> TPropInfo& String(std::string name, G get, S set) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = TPropKind::String;
        p.GetString = [get](TPersistent& o) {
            return std::string(std::invoke(get, static_cast<C&>(o)));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.SetString = [set](TPersistent& o, const std::string& v) {
                registry_detail::Assign(set, static_cast<C&>(o), v);
            };
        }
        return info_.AddProperty(std::move(p));
    }
    // T is the declared class of the value (a TPersistent).
    template <class T, class G, class S> TPropInfo& Object(std::string name, G get, S set) {
        static_assert(std::is_base_of_v<TPersistent, T>);
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = TPropKind::Object;
        p.ObjectType = typeid(T);
        if constexpr (!std::is_null_pointer_v<G>) {
            p.GetObject = [get](TPersistent& o) -> TPersistent* {
                return ToPointer(std::invoke(get, static_cast<C&>(o)));
            };
        }
        if constexpr (!std::is_null_pointer_v<S>) {
            p.SetObject = [set](TPersistent& o, TPersistent* v) {
                T* typed = dynamic_cast<T*>(v);
                if (v != nullptr && typed == nullptr) {
                    throw EReadError("Invalid property value");
                }
                registry_detail::Assign(set, static_cast<C&>(o), typed);
            };
        }
        return info_.AddProperty(std::move(p));
    }
    // `set` is a setter taking std::function<Sig>, or a public std::function<Sig> field.
    template <class Sig, class S> TPropInfo& Event(std::string name, S set) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = TPropKind::Event;
        p.SetMethod = [set](TPersistent& o, const TMethod& m) {
            registry_detail::Assign(set, static_cast<C&>(o), m.template Bind<Sig>());
        };
        return info_.AddProperty(std::move(p));
    }

    // A published method; `pm` is a member function of C (or of a base of C).
    template <class M> void Method(std::string name, M pm) {
        using Traits = registry_detail::TMethodTraits<M>;
        info_.AddMethod(std::move(name), typename Traits::Code(Traits::template Wrap<C>(pm)));
    }
    // A published method given as a callable taking C& and then the arguments of Sig.
    template <class Sig, class F> void MethodAs(std::string name, F f) {
        using Code = typename registry_detail::TBinder<Sig>::Code;
        info_.AddMethod(std::move(name), Code(WrapCallable<Sig>(std::move(f))));
    }

    template <class F> void StoredValue(std::string name, F read) {
        info_.AddStoredValue(std::move(name), [read](TPersistent& o, TValueReader& r) {
            read(static_cast<C&>(o), r);
        });
    }
    template <class F> void DefineProperties(F f) {
        info_.DefineProperties = [f](TPersistent& o, std::string_view n, TValueReader& r) {
            return static_cast<bool>(f(static_cast<C&>(o), n, r));
        };
    }
    template <class Clear, class Add> void Collection(Clear clear, Add add) {
        info_.CollectionClear = [clear](TPersistent& o) { std::invoke(clear, static_cast<C&>(o)); };
        info_.CollectionAdd = [add](TPersistent& o) -> TPersistent* {
            return ToPointer(std::invoke(add, static_cast<C&>(o)));
        };
    }
    template <class F> void ParentHook(F f) {
        info_.SetParentComponent = [f](TPersistent& o, TComponent& parent) {
            f(static_cast<C&>(o), parent);
        };
    }
    template <class F> void ChildOrderHook(F f) {
        info_.SetChildOrder = [f](TPersistent& o, int order) { f(static_cast<C&>(o), order); };
    }

private:
    template <class T> static TPersistent* ToPointer(T&& v) {
        if constexpr (std::is_pointer_v<std::remove_cvref_t<T>>) {
            return v;
        } else {
            return &v;
        }
    }

    template <class Sig, class F> static auto WrapCallable(F f) {
        return WrapCallableImpl(f, static_cast<Sig*>(nullptr));
    }
    template <class F, class R, class... A>
    static std::function<R(TPersistent&, A...)> WrapCallableImpl(F f, R (*)(A...)) {
        return [f](TPersistent& o, A... args) -> R {
            return f(static_cast<C&>(o), std::forward<A>(args)...);
        };
    }

    template <class V, class G, class S>
    TPropInfo& Ordinal(std::string name, TPropKind kind, G get, S set) {
        TPropInfo p;
        p.Name = std::move(name);
        p.Kind = kind;
        p.GetOrdinal = [get](TPersistent& o) {
            return static_cast<std::int64_t>(std::invoke(get, static_cast<C&>(o)));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.SetOrdinal = [set](TPersistent& o, std::int64_t v) {
                registry_detail::Assign(set, static_cast<C&>(o), static_cast<V>(v));
            };
        }
        return info_.AddProperty(std::move(p));
    }

    TClassInfo& info_;
};

// Registers C under `name` with Base (registered already) as its base class. The class
// gets a factory when it is a component constructible from its owner and `creatable`.
template <class C, class Base>
TClassBuilder<C> RegisterClass(TClassRegistry& registry, std::string name, bool creatable = true) {
    static_assert(std::is_base_of_v<Base, C> && std::is_base_of_v<TPersistent, Base>);
    const TClassInfo* base = registry.FindType(typeid(Base));
    if (base == nullptr) {
        throw std::logic_error("base class of " + name + " is not registered");
    }
    TClassInfo& info = registry.Add(std::move(name), typeid(C), base);
    if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*> &&
                  !std::is_abstract_v<C>) {
        if (creatable) {
            info.Factory = [](TComponent* owner) -> TComponent* {
                return TComponent::Create<C>(owner);
            };
        }
    }
    return TClassBuilder<C>(info);
}

template <class C, class Base>
TClassBuilder<C> RegisterClass(std::string name, bool creatable = true) {
    return RegisterClass<C, Base>(ClassRegistry(), std::move(name), creatable);
}

} // namespace qv
