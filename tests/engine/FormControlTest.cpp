// Form controls as a page builds them: which control each tag makes, what a form submits,
// radio groups, image inputs, reset and the saved form state.

#include "engine/layout/FormControls.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/ImageObj.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/Control.h"
#include "platform/TextMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

// One recorded OnFormSubmit call: the action, the method and the name=value pairs in the order the
// form produced them. The event's two other string arguments are not kept.
struct TSubmit {
    std::string Action;
    std::string Method;
    std::vector<std::string> Results;
};

// Fixture holding one document laid out under fixed text metrics at 96 pixels per inch. Its submit
// and object-click events are recorded so each test can inspect what a form sent and which objects
// were clicked.
class FormControlTest : public ::testing::Test {
protected:
    // The scoped metrics object is built from metrics, which works because C++ constructs members
    // in declaration order and metrics is declared first.
    FormControlTest() : scoped(metrics) {
        SetScreenPixelsPerInch(96);
        doc.Styles.Initialize(TDefaultStyleSettings{});
        TFormEvents& e = FormsOf(doc).Events;
        // The handlers are installed once. The case loop in EachControlSubmitsItsPairs calls
        // doc.Clear() and parses again, and still expects submissions to reach this recorder.
        e.OnFormSubmit = [this](const std::string& action, const std::string&,
                                const std::string&, const std::string& method,
                                const std::vector<std::string>& results) {
            submits.push_back({action, method, results});
        };
        e.OnObjectClick = [this](TFormControlObj*, const std::string& text) {
            clicks.push_back(text);
        };
    }

    // Layout runs at width 600 and height 400 after parsing. Control sizes, percent widths and
    // hard-wrapped text depend on it; for example, a 50% width becomes 300.
    void Parse(const std::string& html) {
        ParseHtml(html, doc);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, 600, 400, maxWidth);
    }
    TDocumentForms& Forms() { return *doc.Forms; }
    // at() throws on an index past the controls, so a test that miscounts fails instead of reading
    // stray memory.
    TFormControlObj* Control(std::size_t i) { return Forms().AllControls.at(i); }
    std::vector<std::string> Submitted(std::size_t form = 0) {
        submits.clear();
        Forms().Forms.at(form)->SubmitTheForm("");
        return submits.empty() ? std::vector<std::string>{"<none>"} : submits.back().Results;
    }

    TFixedTextMetrics metrics;
    TScopedTextMetrics scoped;
    TSectionList doc;
    std::vector<TSubmit> submits;
    std::vector<std::string> clicks;
};

using Lines = std::vector<std::string>;

// Depth-first search through the flow that descends into each TBlock's content flow. It returns
// the first TSection holding at least one form control, or null if none does.
const TSection* SectionWithControls(TCellBasic& flow) {
    for (TSectionBase* s : Ptrs(flow)) {
        if (auto* t = dynamic_cast<TSection*>(s); t != nullptr && !t->FormControls.empty()) {
            return t;
        }
        if (auto* b = dynamic_cast<TBlock*>(s)) {
            if (const TSection* found = SectionWithControls(*b->ContentFlow())) {
                return found;
            }
        }
    }
    return nullptr;
}

