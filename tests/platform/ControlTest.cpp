// Controls on real widgets: ownership with widgets, align layout, events reaching slots.

#include "platform/Control.h"
#include "platform/Application.h"
#include "platform/Form.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Records the order of destruction of the controls it tags.
std::vector<std::string>* gDestroyed = nullptr;

// A control that appends its tag to gDestroyed when destroyed, so a test can see the order of
// destruction; when gDestroyed is null it records nothing, so probes in other tests need no log.
class TProbe : public TCustomControl {
public:
    TProbe(TComponent* owner, std::string tag) : TCustomControl(owner), tag_(std::move(tag)) {}
    ~TProbe() override {
        if (gDestroyed != nullptr) {
            gDestroyed->push_back(tag_);
        }
    }

private:
    std::string tag_;
};

// Both probes are owned by the form, and panel is created first; destroying the form must still
// free inner before panel, the child before the control whose widget holds its widget.
TEST(ControlTest, OwnerFreesChildrenBeforeTheirParentWidget) {
    std::vector<std::string> destroyed;
    gDestroyed = &destroyed;
    {
        TForm form(nullptr);
        auto* panel = TComponent::Create<TProbe>(&form, "panel");
        panel->SetParent(&form);
        auto* inner = TComponent::Create<TProbe>(&form, "inner");
        inner->SetParent(panel);
        // SetParent also reparents the Qt widget.
        EXPECT_EQ(inner->Handle()->parentWidget(), panel->Handle());
        EXPECT_EQ(panel->ControlCount(), 1);
    }
    // Reset before destroyed goes out of scope, so no later probe writes into it.
    gDestroyed = nullptr;
    EXPECT_EQ(destroyed, (std::vector<std::string>{"inner", "panel"}));
}

// child is owned by the form but parented to panel; freeing panel must detach it instead of
// letting Qt delete its widget along with panel's widget.
TEST(ControlTest, FreeingAParentDetachesChildrenOwnedElsewhere) {
    TForm form(nullptr);
    auto* panel = TComponent::Create<TProbe>(&form, "panel");
    panel->SetParent(&form);
    auto* child = TComponent::Create<TProbe>(&form, "child"); // owned by the form
    child->SetParent(panel);
    QWidget* childWidget = child->Handle();
    panel->Free();
    // The child survives its parent with its own widget, which Qt did not delete.
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(child->Handle(), childWidget);
    EXPECT_EQ(childWidget->parentWidget(), nullptr);
    // The detached child can be parented again and becomes the form's only control.
    child->SetParent(&form);
    EXPECT_EQ(form.ControlCount(), 1);
}

// bsNone keeps the client rect equal to the 300 by 200 bounds. Top strips are placed first, then
// the bottom strip, then left and right in the remaining height, and alClient gets what is left:
// top 0..20, top2 20..25, bottom 170..200, left 40 wide and right 50 wide over 25..170, client
// 40..250.
TEST(ControlTest, AlignLayoutSharesTheClientRect) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 200);
    auto make = [&form](TAlign align, int l, int t, int w, int h) {
        auto* c = TComponent::Create<TProbe>(&form, "");
        c->SetBounds(l, t, w, h);
        c->SetParent(&form);
        c->SetAlign(align);
        return c;
    };
    TControl* client = make(alClient, 0, 0, 10, 10);
    TControl* top = make(alTop, 0, 0, 10, 20);
    TControl* bottom = make(alBottom, 0, 0, 10, 30);
    TControl* left = make(alLeft, 0, 0, 40, 10);
    TControl* right = make(alRight, 0, 0, 50, 10);
    TControl* top2 = make(alTop, 0, 100, 10, 5); // lower than `top`, so it comes after it

    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 20}));
    EXPECT_EQ(top2->BoundsRect(), (TRect{0, 20, 300, 25}));
    EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 170, 300, 200}));
    EXPECT_EQ(left->BoundsRect(), (TRect{0, 25, 40, 170}));
    EXPECT_EQ(right->BoundsRect(), (TRect{250, 25, 300, 170}));
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 25, 250, 170}));

    // Resizing the window lays everything out again; hidden controls give up their room.
    form.SetBounds(0, 0, 400, 300);
    // At 400 by 300 the bottom strip moves to 270..300, so the client spans 40..350 by 25..270.
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 25, 350, 270}));
    // Hiding top2 frees its 5 pixels, so the side columns start at 20. QRect in the widget check
    // takes a width and height: 350 - 40 = 310 and 270 - 20 = 250.
    top2->SetVisible(false);
    EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 40, 270}));
    // The widget follows the stored bounds.
    EXPECT_EQ(client->Handle()->geometry(), QRect(40, 20, 310, 250));
}

// The form grows by 60 in width and 30 in height. stretch is held at left and right, so its width
// grows from 100 to 160; corner is held at right and bottom, so it moves by 60 and 30 and keeps
// its 40 by 20 size.
TEST(ControlTest, AnchorsFollowTheParentsSize) {
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 100);
    auto* stretch = TComponent::Create<TProbe>(&form, "");
    stretch->SetBounds(10, 10, 100, 20);
    stretch->SetAnchors(SetOf(akLeft, akTop, akRight));
    stretch->SetParent(&form);
    auto* corner = TComponent::Create<TProbe>(&form, "");
    corner->SetBounds(150, 70, 40, 20);
    corner->SetAnchors(SetOf(akRight, akBottom));
    corner->SetParent(&form);
    form.SetBounds(0, 0, 260, 130);
    EXPECT_EQ(stretch->BoundsRect(), (TRect{10, 10, 170, 30}));
    EXPECT_EQ(corner->BoundsRect(), (TRect{210, 100, 250, 120}));
}

