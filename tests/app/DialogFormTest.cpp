/*
 * Builds real dialog forms through the message-dialog and input-dialog factories and checks what
 * they contain: the icon, message label, edit and buttons, with their captions, default and cancel
 * marks, modal results and positions. Named parts are looked up as "Image", "Message" and "Edit".
 * Buttons are gathered by type through ChildrenOf.
 */
#include "app/CustomDialogs.h"
#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Collects every component of the form that is a T, in the form's component order. The tests index
// into that order, so buttons[0] is the first button the factory created.
template <class T> std::vector<T*> ChildrenOf(TForm& form) {
    std::vector<T*> found;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        if (auto* c = dynamic_cast<T*>(form.Components(i))) {
            found.push_back(c);
        }
    }
    return found;
}

TEST(DialogForm, MessageDialogPlacesIconTextAndButtons) {
    auto form = CreateMessageDialog("Error", "No form template defined", TMsgDlgType::mtError,
                                    ButtonBit(TMsgDlgBtn::mbOK), {"OK"});
    EXPECT_EQ(form->Caption(), "Error");
    auto* icon = dynamic_cast<TImage*>(form->FindComponent("Image"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_FALSE(icon->Picture()->Empty());
    auto* message = dynamic_cast<TLabel*>(form->FindComponent("Message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Caption(), "No form template defined");
    // The text starts to the right of the icon's right edge, so the two never overlap.
    EXPECT_GT(message->Left(), icon->Left() + icon->Width());
    const auto buttons = ChildrenOf<TButton>(*form);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(buttons[0]->Default());
    EXPECT_TRUE(buttons[0]->Cancel());
    EXPECT_EQ(buttons[0]->ModalResult(), mrOk);
    // Centred under the text, inside the client area.
    EXPECT_EQ(buttons[0]->Left(), (form->ClientWidth() - buttons[0]->Width()) / 2);
    // The button's bottom edge may touch the bottom of the client area but not pass it.
    EXPECT_LE(buttons[0]->Top() + buttons[0]->Height(), form->ClientHeight());
}

TEST(DialogForm, InputDialogMasksAndLimitsItsEdit) {
    auto form = CreateInputDialog("Enter the password", "Password:", {"OK", "Cancel"}, true, "x");
    auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit"));
    ASSERT_NE(edit, nullptr);
    // The edit shows '*' for each character typed, takes at most 255 characters and starts with
    // the given default text "x".
    EXPECT_EQ(edit->PasswordChar(), '*');
    EXPECT_EQ(edit->MaxLength(), 255);
    EXPECT_EQ(edit->Caption(), "x");
    const auto buttons = ChildrenOf<TButton>(*form);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Caption(), "OK");
    EXPECT_TRUE(buttons[0]->Default());
    EXPECT_EQ(buttons[1]->ModalResult(), mrCancel);
    EXPECT_TRUE(buttons[1]->Cancel());
}

} // namespace
} // namespace qv
