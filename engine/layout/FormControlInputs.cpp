// The INPUT controls: edits, buttons, check boxes, radio buttons and image inputs.

#include "engine/layout/FormControls.h"

#include "engine/layout/ImageObj.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/Properties.h"
#include "platform/Button.h"
#include "platform/CodePage.h"
#include "platform/Edit.h"
#include "platform/RadioButton.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

using S = TSymbol;

namespace {


// Sizes in characters (SIZE, ROWS, COLS) beyond this are taken as this: a page cannot make
// a control so large that its pixel size overflows.
constexpr int MaxControlChars = 1000;

// SIZE of an edit: its number when 1 or more; otherwise, when the text holds both a space
// and a comma, the integer before the first of the two ("40, 1" gives 40), else 20.
int EditSize(const TAttribute* a) {
    if (a == nullptr) {
        return 15;
    }
    // A numeric SIZE is capped, so SIZE=5000 gives 1000.
    if (a->NumValue >= 1) {
        return std::min(a->NumValue, MaxControlChars);
    }
    const std::string& v = a->Value;
    const auto space = v.find(' ');
    const auto comma = v.find(',');
    if (space == std::string::npos || comma == std::string::npos) {
        return 15;
    }
    // The head runs up to the earlier of the space and the comma. "40, 1" gives "40". "x, 1", "0,
    // 1" and "5000, 1" all fall back to 20.
    const std::string head = v.substr(0, std::min(space, comma));
    char* end = nullptr;
    const long n = std::strtol(head.c_str(), &end, 10);
    if (head.empty() || end == head.c_str() || n < 1 || n > MaxControlChars) {
        return 20;
    }
    return static_cast<int>(n);
}

} // namespace

// ---- edit ----

TEditFormControlObj::TEditFormControlObj(TSectionList* document, ThtmlForm* form,
                                         TFormControlKind kind, const TAttributeList& attributes,
                                         int sourcePosition, int codePage)
    : TFormControlObj(document, form, kind, attributes, sourcePosition, codePage) {
    Size = EditSize(attributes.Find(S::Size));
    // A MAXLENGTH of zero or less leaves MaxLength at its default.
    if (const TAttribute* m = attributes.Find(S::MaxLength); m != nullptr && m->NumValue > 0) {
        MaxLength = m->NumValue;
    }
    if (kind == TFormControlKind::File) {
        // File inputs start empty whatever VALUE says.
        Value.clear();
    }
    // Without a window these settings are skipped, but ResetValue still runs, so ShownText holds
    // the text either way.
    if (TEdit* edit = MakeWindow<TEdit>()) {
        edit->SetMaxLength(MaxLength);
        edit->SetReadOnly(ReadOnly);
        if (kind == TFormControlKind::Password) {
            edit->SetPasswordChar('*');
        }
        // Enter submits the form; the key goes no further.
        edit->OnKeyDown = [this](TComponent*, std::uint16_t& key, TShiftState) {
            // Setting key to 0 consumes Enter. The form is submitted with no extra pair.
            if (key == VK_RETURN && Form != nullptr) {
                key = 0;
                Form->SubmitTheForm("");
            }
        };
    }
    ResetValue();
}

TEdit* TEditFormControlObj::Edit() const {
    return static_cast<TEdit*>(Window.get());
}

std::string TEditFormControlObj::Text() const {
    // The window's text is read when a window exists; otherwise ShownText is returned.
    return Window ? Edit()->Text() : ShownText;
}

void TEditFormControlObj::SetText(const std::string& utf8) {
    ShownText = utf8;
    // The cut counts UTF-16 units: MaxLength 3 turns "héllo" into "hél".
    if (MaxLength > 0) {
        // Cut as the window would: by characters, not bytes.
        std::u16string wide = Utf8ToUtf16(utf8);
        if (static_cast<int>(wide.size()) > MaxLength) {
            wide.resize(static_cast<std::size_t>(MaxLength));
            ShownText = Utf16ToUtf8(wide);
        }
    }
    if (Window) {
        // Quiet keeps this programmatic change from reaching HandleClick.
        Quiet = true;
        Edit()->SetText(ShownText);
        Quiet = false;
    }
}