TEST_F(FormControlTest, EachControlSubmitsItsPairs) {
    struct TCase {
        const char* Html;
        Lines Expected;
    };
    // Worked cases: maxlength=3 cuts "abcdef" to "abc". "disabled" with no value or with "yes"
    // drops the field, while "no" and "0" keep it. Entities in a textarea are decoded, but tags
    // inside it stay literal text.
    const TCase cases[] = {
        // Outside any FORM: an implicit form still submits.
        {"<input name=q value=x>", {"q=x"}},
        {"<form><input type=CHECKBOX name=a checked><input type=checkbox name=b></form>",
         {"a=on"}},
        {"<form><input type=checkbox name=c value=yes checked></form>", {"c=yes"}},
        {"<form><input type=hidden name=h value=1><input type=password name=p value=pw></form>",
         {"h=1", "p=pw"}},
        {"<form><select name=s><option>One<option value=2 selected>Two</select></form>",
         {"s=2"}},
        {"<form><select name=s><option> One </option><option>Two</select></form>", {"s=One"}},
        // Multiple without a selection selects the first; selected options go in order.
        {"<form><select multiple name=m><option>a<option value=bee>b</select></form>", {"m=a"}},
        {"<form><select multiple name=m><option selected>a<option>b<option selected>c"
         "</select></form>",
         {"m=a", "m=c"}},
        // In a single-selection list box the last option marked wins.
        {"<form><select size=3 name=l><option selected>a<option selected>b</select></form>",
         {"l=b"}},
        {"<form><textarea name=t>a &amp; <b>\r\nline2</textarea></form>",
         {"t=a & <b>\r\nline2"}},
        // Buttons give no pair of their own.
        {"<form><input type=submit name=go value=Go><input type=reset><input type=button>"
         "</form>",
         {}},
        {"<form><input name=d1 disabled><input name=d2 disabled=yes><input name=e1 disabled=no "
         "value=1><input name=e2 disabled=0 value=2></form>",
         {"e1=1", "e2=2"}},
        {"<form><input type=text name=k value=abcdef maxlength=3></form>", {"k=abc"}},
    };
    // SCOPED_TRACE tags any failure inside this iteration with the case's HTML.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Html);
        // Clearing first keeps controls from earlier cases out of the form being submitted.
        doc.Clear();
        Parse(c.Html);
        EXPECT_EQ(Submitted(), c.Expected);
    }
}

// Eight tags yield nine controls, because a file input makes a File control followed by a Browse
// control. An unknown type falls back to Text, and type names match regardless of case.
TEST_F(FormControlTest, TagsMakeTheirControlKinds) {
    Parse("<form><select name=a><option>x</select><select size=3 name=b><option>x</select>"
          "<select multiple name=c><option>x</select><input type=file name=f>"
          "<input type=hidden name=h><input type=RADIO name=r><input type=bogus name=e>"
          "<textarea name=t></textarea></form>");
    std::vector<TFormControlKind> kinds;
    for (TFormControlObj* c : Forms().AllControls) {
        kinds.push_back(c->Kind);
    }
    EXPECT_EQ(kinds, (std::vector<TFormControlKind>{
                         TFormControlKind::Combo, TFormControlKind::ListBox,
                         TFormControlKind::ListBox, TFormControlKind::File,
                         TFormControlKind::Browse, TFormControlKind::Hidden,
                         TFormControlKind::Radio, TFormControlKind::Text,
                         TFormControlKind::TextArea}));
    // Every control but the hidden one holds a placeholder in the text.
    const TSection* section = SectionWithControls(doc);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->FormControls.size(), 8u);
    // Nine controls less the hidden one gives eight placeholder characters, so the Browse control
    // takes its own place in the text as well.
    EXPECT_EQ(std::count(section->Buff.begin(), section->Buff.end(), FormControlChar), 8);
}

TEST_F(FormControlTest, RadioButtonsOfOneNameExcludeEachOther) {
    // G and g are one group; a later checked button unchecks the earlier ones.
    Parse("<form><input type=radio name=G value=1 checked><input type=radio name=g value=2 "
          "checked><input type=radio name=other value=3 checked></form>");
    // The pair is reported under the name of the button that stayed checked ("g", not "G"), and
    // the "other" group is untouched.
    EXPECT_EQ(Submitted(), (Lines{"g=2", "other=3"}));
    auto* first = static_cast<TRadioButtonFormControlObj*>(Control(0));
    // A click checks the first button, unchecks its group mate and raises OnObjectClick exactly
    // once.
    first->HandleClick();
    EXPECT_EQ(Submitted(), (Lines{"G=1", "other=3"}));
    EXPECT_EQ(clicks.size(), 1u);
    // Arrow keys move the check along the group and stop at its ends.
    EXPECT_TRUE(first->HandleArrow(VK_RIGHT));
    EXPECT_EQ(Submitted(), (Lines{"g=2", "other=3"}));
    // Control(1) is the last button of its group. Down still reports the key as handled, but the
    // check stays where it is.
    EXPECT_TRUE(static_cast<TRadioButtonFormControlObj*>(Control(1))->HandleArrow(VK_DOWN));
    EXPECT_EQ(Submitted(), (Lines{"g=2", "other=3"}));
    // A key that is not an arrow is reported as not handled.
    EXPECT_FALSE(first->HandleArrow(VK_RETURN));
}

