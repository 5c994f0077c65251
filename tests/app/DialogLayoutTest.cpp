/*
 * Checks the layout arithmetic of message and input dialogs with fixed dialog units of 6 × 13
 * pixels, so every expected box can be worked out by hand. It covers MulDiv's rounding, the icon,
 * text and button boxes, the default and cancel marks, and the input dialog's edit and buttons.
 */
#include "app/DialogLayout.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr TDialogUnits kUnits{6, 13}; // a typical 8-point dialog font

// Gives each button the placeholder caption "x", so the widths passed in act as the measured
// caption widths.
TMessageDialogInput Input(TMsgDlgType type, TMsgDlgButtons buttons, std::vector<int> captionWidths,
                          int textWidth, int textHeight) {
    TMessageDialogInput in;
    in.Units = kUnits;
    in.Type = type;
    in.Buttons = buttons;
    in.CaptionWidths = std::move(captionWidths);
    in.Captions.assign(in.CaptionWidths.size(), "x");
    in.TextWidth = textWidth;
    in.TextHeight = textHeight;
    return in;
}

TEST(DialogLayout, ConvertsDialogUnitsWithWindowsRounding) {
    // MulDiv(a, b, c) gives a·b/c rounded to the nearest integer, and -1 for a zero divisor. For
    // example, 10·13/8 = 16.25 rounds to 16.
    EXPECT_EQ(MulDiv(8, 6, 4), 12);
    EXPECT_EQ(MulDiv(10, 13, 8), 16);  // 16.25
    EXPECT_EQ(MulDiv(14, 13, 8), 23);  // 22.75
    EXPECT_EQ(MulDiv(1, 1, 2), 1);     // halves round away from zero
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(DialogLayout, ErrorMessageWithOneOkButton) {
    const auto l = LayoutMessageDialog(
        Input(TMsgDlgType::mtError, ButtonBit(TMsgDlgBtn::mbOK), {12}, 200, 13));
    // Margins 12 × 13, spacing 15 × 16, button 75 × 23.
    EXPECT_TRUE(l.HasIcon);
    // The width is text 200 + spacing 15 + icon 32 + two margins of 12 = 271. The height is icon
    // 32 (taller than the 13-pixel text) + button 23 + spacing 16 + two margins of 13 = 110.
    EXPECT_EQ(l.ClientWidth, 200 + 15 + 32 + 2 * 12);
    EXPECT_EQ(l.ClientHeight, 32 + 23 + 16 + 2 * 13);
    EXPECT_EQ(l.Icon, (TBox{12, 13, 32, 32}));
    EXPECT_EQ(l.Message, (TBox{15 + 32 + 12, 13, 200, 13}));
    ASSERT_EQ(l.Buttons.size(), 1u);
    // The button is centred at (271 − 75) / 2 = 98. Its top is 32 + 13 + 16 = 61: the icon's
    // bottom edge plus the spacing.
    EXPECT_EQ(l.Buttons[0].Bounds, (TBox{(271 - 75) / 2, 32 + 13 + 16, 75, 23}));
    EXPECT_TRUE(l.Buttons[0].IsDefault);
    EXPECT_TRUE(l.Buttons[0].IsCancel);
    EXPECT_EQ(l.Buttons[0].ModalResult, mrOk);
}

TEST(DialogLayout, LongCaptionWidensTheButtonAndTheDialog) {
    const auto l = LayoutMessageDialog(
        Input(TMsgDlgType::mtCustom, ButtonBit(TMsgDlgBtn::mbOK), {180}, 40, 13));
    EXPECT_FALSE(l.HasIcon);
    EXPECT_EQ(l.Message.Left, 12); // at the margin without an icon
    // The 180-pixel caption plus 4 × 6 of padding makes 204, wider than the standard 75. The
    // dialog therefore grows to 204 + 2 × 12 = 228, more than the 40-pixel text alone would need.
    EXPECT_EQ(l.Buttons[0].Bounds.Width, 180 + 4 * 6);
    EXPECT_EQ(l.ClientWidth, 204 + 2 * 12);
}

TEST(DialogLayout, DefaultAndCancelMarks) {
    using B = TMsgDlgBtn;
    const auto yesNo = LayoutMessageDialog(Input(TMsgDlgType::mtConfirmation,
                                                 ButtonBit(B::mbYes) | ButtonBit(B::mbNo), {20, 20},
                                                 100, 13));
    ASSERT_EQ(yesNo.Buttons.size(), 2u);
    EXPECT_TRUE(yesNo.Buttons[0].IsDefault);
    EXPECT_TRUE(yesNo.Buttons[1].IsCancel);
    // Buttons are 75 pixels wide, with 6 pixels between neighbours.
    EXPECT_EQ(yesNo.Buttons[1].Bounds.Left, yesNo.Buttons[0].Bounds.Left + 75 + 6);
    EXPECT_EQ(yesNo.Buttons[1].ModalResult, mrNo);

    const auto ari = LayoutMessageDialog(
        Input(TMsgDlgType::mtWarning, ButtonBit(B::mbAbort) | ButtonBit(B::mbRetry) | ButtonBit(B::mbIgnore),
              {20, 20, 20}, 100, 13));
    ASSERT_EQ(ari.Buttons.size(), 3u);
    // With Abort, Retry and Ignore, the default mark goes to the second button.
    EXPECT_TRUE(ari.Buttons[1].IsDefault); // Retry
    for (const auto& b : ari.Buttons) {
        EXPECT_FALSE(b.IsCancel); // the cancel mark falls on the absent OK
    }
}

TEST(DialogLayout, InputDialogGeometry) {
    const auto l = LayoutInputDialog(kUnits, 21);
    EXPECT_EQ(l.ClientWidth, 270);
    // Vertical dialog units convert by 13/8: 63 → 102.375 → 102, 19 → 30.875 → 31, and 41 → 66.625
    // → 67.
    EXPECT_EQ(l.ClientHeight, MulDiv(63, 13, 8));
    EXPECT_EQ(l.Edit, (TBox{12, MulDiv(19, 13, 8), 246, 21}));
    // The edit spans 12 + 246 + 12 = 270, and the 21 passed in is its height. Cancel starts at 57
    // + 75 + 6 = 138, one button width and gap after OK.
    EXPECT_EQ(l.Accept, (TBox{57, MulDiv(41, 13, 8), 75, 23}));
    EXPECT_EQ(l.Cancel.Left, 138);
}

} // namespace
} // namespace qv
