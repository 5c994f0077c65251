// The standard controls on real widgets: fonts passed down, label sizing, buttons closing
// modal forms, keys, list box clicks, edits, panels, splitters and status bars.

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/Panel.h"
#include "platform/Splitter.h"
#include "platform/StatusBar.h"
#include "platform/TextMetrics.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Sends only a key press, with no release, straight to the control's widget. The call is
// synchronous, so any KeyDown and KeyPress handling has finished when it returns.
void SendKey(TControl* control, int qtKey, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control->Handle(), &press);
}

TEST(StandardControlsTest, FontsFollowTheParentUntilSetOwnOnes) {
    TForm form(nullptr);
    auto* panel = TComponent::Create<TPanel>(&form);
    panel->SetParent(&form);
    auto* label = TComponent::Create<TLabel>(&form);
    label->SetParent(panel);

    // The label has no font of its own, so it follows the form's font through the panel.
    form.Font()->SetName("Arial");
    form.Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->Font()->Height(), -20);
    EXPECT_TRUE(label->ParentFont());

    panel->Font()->SetHeight(-8); // panel now keeps its own font, and passes it down
    EXPECT_FALSE(panel->ParentFont());
    form.Font()->SetHeight(-30);
    // The form's new height of -30 stops at the panel, which keeps -8 and passes it to the label;
    // the Qt widgets agree.
    EXPECT_EQ(panel->Font()->Height(), -8);
    EXPECT_EQ(label->Font()->Height(), -8);
    EXPECT_EQ(label->Handle()->font().pixelSize(), panel->Handle()->font().pixelSize());

    // Giving the panel back its parent's font carries the form's -30 down to the label again.
    panel->SetParentFont(true);
    EXPECT_EQ(label->Font()->Height(), -30);
}

TEST(StandardControlsTest, AutoSizeLabelTakesTheSizeOfItsText) {
    // The fixed metrics make text widths independent of the fonts installed on the machine running
    // the test.
    TFixedTextMetrics fixed(0.5);
    TScopedTextMetrics scope(fixed);
    TForm form(nullptr);
    auto* label = TComponent::Create<TLabel>(&form);
    label->SetParent(&form);
    label->Font()->SetHeight(-20); // em 20: advance 10, line height 20
    label->SetBounds(100, 5, 10, 10);
    // A single & marks an accelerator and is dropped, while && shows as one &. That leaves nine
    // characters at 10 each.
    label->SetCaption("&Open && go");
    EXPECT_EQ(label->Width(), 90); // "Open & go": 9 characters
    EXPECT_EQ(label->Height(), 20);
    EXPECT_EQ(label->Left(), 100);

    // Right-aligned labels keep their right edge.
    label->SetAlignment(taRightJustify);
    // The right edge stays at 190 (100 + 90), and the two-character caption is 20 wide, so Left
    // becomes 170.
    label->SetCaption("ab");
    EXPECT_EQ(label->Left(), 170);
    EXPECT_EQ(label->Width(), 20);

    // With AutoSize off, the width from the last sizing stays whatever the caption is.
    label->SetAutoSize(false);
    label->SetCaption("a much longer caption");
    EXPECT_EQ(label->Width(), 20);
}