// ImageClick submits at once. The point comes first as name.x and name.y, followed by the other
// fields. The form's action and method attributes pass through to the event.
TEST_F(FormControlTest, ImageInputSubmitsTheClickPointOnce) {
    Parse("<form action=find.cgi method=post><input type=image name=go src=go.gif>"
          "<input type=text name=q value=w></form>");
    auto* image = dynamic_cast<TImageFormControlObj*>(Control(0));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->Image, nullptr);
    // The image object links back to the control that owns it, which is how an image click reaches
    // the form.
    EXPECT_EQ(image->Image->FormControl, image);
    image->ImageClick(5, 7);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].Action, "find.cgi");
    EXPECT_EQ(submits[0].Method, "post");
    EXPECT_EQ(submits[0].Results, (Lines{"go.x=5", "go.y=7", "q=w"}));
    // Another way of submitting sends no point.
    EXPECT_EQ(Submitted(), (Lines{"q=w"}));
}

// A named submit button appends its pair after the other fields, and an unnamed one adds nothing.
// Reset discards the SetText change and restores the value attribute "1".
TEST_F(FormControlTest, SubmitButtonAddsItsPairLastAndResetRestores) {
    Parse("<form><input name=a value=1><input type=submit name=go value=Go>"
          "<input type=submit value=Anon><input type=reset></form>");
    auto* edit = static_cast<TEditFormControlObj*>(Control(0));
    edit->SetText("changed");
    Control(1)->HandleClick();
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].Results, (Lines{"a=changed", "go=Go"}));
    Control(2)->HandleClick();
    EXPECT_EQ(submits.back().Results, (Lines{"a=changed"}));
    Control(3)->HandleClick();
    EXPECT_EQ(edit->Text(), "1");
}

TEST_F(FormControlTest, EnterInAnEditSubmitsButNotInATextArea) {
    Parse("<form><input name=a value=1><textarea name=t>x</textarea></form>");
    TWinControl* edit = Control(0)->Control();
    TWinControl* area = Control(1)->Control();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(area, nullptr);
    // The handler takes the key by reference and zeroes it to mark it consumed.
    std::uint16_t key = VK_RETURN;
    ASSERT_TRUE(static_cast<bool>(edit->OnKeyDown));
    edit->OnKeyDown(edit, key, {});
    EXPECT_EQ(key, 0); // swallowed
    EXPECT_EQ(submits.size(), 1u);
    key = VK_RETURN;
    // The test accepts a textarea with no key handler at all. Either way, Return must stay
    // unconsumed and must not submit.
    if (area->OnKeyDown) {
        area->OnKeyDown(area, key, {});
    }
    EXPECT_EQ(key, VK_RETURN);
    EXPECT_EQ(submits.size(), 1u);
}

// With wrap=hard and cols=10, the submitted value carries CRLF at each visual line break. The
// default wrap sends the text exactly as typed.
TEST_F(FormControlTest, HardWrapSubmitsTheVisualLines) {
    Parse("<form><textarea wrap=hard cols=10 name=t>alpha beta gamma delta epsilon zeta"
          "</textarea><textarea cols=10 name=s>alpha beta gamma delta epsilon zeta</textarea>"
          "</form>");
    const Lines pairs = Submitted();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NE(pairs[0].find("\r\n"), std::string::npos) << pairs[0];
    EXPECT_EQ(pairs[1], "s=alpha beta gamma delta epsilon zeta");
    std::string joined = pairs[0];
    // Removing every CRLF must give back the original text. This holds because a wrapped line
    // keeps its trailing space rather than losing it at the break.
    for (std::size_t at; (at = joined.find("\r\n")) != std::string::npos;) {
        joined.erase(at, 2);
    }
    // Nothing lost or added but the breaks (a wrapped line keeps its trailing space).
    std::string spaced = joined;
    EXPECT_EQ(spaced, "t=alpha beta gamma delta epsilon zeta");
}

