/*
 * A family of test widget classes, together with a function that registers them in a
 * TClassRegistry, so that registry and template-reader tests have one of every kind of property to
 * read. RegisterTestClasses describes each published property by a getter and a setter, either as
 * member pointers or as accessor methods. Some properties also get an ident table, a value set, a
 * custom stored-value reader, or a hook for parent and child order. Font, strings, picture and
 * columns are fields owned by TTestControl. They are registered with a null setter and filled
 * where they sit. Loaded and ButtonClick append to the shared EventLog, and nothing here clears
 * it.
 */
#pragma once
// A small widget family for registry and template-reader tests: a root that publishes
// methods, controls with every kind of property, a font reached by dotted paths, a
// string list, a picture, a collection and a menu that takes children.

#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"
#include "platform/ValueReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::testing {

// The function-local static gives one log, built on first use. Because the function is inline,
// every file that includes this header shares the same vector.
inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

class TTestFont : public TPersistent {
public:
    std::string Name = "Default";
    std::int32_t Height = 0;
    std::int32_t Charset = 1;
    std::uint32_t Style = 0;
};

class TTestStrings : public TPersistent {
public:
    std::vector<std::string> Lines;
};

class TTestPicture : public TPersistent {
public:
    std::string GraphicClass;
    std::string Payload;
};

class TTestItem : public TPersistent {
public:
    std::string Text;
    std::int32_t Width = 0;
};

class TTestItems : public TPersistent {
public:
    std::vector<std::unique_ptr<TTestItem>> Items;
};

class TTestControl : public TComponent {
public:
    using TComponent::TComponent;
    // Runs the base Loaded first and then records "loaded " plus the component's name. A control
    // named Panel1, for example, logs "loaded Panel1".
    void Loaded() override {
        TComponent::Loaded();
        EventLog().push_back("loaded " + Name());
    }
    std::int32_t Width() const { return width_; }
    void SetWidth(std::int32_t w) { width_ = w; }

    std::int32_t Color = 0;
    std::int32_t Cursor = 0;
    bool Visible = true;
    int Align = 0;
    std::uint32_t Anchors = 0;
    char Accel = 0;
    double Ratio = 0;
    std::int64_t Big = 0;
    std::string Caption;
    // IsControl has no property of its own. Only the "IsControl" stored-value reader sets it.
    bool IsControl = false;
    TTestFont Font;
    TTestStrings Items;
    TTestPicture Picture;
    TTestItems Columns;
    // Buddy is a pointer to another component, not an owned sub-object, so unlike Font and the
    // others it is registered with a setter.
    TComponent* Buddy = nullptr;
    // ParentControl and Children are filled only by the parent hook, and only when the parent is
    // itself a TTestControl.
    TTestControl* ParentControl = nullptr;
    std::vector<TTestControl*> Children;
    // Stays -1 until the child-order hook passes an order.
    int ChildOrder = -1;
    std::function<void(TComponent*)> OnClick;
    std::function<int(TComponent*, int)> OnMeasure;
    // ReadOnlyValue always returns 7 and is registered with a null setter.
    std::int32_t ReadOnlyValue() const { return 7; }

private:
    std::int32_t width_ = 0;
};

class TTestPanel : public TTestControl {
public:
    using TTestControl::TTestControl;
};

class TTestRoot : public TTestControl {
public:
    using TTestControl::TTestControl;
    int Clicks = 0;
    std::int32_t TextHeight = 0;
    // A null sender is logged as "click ?".
    void ButtonClick(TComponent* sender) {
        ++Clicks;
        EventLog().push_back("click " + (sender ? sender->Name() : std::string("?")));
    }
    // Returns twice its argument, so a value of 21 comes back as 42.
    int Measure(TComponent*, int v) { return v * 2; }
};

