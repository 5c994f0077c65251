// Form controls inside a viewer: their windows sit on its paint surface, painting puts them
// in place, and a submit reaches OnFormSubmit from the message queue.

#include "engine/layout/FormControls.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/Htmlview.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/PaintPanel.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// Polls `done` and hands queued messages to the application between checks, pausing 5 ms each
// time. After two seconds it gives up and returns false, so a post that never arrives fails the
// ASSERT instead of hanging the run.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ViewerFormTest, ControlsShowOnTheSurfaceAndSubmitThroughTheQueue) {
    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    // Fixed text metrics at 96 pixels per inch make the layout the same on any machine. The scoped
    // object keeps those metrics in place for the whole test.
    SetScreenPixelsPerInch(96);
    auto viewer = std::make_unique<THTMLViewer>(nullptr);
    viewer->SetBounds(0, 0, 300, 200);
    std::vector<std::string> submitted;
    std::vector<std::string> clicked;
    // Each call overwrites the record with the action, the method and then every name=value pair,
    // so a later submit replaces an earlier one.
    viewer->OnFormSubmit = [&](TComponent*, const std::string& action, const std::string&,
                               const std::string&, const std::string& method,
                               const std::vector<std::string>& results) {
        submitted = {action, method};
        submitted.insert(submitted.end(), results.begin(), results.end());
    };
    viewer->OnObjectClick = [&](TComponent*, TFormControlObj*, const std::string& text) {
        clicked.push_back(text);
    };
    // The source holds two controls: the edit q with value v, and a submit button whose onclick
    // text is "sent". The long runs of x and spaces follow them inside the form.
    viewer->LoadFromString("<p>Text<form action=go.htm><input name=q value=v> "
                           "<input type=submit onclick=sent>" +
                               std::string(60, 'x') + "<p>" + std::string(4000, ' ') +
                               "</form>",
                           "f.htm");
    TDocumentForms& forms = FormsOf(viewer->Document());
    // Index 0 is the edit because it comes first in the source. Control() is its window, which
    // must exist and have the paint surface as its parent.
    ASSERT_EQ(forms.AllControls.size(), 2u);
    TWinControl* edit = forms.AllControls[0]->Control();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Parent(), viewer->PaintPanel());

    TBitmap surface(300, 200);
    // Painting the surface is what places the control: afterwards its window is visible, not left
    // of the surface, and as wide as the control object says.
    viewer->HTMLPaint(viewer->PaintPanel(), surface.Canvas(), {0, 0, 300, 200});
    EXPECT_TRUE(edit->Visible());
    EXPECT_GE(edit->Left(), 0);
    EXPECT_EQ(edit->Width(), forms.AllControls[0]->Width);

    // Enter in the edit submits; the handler runs once the key is handled.
    std::uint16_t key = VK_RETURN;
    // The expected figures are the form's action, "Get" when the form names no method, and only
    // the edit's pair.
    edit->OnKeyDown(edit, key, {});
    EXPECT_TRUE(submitted.empty());
    ASSERT_TRUE(PumpUntil([&] { return !submitted.empty(); }));
    EXPECT_EQ(submitted, (std::vector<std::string>{"go.htm", "Get", "q=v"}));

    // The submit button's click reaches OnObjectClick first.
    submitted.clear();
    // The button's onclick text reaches OnObjectClick synchronously, while its submit still
    // arrives later through the queue.
    forms.AllControls[1]->HandleClick();
    EXPECT_EQ(clicked, std::vector<std::string>{"sent"});
    ASSERT_TRUE(PumpUntil([&] { return !submitted.empty(); }));

    // A new page frees the controls with their windows.
    const int withForm = viewer->PaintPanel()->ControlCount();
    viewer->LoadFromString("<p>plain", "g.htm");
    EXPECT_TRUE(FormsOf(viewer->Document()).AllControls.empty());
    EXPECT_EQ(viewer->PaintPanel()->ControlCount(), withForm - 2);
}

} // namespace
} // namespace qv