// Clicking the Browse control (Control(1)) passes the File control and its current text to
// OnFileBrowse. The text is empty even though the tag has value=ignored, and whatever the handler
// writes back becomes the submitted value.
TEST_F(FormControlTest, FileInputAsksForAName) {
    Parse("<form><input type=file name=f value=ignored></form>");
    std::string seen = "<not asked>";
    FormsOf(doc).Events.OnFileBrowse = [&](TFormControlObj* control, std::string& text) {
        seen = text;
        EXPECT_EQ(control, Control(0));
        text = "/tmp/picked.txt";
    };
    Control(1)->HandleClick();
    EXPECT_EQ(seen, "");
    EXPECT_EQ(Submitted(), (Lines{"f=/tmp/picked.txt"}));
}

// SaveState captures the edited values. A fresh parse of the same page submits its defaults, and
// RestoreState puts the saved values back onto the new controls.
TEST_F(FormControlTest, FormStateSurvivesARoundTrip) {
    const char* page = "<form><input name=a value=1><input type=checkbox name=c value=on>"
                       "<select multiple name=m><option>x<option>y<option>z</select>"
                       "<select name=s><option>p<option>q</select>"
                       "<textarea name=t>old</textarea></form>";
    Parse(page);
    static_cast<TEditFormControlObj*>(Control(0))->SetText("typed");
    static_cast<TCheckBoxFormControlObj*>(Control(1))->SetChecked(true);
    auto* list = static_cast<TListBoxFormControlObj*>(Control(2));
    // Option 0 is cleared explicitly because a fresh multiple list starts with its first option
    // selected, as the "m=a" case shows.
    list->SetSelected(0, false);
    list->SetSelected(1, true);
    list->SetSelected(2, true);
    static_cast<TComboFormControlObj*>(Control(3))->SetItemIndex(1);
    static_cast<TTextAreaFormControlObj*>(Control(4))->SetText("new");
    const auto state = Forms().SaveState();
    const Lines before = Submitted();
    doc.Clear();
    Parse(page);
    EXPECT_NE(Submitted(), before);
    Forms().RestoreState(state);
    EXPECT_EQ(Submitted(), before);
    EXPECT_EQ(before, (Lines{"a=typed", "c=on", "m=y", "m=z", "s=q", "t=new"}));
}

// With an average width of 8, size=4 gives 4 * 8 + 23 = 55 pixels, while a checkbox is always 13
// pixels wide. The line's SpaceBefore covers the edit's height plus its two 1-pixel margins, minus
// the 16-pixel text line.
TEST_F(FormControlTest, ControlsTakeTheirPlaceInTheLine) {
    // Fixed metrics: 8 pixels a character, 16 a line at 12 points.
    Parse("<form>ab<input size=4 name=a>cd<input type=checkbox name=c></form>");
    auto* edit = Control(0);
    auto* box = Control(1);
    const int average = TextMetrics().Face(edit->Font).Metric().AveCharWidth;
    EXPECT_EQ(edit->Width, average * 4 + 23);
    EXPECT_EQ(box->Width, 13);
    const TSection* section = SectionWithControls(doc);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->Lines.Count(), 1u);
    // The edit (bottom aligned, 1 pixel margins) makes room above the text.
    EXPECT_EQ(section->Lines[0]->SpaceBefore, edit->Height + 2 - 16);
    // A narrow page puts the controls on lines of their own.
    int maxWidth = 0;
    // Relaying out the same document at width 60, without parsing again, reuses the same section.
    doc.DoLayout(nullptr, 0, 60, 400, maxWidth);
    EXPECT_GE(section->Lines.Count(), 2u);
    // A control cannot be broken, so the reported maximum width is at least the edit's full width.
    EXPECT_GE(maxWidth, edit->FullWidth());
}

// Width is recomputed on each layout: 50% of 600 gives 300, and a later layout at 200 gives 100.
TEST_F(FormControlTest, PercentWidthFollowsTheLayoutWidth) {
    Parse("<form><input name=a style=\"width: 50%\"></form>");
    EXPECT_TRUE(Control(0)->PercentWidth);
    EXPECT_EQ(Control(0)->Width, 300);
    int maxWidth = 0;
    doc.DoLayout(nullptr, 0, 200, 400, maxWidth);
    EXPECT_EQ(Control(0)->Width, 100);
}

} // namespace
} // namespace qv
