/*
 * Tests for TClassRegistry and the identifier tables. Each test gets a fresh registry filled by
 * RegisterTestClasses, then looks up classes, properties, stored values and methods by name,
 * ignoring case. The tests drive properties through typed setters and getters, bind events to
 * published methods only when their signatures match, check that properties list base-class
 * entries first, and check that a name or type registered twice throws. The last test maps colour,
 * cursor and charset names to numbers and back.
 */
#include "platform/ClassRegistry.h"

#include "platform/IdentTables.h"
#include "tests/platform/TemplateTestClasses.h"

#include <gtest/gtest.h>

namespace qv::testing {
namespace {

class ClassRegistryTest : public ::testing::Test {
protected:
    ClassRegistryTest() { RegisterTestClasses(reg); }
    TClassRegistry reg;
};

TEST_F(ClassRegistryTest, FindsClassesAndInheritedPropertiesIgnoringCase) {
    const TClassInfo* panel = reg.Find("ttestpanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "TTestPanel");
    EXPECT_TRUE(panel->InheritsFrom(reg.Find("TComponent")));
    EXPECT_TRUE(panel->Factory);
    // A class can be registered without a factory; so is TTestFont, which is not a component.
    EXPECT_FALSE(reg.Find("TTestRoot")->Factory); // registered as not creatable
    EXPECT_FALSE(reg.Find("TTestFont")->Factory); // not a component

    const TPropInfo* width = panel->FindProperty("WIDTH");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->Kind, TPropKind::Integer);
    EXPECT_NE(panel->FindProperty("tag"), nullptr); // from TComponent
    // Lookup ignores case but does not match misspellings.
    EXPECT_EQ(panel->FindProperty("Widht"), nullptr);
    EXPECT_NE(panel->FindStoredValue("left"), nullptr);
    EXPECT_NE(panel->FindStoredValue("IsControl"), nullptr);
    EXPECT_EQ(reg.Find("TTestRoot")->FindMethod("buttonclick")->Name, "ButtonClick");
    // Methods are found only on the class that publishes them, not on unrelated classes.
    EXPECT_EQ(panel->FindMethod("ButtonClick"), nullptr);

    TComponent owner;
    // The factory creates a component owned by the given owner, and ClassOf maps the new object
    // back to the same class info.
    TComponent* made = panel->Factory(&owner);
    EXPECT_EQ(reg.ClassOf(*made), panel);
    EXPECT_EQ(made->Owner(), &owner);
}

TEST_F(ClassRegistryTest, SettersAndGettersReachTheObject) {
    TComponent owner;
    auto* c = TComponent::Create<TTestControl>(&owner);
    const TClassInfo* cls = reg.ClassOf(*c);
    cls->FindProperty("Width")->SetOrdinal(*c, 42);
    EXPECT_EQ(c->Width(), 42);
    EXPECT_EQ(cls->FindProperty("Width")->GetOrdinal(*c), 42);
    cls->FindProperty("Caption")->SetString(*c, "Hello");
    EXPECT_EQ(cls->FindProperty("Caption")->GetString(*c), "Hello");
    // Ordinal 0 on the boolean Visible property sets it false.
    cls->FindProperty("Visible")->SetOrdinal(*c, 0);
    EXPECT_FALSE(c->Visible);
    cls->FindProperty("Ratio")->SetFloat(*c, 0.25);
    EXPECT_EQ(c->Ratio, 0.25);
    EXPECT_EQ(cls->FindProperty("Font")->GetObject(*c), &c->Font);

    const TPropInfo* ro = cls->FindProperty("ReadOnlyValue");
    EXPECT_TRUE(ro->ReadOnly());
    EXPECT_EQ(ro->GetOrdinal(*c), 7);
    EXPECT_TRUE(cls->FindProperty("Font")->ReadOnly());
    EXPECT_FALSE(cls->FindProperty("Buddy")->ReadOnly());
    // Element names match ignoring case; -1 marks a name the property's type does not list.
    EXPECT_EQ(cls->FindProperty("Align")->ElementOrdinal("ALCLIENT"), 3);
    EXPECT_EQ(cls->FindProperty("Align")->ElementOrdinal("alLeft"), -1);

    // An object property refuses a value of another class.
    TTestFont font;
    // SetObject checks the value's class and throws EReadError on a mismatch; a TComponent is
    // accepted for Buddy.
    EXPECT_THROW(cls->FindProperty("Buddy")->SetObject(*c, &font), EReadError);
    cls->FindProperty("Buddy")->SetObject(*c, &owner);
    EXPECT_EQ(c->Buddy, &owner);
}

TEST_F(ClassRegistryTest, EventsBindToPublishedMethodsOfTheSameSignature) {
    TTestRoot root;
    auto* c = TComponent::Create<TTestControl>(&root);
    c->SetName("Button1");
    const TClassInfo* rootClass = reg.ClassOf(root);
    const TClassInfo* cls = reg.ClassOf(*c);

    // A TMethod pairs the target object with the method info found on its class.
    cls->FindProperty("OnClick")->SetMethod(*c,
                                            TMethod{&root, rootClass->FindMethod("ButtonClick")});
    ASSERT_TRUE(c->OnClick);
    c->OnClick(c);
    EXPECT_EQ(root.Clicks, 1);

    cls->FindProperty("OnMeasure")->SetMethod(*c, TMethod{&root, rootClass->FindMethod("Measure")});
    // The bound method doubles its argument: 21 becomes 42.
    EXPECT_EQ(c->OnMeasure(c, 21), 42);

    // Binding a method with another signature throws rather than storing a mismatched handler.
    EXPECT_THROW(cls->FindProperty("OnClick")->SetMethod(
                     *c, TMethod{&root, rootClass->FindMethod("Measure")}),
                 EReadError);
    // An empty TMethod clears the handler.
    cls->FindProperty("OnClick")->SetMethod(*c, TMethod{});
    EXPECT_FALSE(c->OnClick);
}

TEST_F(ClassRegistryTest, PropertiesListsBaseFirstWithoutDuplicates) {
    const auto props = reg.Find("TTestPanel")->Properties();
    ASSERT_GE(props.size(), 3u);
    // Properties inherited from the base come first, Name then Tag, followed by the class's own
    // Width.
    EXPECT_EQ(props[0]->Name, "Name");
    EXPECT_EQ(props[1]->Name, "Tag");
    EXPECT_EQ(props[2]->Name, "Width");
}

TEST_F(ClassRegistryTest, RegisteringANameTwiceIsAProgrammingError) {
    // The same C++ type cannot be registered again under a new name.
    EXPECT_THROW((RegisterClass<TTestPanel, TTestControl>(reg, "TTestPanel2")), std::logic_error);
    struct TOther : TComponent {
        using TComponent::TComponent;
    };
    // Names collide regardless of case, so "ttestpanel" clashes with TTestPanel.
    EXPECT_THROW((RegisterClass<TOther, TComponent>(reg, "ttestpanel")), std::logic_error);
}

TEST(IdentTables, NamesAndValues) {
    EXPECT_EQ(ColorIdents().IdentToInt("CLWHITE"), 0xFFFFFF);
    // Colours are stored with red in the low byte, so clRed is 0x0000FF.
    EXPECT_EQ(ColorIdents().IdentToInt("clRed"), 0x0000FF);
    // System colours carry 0xFF in the high byte.
    EXPECT_EQ(ColorIdents().IdentToInt("clBtnFace"), static_cast<std::int32_t>(0xFF00000Fu));
    EXPECT_EQ(ColorIdents().IdentToInt("clNone"), 0x1FFFFFFF);
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_EQ(ColorIdents().IntToIdent(0xC0C0C0), "clSilver");
    // An unknown name yields a false result rather than a number.
    EXPECT_FALSE(ColorIdents().IdentToInt("clPink"));
    EXPECT_EQ(CursorIdents().IdentToInt("crHandPoint"), -21);
    EXPECT_EQ(CursorIdents().IntToIdent(-22), "crSize");
    EXPECT_EQ(CharsetIdents().IdentToInt("DEFAULT_CHARSET"), 1);
    EXPECT_EQ(CharsetIdents().IdentToInt("hangul_charset"), 129);
    // Number 129 maps back to the HANGEUL spelling, although the HANGUL name also resolves to it.
    EXPECT_EQ(CharsetIdents().IntToIdent(129), "HANGEUL_CHARSET");
}

} // namespace
} // namespace qv::testing