void TEditFormControlObj::ApplyProperties(TProperties& props) {
    TFormControlObj::ApplyProperties(props);
    if (Window) {
        // A styled border replaces the window's own frame.
        if (BorderStyled) {
            Edit()->SetBorderStyle(bsNone);
        }
        // clNone means no background colour was assigned.
        if (BkColor != clNone) {
            Edit()->SetColor(BkColor);
        }
    }
}

void TEditFormControlObj::RememberValue() {
    Remembered = Text();
}

void TEditFormControlObj::ReportChange() {
    // The event fires only when the text differs from what RememberValue stored on focus.
    if (Text() != Remembered && Document != nullptr) {
        TFormEvents& events = FormsOf(*Document).Events;
        if (events.OnObjectChange) {
            events.OnObjectChange(this, OnChangeText);
        }
    }
}

void TEditFormControlObj::ResetValue() {
    SetText(ToControlText(Value));
}

bool TEditFormControlObj::SubmitPair(int index, std::string& text) {
    if (index != 0) {
        return false;
    }
    // The text is re-encoded to the page's code page, so Name "q" with text "abc" gives "q=abc".
    text = Name + "=" + FromControlText(Text());
    return true;
}

void TEditFormControlObj::RestoreValue(int, const std::string& text) {
    // Restored text is decoded like VALUE and is cut to MaxLength by SetText.
    SetText(ToControlText(text));
}

void TEditFormControlObj::FitSize() {
    const int textHeight = std::max(TextHeight(), 10);
    // A pixel width of 10 or more is used as given. Otherwise the width is average character width
    // times Size plus 23: 7 times 20 plus 23 gives 163.
    Width = SpecWidth >= 10 && !PercentWidth ? SpecWidth : AverageCharWidth() * Size + 23;
    // The window's own height for its font: the text with a frame around it.
    const int own = TextHeight() + 8;
    // A positive SpecHeight replaces the framed height. Either way the result is at least the text
    // height, and never less than 10.
    Height = std::max(SpecHeight > 0 ? SpecHeight : own, textHeight);
}

// ---- button ----

TButtonFormControlObj::TButtonFormControlObj(TSectionList* document, ThtmlForm* form,
                                             TFormControlKind kind,
                                             const TAttributeList& attributes, int sourcePosition,
                                             int codePage)
    : TFormControlObj(document, form, kind, attributes, sourcePosition, codePage) {
    // Browse always shows a fixed caption. The other kinds show VALUE when it is present and a
    // default word for their kind otherwise.
    switch (kind) {
    case TFormControlKind::Browse:
        Caption = "Browse...";
        break;
    case TFormControlKind::Reset:
        Caption = Value.empty() ? "Reset" : ToControlText(Value);
        break;
    case TFormControlKind::Submit:
        Caption = Value.empty() ? "Submit" : ToControlText(Value);
        break;
    default:
        Caption = Value.empty() ? "Button" : ToControlText(Value);
        break;
    }
    if (TButton* button = MakeWindow<TButton>()) {
        button->SetCaption(Caption);
    }
}

void TButtonFormControlObj::HandleClick() {
    // The page's click event fires first; then the kind's own action follows.
    TFormControlObj::HandleClick();
    switch (Kind) {
    case TFormControlKind::Reset:
        if (Form != nullptr) {
            Form->ResetControls();
        }
        break;
    case TFormControlKind::Submit:
        if (Form != nullptr) {
            // The submit button sends its own Name=Value as an extra pair only when it has a name.
            Form->SubmitTheForm(Name.empty() ? std::string() : Name + "=" + Value);
        }
        break;
    case TFormControlKind::Browse:
        if (LinkedEdit != nullptr && Document != nullptr) {
            TFormEvents& events = FormsOf(*Document).Events;
            // The handler may change the text through the reference. SetText writes it back and
            // applies MaxLength.
            if (events.OnFileBrowse) {
                std::string text = LinkedEdit->Text();
                events.OnFileBrowse(LinkedEdit, text);
                LinkedEdit->SetText(text);
            }
        }
        break;
    default:
        break;
    }
}

// Buttons add no pairs while the form is collected; a submit button's pair goes directly to
// SubmitTheForm.
bool TButtonFormControlObj::SubmitPair(int, std::string&) {
    return false;
}