// Each builder b lives in its own block. Every class is registered after the base it names:
// TTestControl comes before TTestPanel and TTestRoot.
inline void RegisterTestClasses(TClassRegistry& reg) {
    {
        auto b = RegisterClass<TTestFont, TPersistent>(reg, "TTestFont");
        b.String("Name", &TTestFont::Name, &TTestFont::Name);
        b.Integer("Height", &TTestFont::Height, &TTestFont::Height);
        b.Integer("Charset", &TTestFont::Charset, &TTestFont::Charset, &CharsetIdents());
        b.Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, &TTestFont::Style,
              &TTestFont::Style);
    }
    {
        auto b = RegisterClass<TTestStrings, TPersistent>(reg, "TTestStrings");
        // Strings is not a plain property. The callback replaces Lines wholesale with whatever
        // ReadStrings returns.
        b.StoredValue("Strings",
                      [](TTestStrings& s, TValueReader& r) { s.Lines = r.ReadStrings(); });
    }
    {
        auto b = RegisterClass<TTestPicture, TPersistent>(reg, "TTestPicture");
        b.StoredValue("Data", [](TTestPicture& p, TValueReader& r) {
            const std::string data = r.ReadBinary();
            std::string_view cls, payload;
            // On bad data it throws EReadError before either field is assigned. GraphicClass and
            // Payload keep their earlier values.
            if (!SplitGraphicData(data, cls, payload)) {
                throw EReadError("Invalid picture data");
            }
            // cls and payload view into data, which dies when the lambda returns. Assigning them
            // to the std::string fields copies the text out first.
            p.GraphicClass = cls;
            p.Payload = payload;
        });
    }
    {
        auto b = RegisterClass<TTestItem, TPersistent>(reg, "TTestItem");
        b.String("Text", &TTestItem::Text, &TTestItem::Text);
        b.Integer("Width", &TTestItem::Width, &TTestItem::Width);
    }
    {
        auto b = RegisterClass<TTestItems, TPersistent>(reg, "TTestItems");
        // The first callback empties the collection. The second appends a new item and returns a
        // raw pointer to it. That pointer stays valid as more items are pushed, because each item
        // is held by its own unique_ptr.
        b.Collection([](TTestItems& c) { c.Items.clear(); },
                     [](TTestItems& c) -> TPersistent* {
                         c.Items.push_back(std::make_unique<TTestItem>());
                         return c.Items.back().get();
                     });
    }
    {
        auto b = RegisterClass<TTestControl, TComponent>(reg, "TTestControl");
        b.Integer("Width", &TTestControl::Width, &TTestControl::SetWidth);
        b.Integer("Color", &TTestControl::Color, &TTestControl::Color, &ColorIdents());
        b.Integer("Cursor", &TTestControl::Cursor, &TTestControl::Cursor, &CursorIdents());
        b.Boolean("Visible", &TTestControl::Visible, &TTestControl::Visible);
        b.Enumeration("Align", {"alNone", "alTop", "alBottom", "alClient"}, &TTestControl::Align,
                      &TTestControl::Align);
        b.Set("Anchors", {"akLeft", "akTop", "akRight", "akBottom"}, &TTestControl::Anchors,
              &TTestControl::Anchors);
        b.Char("Accel", &TTestControl::Accel, &TTestControl::Accel);
        b.Float("Ratio", &TTestControl::Ratio, &TTestControl::Ratio);
        b.Int64("Big", &TTestControl::Big, &TTestControl::Big);
        b.String("Caption", &TTestControl::Caption, &TTestControl::Caption);
        // These four are owned by value, so the null setter means they are filled in place and
        // never replaced.
        b.Object<TTestFont>("Font", &TTestControl::Font, nullptr);
        b.Object<TTestStrings>("Items", &TTestControl::Items, nullptr);
        b.Object<TTestPicture>("Picture", &TTestControl::Picture, nullptr);
        b.Object<TTestItems>("Columns", &TTestControl::Columns, nullptr);
        b.Object<TComponent>("Buddy", &TTestControl::Buddy, &TTestControl::Buddy);
        b.Event<void(TComponent*)>("OnClick", &TTestControl::OnClick);
        b.Event<int(TComponent*, int)>("OnMeasure", &TTestControl::OnMeasure);
        b.Integer("ReadOnlyValue", &TTestControl::ReadOnlyValue, nullptr);
        // SkipValue reads past the stored value and discards it, so the reader stays in step for
        // the next property.
        b.StoredValue("Skipped", [](TTestControl&, TValueReader& r) { r.SkipValue(); });
        b.StoredValue("IsControl",
                      [](TTestControl& c, TValueReader& r) { c.IsControl = r.ReadBoolean(); });
        // If the parent is not a TTestControl, the cast yields null, and the control is left with
        // no ParentControl and is not added to any Children list.
        b.ParentHook([](TTestControl& c, TComponent& parent) {
            if (auto* p = dynamic_cast<TTestControl*>(&parent)) {
                c.ParentControl = p;
                p->Children.push_back(&c);
            }
        });
        b.ChildOrderHook([](TTestControl& c, int order) { c.ChildOrder = order; });
    }
    RegisterClass<TTestPanel, TTestControl>(reg, "TTestPanel");
    {
        auto b = RegisterClass<TTestRoot, TTestControl>(reg, "TTestRoot", false);
        b.StoredValue("TextHeight",
                      [](TTestRoot& f, TValueReader& r) { f.TextHeight = r.ReadInteger(); });
        // The published method signatures match the OnClick and OnMeasure event types declared on
        // TTestControl.
        b.Method("ButtonClick", &TTestRoot::ButtonClick);
        b.Method("Measure", &TTestRoot::Measure);
    }
}

} // namespace qv::testing