// With the default border the frame takes 8 pixels of width and 27 of height: 698 by 367 outside
// is 690 by 340 inside, and a 500 by 300 client needs 508 by 327. bsNone removes the frame, so the
// client width equals the outer 508.
TEST(ControlTest, FormFrameSeparatesOuterAndClientSize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 698, 367);
    EXPECT_EQ(form.ClientWidth(), 690);
    EXPECT_EQ(form.ClientHeight(), 340);
    form.SetClientWidth(500);
    form.SetClientHeight(300);
    EXPECT_EQ(form.Width(), 508);
    EXPECT_EQ(form.Height(), 327);
    form.SetBorderStyle(bsNone);
    EXPECT_EQ(form.ClientWidth(), 508);
}

// Sends a mouse event of the given type to a control's widget.
void SendMouse(TControl* control, QEvent::Type type, int x, int y,
               Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* w = control->Handle();
    const QPointF local(x, y);
    // A release reports no buttons held; every other event reports the given button as held.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, modifiers);
    // sendEvent delivers the event at once, so the handlers have run when this returns.
    QCoreApplication::sendEvent(w, &event);
}

// The left press with Shift reports button 0 with ssShift and ssLeft, and the click is reported
// before OnMouseUp.
TEST(ControlTest, MouseEventsReachTheSlotsInOrder) {
    TForm form(nullptr);
    auto* probe = TComponent::Create<TProbe>(&form, "");
    probe->SetBounds(0, 0, 50, 40);
    probe->SetParent(&form);
    std::vector<std::string> log;
    probe->OnMouseDown = [&](TComponent* sender, TMouseButton b, TShiftState s, int x, int y) {
        EXPECT_EQ(sender, probe);
        log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " +
                      std::to_string(x) + "," + std::to_string(y));
    };
    probe->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    probe->OnMouseMove = [&](TComponent*, TShiftState, int x, int y) {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    probe->OnClick = [&](TComponent*) { log.push_back("click"); };
    probe->OnDblClick = [&](TComponent*) { log.push_back("dblclick"); };

    SendMouse(probe, QEvent::MouseButtonPress, 5, 6, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(probe, QEvent::MouseMove, 7, 8);
    SendMouse(probe, QEvent::MouseButtonRelease, 9, 10);
    const std::string shiftLeft = std::to_string(SetOf(ssShift, ssLeft));
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 " + shiftLeft + " 5,6", "move 7,8", "click",
                                             "up 9,10"}));

    // Released outside: no click. Right button: no click.
    log.clear();
    // x = 50 lies outside the control, which covers 0..49, so that release gives no click; the
    // right button reports 1 and gives no click either.
    SendMouse(probe, QEvent::MouseButtonPress, 5, 5);
    SendMouse(probe, QEvent::MouseButtonRelease, 50, 5);
    SendMouse(probe, QEvent::MouseButtonPress, 5, 5, Qt::RightButton);
    SendMouse(probe, QEvent::MouseButtonRelease, 5, 5, Qt::RightButton);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "down 0 " + std::to_string(SetOf(ssLeft)) + " 5,5", "up 50,5",
                       "down 1 " + std::to_string(SetOf(ssRight)) + " 5,5", "up 5,5"}));

    log.clear();
    // The double-click event fires OnDblClick and then OnMouseDown with ssDouble; the release adds
    // a third entry, which is not checked.
    SendMouse(probe, QEvent::MouseButtonDblClick, 3, 3);
    SendMouse(probe, QEvent::MouseButtonRelease, 3, 3);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "dblclick");
    EXPECT_EQ(log[1], "down 0 " + std::to_string(SetOf(ssLeft, ssDouble)) + " 3,3");
}

TEST(ControlTest, HandlerMayFreeItsControlAndExceptionsStayInside) {
    TForm form(nullptr);
    auto* probe = TComponent::Create<TProbe>(&form, "");
    probe->SetBounds(0, 0, 50, 40);
    probe->SetParent(&form);
    // The handler frees its own control during dispatch; the rest of the release must not touch
    // it, and the form is left with no controls.
    probe->OnClick = [](TComponent* sender) { sender->Free(); };
    SendMouse(probe, QEvent::MouseButtonPress, 1, 1);
    SendMouse(probe, QEvent::MouseButtonRelease, 1, 1); // frees the probe, then stops
    EXPECT_EQ(form.ControlCount(), 0);

    auto* thrower = TComponent::Create<TProbe>(&form, "");
    thrower->SetBounds(0, 0, 50, 40);
    thrower->SetParent(&form);
    // The exception must not leave sendEvent; it reaches Application().OnException instead.
    thrower->OnMouseDown = [](TComponent*, TMouseButton, TShiftState, int, int) {
        throw std::runtime_error("boom");
    };
    std::string reported;
    Application().OnException = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported = ex.what();
        }
    };
    SendMouse(thrower, QEvent::MouseButtonPress, 1, 1);
    // Cleared while `reported` still exists, so later errors are not written to it.
    Application().OnException = nullptr;
    EXPECT_EQ(reported, "boom");
}

} // namespace
} // namespace qv