void TButtonFormControlObj::FitSize() {
    const int textHeight = TextHeight();
    // The width is the caption plus 16 unless a pixel width of 10 or more is given. The height is
    // the larger of SpecHeight and the text height plus 8.
    Width = SpecWidth >= 10 && !PercentWidth ? SpecWidth : TextWidthOf(Caption) + 16;
    Height = std::max(SpecHeight, textHeight + 8);
}

// ---- check box ----

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList* document, ThtmlForm* form,
                                                 TFormControlKind kind,
                                                 const TAttributeList& attributes,
                                                 int sourcePosition, int codePage)
    : TFormControlObj(document, form, kind, attributes, sourcePosition, codePage) {
    // A check box or radio without VALUE submits "on".
    if (Value.empty()) {
        Value = "on";
    }
    InitialChecked = attributes.Find(S::Checked) != nullptr;
    VertAlign = CtlAlignBaseline;
    // Only a check box creates its window here; the radio constructor creates a TRadioButton after
    // this constructor returns.
    if (kind == TFormControlKind::CheckBox) {
        MakeWindow<TCheckBox>();
        ResetValue();
    }
}

bool TCheckBoxFormControlObj::Checked() const {
    // Without a window, CheckedState is the only record. With one, the cast follows Kind, matching
    // the widget type that was created.
    if (!Window) {
        return CheckedState;
    }
    if (Kind == TFormControlKind::Radio) {
        return static_cast<TRadioButton*>(Window.get())->Checked();
    }
    return static_cast<TCheckBox*>(Window.get())->Checked();
}

void TCheckBoxFormControlObj::SetChecked(bool value) {
    CheckedState = value;
    if (!Window) {
        return;
    }
    // Quiet stops the widget's click from echoing back into HandleClick.
    Quiet = true;
    if (Kind == TFormControlKind::Radio) {
        static_cast<TRadioButton*>(Window.get())->SetChecked(value);
    } else {
        static_cast<TCheckBox*>(Window.get())->SetChecked(value);
    }
    Quiet = false;
}

void TCheckBoxFormControlObj::RememberValue() {
    Remembered = Checked();
}

void TCheckBoxFormControlObj::ReportChange() {
    if (Checked() != Remembered && Document != nullptr) {
        TFormEvents& events = FormsOf(*Document).Events;
        if (events.OnObjectChange) {
            events.OnObjectChange(this, OnChangeText);
        }
    }
}

void TCheckBoxFormControlObj::ResetValue() {
    SetChecked(InitialChecked);
}

bool TCheckBoxFormControlObj::SubmitPair(int index, std::string& text) {
    if (index != 0) {
        return false;
    }
    // An unchecked box still returns true for index 0, but with empty text.
    text = Checked() ? Name + "=" + Value : std::string();
    return true;
}

void TCheckBoxFormControlObj::BeginRestore() {
    // Restoring first clears the box. RestoreValue then checks it only when a saved value matches
    // VALUE without regard to ASCII case.
    SetChecked(false);
}

void TCheckBoxFormControlObj::RestoreValue(int, const std::string& text) {
    if (SameTextAscii(text, Value)) {
        SetChecked(true);
    }
}

void TCheckBoxFormControlObj::FitSize() {
    Width = 13;
    Height = 13;
}

// ---- radio button ----

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList* document, ThtmlForm* form,
                                                       const TAttributeList& attributes,
                                                       int sourcePosition, int codePage)
    : TCheckBoxFormControlObj(document, form, TFormControlKind::Radio, attributes,
                              sourcePosition, codePage) {
    if (TRadioButton* radio = MakeWindow<TRadioButton>()) {
        // Arrow keys move the check inside the group; other keys work as usual.
        radio->OnKeyDown = [this](TComponent*, std::uint16_t& key, TShiftState) {
            if (HandleArrow(key)) {
                key = 0;
            }
        };
    }
    bool earlier = false;
    if (form != nullptr) {
        // Radios with the same name, compared by ASCII without regard to case, form a group. When
        // this one starts checked, each match found is unchecked, made non-initial and loses its
        // tab stop.
        for (const auto& c : form->Controls) {
            if (c->Kind == TFormControlKind::Radio && SameTextAscii(c->Name, Name)) {
                earlier = true;
                if (InitialChecked) {
                    auto* other = static_cast<TRadioButtonFormControlObj*>(c.get());
                    other->InitialChecked = false;
                    other->SetChecked(false);
                    other->SetTabStop(false);
                }
            }
        }
    }
    SetChecked(InitialChecked);
    // The tab stop goes to the checked radio, or to this one when no group member was found. With
    // three unchecked radios named "c", only the first keeps a tab stop.
    SetTabStop(InitialChecked || !earlier);
}