TEST(StandardControlsTest, ButtonWithModalResultEndsShowModal) {
    TForm form(nullptr);
    auto* ok = TComponent::Create<TButton>(&form);
    ok->SetParent(&form);
    ok->SetModalResult(mrOk);
    int clicks = 0;
    ok->OnClick = [&clicks](TComponent*) { ++clicks; };
    // ShowModal runs its own loop and does not return until something ends it, so the click is
    // queued on a zero timer that fires inside that loop.
    QTimer::singleShot(0, [ok]() { static_cast<QAbstractButton*>(ok->Handle())->click(); });
    // Clicking a button that has a modal result runs its OnClick, ends the modal loop with that
    // result and hides the form.
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(form.Visible());

    // Closing the window instead gives mrCancel.
    QTimer::singleShot(0, [&form]() { form.Close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST(StandardControlsTest, EnterAndEscapePressDefaultAndCancelButtons) {
    TForm form(nullptr);
    auto* edit = TComponent::Create<TEdit>(&form);
    edit->SetParent(&form);
    auto* yes = TComponent::Create<TButton>(&form);
    yes->SetParent(&form);
    yes->SetDefault(true);
    auto* no = TComponent::Create<TButton>(&form);
    no->SetParent(&form);
    no->SetCancel(true);
    std::string pressed;
    yes->OnClick = [&pressed](TComponent*) { pressed += "yes "; };
    no->OnClick = [&pressed](TComponent*) { pressed += "no "; };
    // Return and Escape go to the edit, not to the buttons, yet they still reach the default and
    // the cancel button, in that order.
    SendKey(edit, Qt::Key_Return);
    SendKey(edit, Qt::Key_Escape);
    EXPECT_EQ(pressed, "yes no ");

    // A handler that zeroes the key keeps it from the buttons.
    edit->OnKeyDown = [](TComponent*, std::uint16_t& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
        }
    };
    SendKey(edit, Qt::Key_Return);
    EXPECT_EQ(pressed, "yes no ");
}

TEST(StandardControlsTest, KeyEventsCarryVirtualKeysAndCharacters) {
    TForm form(nullptr);
    // KeyPreview gives the form each key before the focused control, which the order of the log
    // entries shows.
    form.SetKeyPreview(true);
    auto* edit = TComponent::Create<TEdit>(&form);
    edit->SetParent(&form);
    std::vector<std::string> log;
    form.OnKeyDown = [&log](TComponent*, std::uint16_t& key, TShiftState) {
        log.push_back("form " + std::to_string(key));
    };
    edit->OnKeyDown = [&log](TComponent*, std::uint16_t& key, TShiftState) {
        log.push_back("edit " + std::to_string(key));
    };
    edit->OnKeyPress = [&log](TComponent*, char16_t& ch) {
        log.push_back("press " + std::to_string(static_cast<int>(ch)));
        ch = u'Z'; // replacing the character is not supported; zero would swallow it
    };
    // Virtual keys follow the Windows numbering: the letter A gives 65 on form and edit, then its
    // character 97. PageDown gives 34 and no character, so it adds no press entry.
    SendKey(edit, Qt::Key_A, QStringLiteral("a"));
    SendKey(edit, Qt::Key_PageDown);
    EXPECT_EQ(log,
              (std::vector<std::string>{"form 65", "edit 65", "press 97", "form 34", "edit 34"}));
}

// A control that moves its own focus with Tab, as the HTML viewer does between links.
class TTabTaker : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Returning `Wants` lets the test switch, between presses, whether Tab reaches this control or
    // moves the focus on.
    bool WantsTabKey() const override { return Wants; }
    bool Wants = true;
};

TEST(StandardControlsTest, TabReachesControlsThatWantIt) {
    TForm form(nullptr);
    auto* taker = TComponent::Create<TTabTaker>(&form);
    taker->SetParent(&form);
    taker->SetTabStop(true);
    auto* other = TComponent::Create<TEdit>(&form);
    other->SetParent(&form);
    other->SetTop(40);
    // The form is shown so that the control can take the focus before Tab is sent.
    form.Show();
    taker->SetFocus();
    std::vector<int> keys;
    taker->OnKeyDown = [&keys](TComponent*, std::uint16_t& key, TShiftState) {
        keys.push_back(key);
    };
    SendKey(taker, Qt::Key_Tab);
    // While the control wants Tab, the key arrives as virtual key 9.
    EXPECT_EQ(keys, std::vector<int>{9});
    taker->Wants = false;
    SendKey(taker, Qt::Key_Tab);
    EXPECT_EQ(keys, std::vector<int>{9}) << "other controls pass the focus on";
}

TEST(StandardControlsTest, ListBoxClicksComeFromTheUserNotFromCode) {
    TForm form(nullptr);
    auto* list = TComponent::Create<TListBox>(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 100, 200);
    list->AddItem("alpha", 10);
    list->AddItem("beta", 20);
    list->AddItem("gamma", 30);
    int clicks = 0;
    list->OnClick = [&clicks](TComponent*) { ++clicks; };

    // Selecting an item from code does not raise OnClick.
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->ItemObject(list->ItemIndex()), 20);
    EXPECT_EQ(clicks, 0);

    auto* widget = static_cast<QListWidget*>(list->Handle());
    widget->setCurrentRow(2); // as the keyboard moves it
    // A change of the current row made in the widget counts as a user's click.
    EXPECT_EQ(clicks, 1);
    emit widget->itemClicked(widget->item(2)); // a mouse click on the same item
    // A mouse click on the row that is already current still raises OnClick, so the count reaches
    // 2.
    EXPECT_EQ(clicks, 2);

    // Deleting the first item moves the rest up together with their numbers: beta goes to 0 and
    // gamma, with 30, to 1.
    list->DeleteItem(0);
    EXPECT_EQ(list->Item(0), "beta");
    EXPECT_EQ(list->ItemObject(1), 30);
    list->Clear();
    // Clearing leaves no item selected, and since it is done by code it raises no click.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 2);
}

TEST(StandardControlsTest, EditReportsChangesAndHonoursMaxLength) {
    TForm form(nullptr);
    auto* edit = TComponent::Create<TEdit>(&form);
    edit->SetParent(&form);
    edit->SetMaxLength(5);
    std::vector<std::string> changes;
    edit->OnChange = [&](TComponent*) { changes.push_back(edit->Text()); };
    // Eight characters set from code are cut to the limit of 5, which gives one change report.
    edit->SetText("abcdefgh");
    // Inserting into a full edit changes nothing and reports nothing; the backspace then reports
    // "abcd".
    static_cast<QLineEdit*>(edit->Handle())->insert(QStringLiteral("x")); // typing, full
    static_cast<QLineEdit*>(edit->Handle())->backspace();
    EXPECT_EQ(changes, (std::vector<std::string>{"abcde", "abcd"}));
    edit->SetPasswordChar('*');
    EXPECT_EQ(static_cast<QLineEdit*>(edit->Handle())->echoMode(), QLineEdit::Password);
}