void TRadioButtonFormControlObj::SetTabStop(bool value) {
    if (Window) {
        Window->SetTabStop(value);
    }
}

void TRadioButtonFormControlObj::HandleClick() {
    // The window checks itself; the rest of its group goes off first.
    CheckedState = true;
    if (Form != nullptr) {
        Form->RadioClicked(this);
    } else {
        TFormControlObj::HandleClick();
    }
}

bool TRadioButtonFormControlObj::HandleArrow(std::uint16_t key) {
    const bool back = key == VK_LEFT || key == VK_UP;
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    // Non-arrow keys, and radios without a form, return false, so those keys reach the widget as
    // usual.
    if ((!back && !forward) || Form == nullptr) {
        return false;
    }
    std::vector<TRadioButtonFormControlObj*> group;
    int self = -1;
    for (const auto& c : Form->Controls) {
        if (c->Kind == TFormControlKind::Radio && SameTextAscii(c->Name, Name)) {
            if (c.get() == this) {
                self = static_cast<int>(group.size());
            }
            group.push_back(static_cast<TRadioButtonFormControlObj*>(c.get()));
        }
    }
    // The group is in form order. In a group of 3, the first radio with Left gives next -1 and
    // stays; with Down the second radio is checked, focused and clicked.
    const int next = self + (back ? -1 : 1);
    if (self < 0 || next < 0 || next >= static_cast<int>(group.size())) {
        return true; // at the end of the group: stays
    }
    TRadioButtonFormControlObj* target = group[static_cast<std::size_t>(next)];
    target->SetChecked(true);
    if (TWinControl* w = target->Control()) {
        w->SetFocus();
    }
    target->HandleClick();
    return true;
}

void TRadioButtonFormControlObj::FitSize() {
    // Screens above 100 pixels per inch get a 16 by 16 box; others get 13 by 14.
    if (ScreenPixelsPerInch() > 100) {
        Width = 16;
        Height = 16;
    } else {
        Width = 13;
        Height = 14;
    }
}

// ---- image input ----

TImageFormControlObj::TImageFormControlObj(TSectionList* document, ThtmlForm* form,
                                           const TAttributeList& attributes, int sourcePosition,
                                           int codePage)
    : TFormControlObj(document, form, TFormControlKind::Image, attributes, sourcePosition,
                      codePage) {
    if (TButton* button = MakeWindow<TButton>()) {
        // Only there to take the focus: a tiny button off screen.
        button->SetBounds(-4000, -4000, 1, 1);
    }
    Width = Height = 1;
}

void TImageFormControlObj::ImageClick(int x, int y) {
    if (Window && Window->CanFocus()) {
        Window->SetFocus();
    }
    // The click event fires and the point is recorded even when the input is disabled; only the
    // submit is skipped.
    TFormControlObj::HandleClick();
    ClickX = x;
    ClickY = y;
    if (!Disabled && Form != nullptr) {
        Form->SubmitTheForm("");
    }
}

bool TImageFormControlObj::SubmitPair(int index, std::string& text) {
    // Index 0 gives x and index 1 gives y. Asking for index 2 clears the point, so a later submit
    // sends no coordinates unless the image is clicked again.
    if (ClickX < 0 || index > 1) {
        if (index >= 1) {
            ClickX = ClickY = -1; // a later submit by another button sends no point
        }
        return false;
    }
    const std::string prefix = Name.empty() ? std::string() : Name + ".";
    // Name "go" with a click at (12, 34) gives "go.x=12" and "go.y=34"; an unnamed input gives
    // "x=12" and "y=34".
    text = prefix + (index == 0 ? "x=" + std::to_string(ClickX) : "y=" + std::to_string(ClickY));
    return true;
}

} // namespace qv