TEST(StandardControlsTest, PanelBevelsShrinkTheAreaOfAlignedChildren) {
    TForm form(nullptr);
    auto* panel = TComponent::Create<TPanel>(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 100, 80);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(3);
    auto* child = TComponent::Create<TPanel>(&form);
    child->SetParent(panel);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), (TRect{7, 7, 93, 73})); // 3 + 2 (outer) + 2 (inner)
    // Without the outer bevel only the border and the inner bevel remain: 3 + 2 = 5 on each side.
    panel->SetBevelOuter(bvNone);
    EXPECT_EQ(child->BoundsRect(), (TRect{5, 5, 95, 75}));
}

TEST(StandardControlsTest, SplitterResizesTheControlItTouches) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 400, 300);
    auto* tree = TComponent::Create<TPanel>(&form);
    tree->SetParent(&form);
    tree->SetWidth(150);
    tree->SetAlign(alLeft);
    auto* splitter = TComponent::Create<TSplitter>(&form);
    splitter->SetParent(&form);
    splitter->SetLeft(200); // right of the panel
    splitter->SetAlign(alLeft);
    auto* view = TComponent::Create<TPanel>(&form);
    view->SetParent(&form);
    view->SetAlign(alClient);
    // Aligned left after the panel, the splitter ends up at the panel's right edge, 150, and it
    // resizes the control it touches there.
    EXPECT_EQ(splitter->Left(), 150);
    EXPECT_EQ(splitter->FindResizedControl(), tree);

    // Sends a mouse event at x inside the splitter, with the left button held except on release.
    auto drag = [splitter](QEvent::Type type, int x) {
        const QPointF p(x, 10);
        QMouseEvent e(type, p, splitter->Handle()->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(splitter->Handle(), &e);
    };
    // Pressing at x 1 and moving to 41 drags the splitter 40 pixels right, so the panel grows from
    // 150 to 190. The view then starts after the 3-pixel splitter, at 193.
    drag(QEvent::MouseButtonPress, 1);
    drag(QEvent::MouseMove, 41);
    drag(QEvent::MouseButtonRelease, 1);
    EXPECT_EQ(tree->Width(), 190);
    EXPECT_EQ(view->Left(), 193);
    // A move far past the left edge stops the panel at the splitter's MinSize.
    splitter->MoveBy(-500);
    EXPECT_EQ(tree->Width(), splitter->MinSize());
}

TEST(StandardControlsTest, StatusBarPanelsTileTheBar) {
    TForm form(nullptr);
    auto* bar = TComponent::Create<TStatusBar>(&form);
    bar->SetParent(&form);
    // A status bar aligns itself to the bottom, so it ends at the form's client height.
    EXPECT_EQ(bar->Align(), alBottom);
    EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight());
    bar->AddPanel()->SetWidth(100);
    bar->AddPanel()->SetWidth(60);
    bar->AddPanel()->SetWidth(10);
    // Panels sit side by side from the left: the second starts at 100 and the third at 100 + 60 =
    // 160. The last one stretches past its set width of 10 to 2 pixels short of the client width.
    EXPECT_EQ(bar->PanelRect(1).Left, 100);
    EXPECT_EQ(bar->PanelRect(2).Left, 160);
    EXPECT_EQ(bar->PanelRect(2).Right, form.ClientWidth() - 2); // the last takes the rest
    bar->ClearPanels();
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Ready");
    EXPECT_EQ(bar->PanelCount(), 0);
    // SaveScreenshot returns false, rather than throwing, when the folder does not exist.
    EXPECT_FALSE(form.SaveScreenshot("/nonexistent-dir/shot.png"));
}

// A status line must be readable: dark text (not the edge's highlight pen), and never lower
// than a line of its font, whatever height a template gives it.
TEST(StandardControlsTest, StatusBarTextIsDarkAndWhole) {
    TForm form(nullptr);
    form.Font()->SetHeight(-16);
    auto* bar = TComponent::Create<TStatusBar>(&form);
    bar->SetParent(&form);
    // The 12 asked for is lower than one line of a 16-pixel font, so the bar grows to at least a
    // line plus 6.
    bar->SetHeight(12);
    EXPECT_GE(bar->Height(), QFontMetrics(bar->Handle()->font()).height() + 6);
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Wg Wg Wg");
    // The widget is painted into an image, and the darkest grey level of any pixel must be below
    // 64 for the text to count as dark.
    const QImage image = bar->Handle()->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    EXPECT_LT(darkest, 64);
}

TEST(StandardControlsTest, DisabledControlsKeepTheStylesGreyText) {
    TForm form(nullptr);
    auto* button = TComponent::Create<TButton>(&form);
    button->SetParent(&form);
    // Black text changes the button's active text colour but leaves the disabled colour as the
    // style gives it.
    button->Font()->SetColor(clBlack);
    const QPalette& palette = button->Handle()->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::black));
}

} // namespace
} // namespace qv
