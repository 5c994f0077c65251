// Forms: the controls they group, radio groups, reset, submitting and the form state the
// history keeps; the document's record of forms; creating controls in a section.

#include "engine/layout/FormControls.h"

#include "engine/layout/ImageObj.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/Properties.h"
#include "platform/Control.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

using S = TSymbol;

// ---- form ----

ThtmlForm::ThtmlForm(TSectionList* document, const TAttributeList* attributes)
    : Document(document) {
    // Without an attribute list the form keeps its default method, action, target and encoding
    // type.
    if (attributes == nullptr) {
        return;
    }
    for (const TAttribute* a : Ptrs(*attributes)) {
        switch (a->Symbol) {
        case S::Method:
            // Only the first four characters of METHOD are kept, so "post" and "get" pass
            // unchanged while a longer value is cut, e.g. "posted" becomes "post"; the case is
            // left as written.
            Method = a->Value.substr(0, 4);
            break;
        case S::Action:
            Action = a->Value;
            break;
        case S::Target:
            Target = a->Value;
            break;
        case S::EncType:
            EncType = a->Value;
            break;
        default:
            break;
        }
    }
}

ThtmlForm::~ThtmlForm() = default;

// The form owns the control. The raw pointer it returns also goes into the document record's
// AllControls, so FitAll can reach every control of every form; that pointer stays valid only
// while this form lives. Hidden controls are not counted in NonHiddenCount.
TFormControlObj* ThtmlForm::AddControl(std::unique_ptr<TFormControlObj> control) {
    if (!control->Hidden()) {
        ++NonHiddenCount;
    }
    TFormControlObj* raw = control.get();
    Controls.push_back(std::move(control));
    if (Document != nullptr) {
        FormsOf(*Document).AllControls.push_back(raw);
    }
    return raw;
}

// Only this form's controls are scanned. Every other radio button whose name matches the clicked
// one (ASCII case ignored) is unchecked and loses its tab stop, and the clicked one gets both, so
// tabbing reaches only the checked button of a group. The click is then reported like any other.
void ThtmlForm::RadioClicked(TRadioButtonFormControlObj* radio) {
    for (const auto& c : Controls) {
        // The Kind test above is what lets this cast treat the control as a radio button.
        if (c.get() != radio && c->Kind == TFormControlKind::Radio && SameTextAscii(c->Name, radio->Name)) {
            auto* other = static_cast<TRadioButtonFormControlObj*>(c.get());
            other->SetChecked(false);
            other->SetTabStop(false);
        }
    }
    radio->SetChecked(true);
    radio->SetTabStop(true);
    ControlClicked(radio);
}

// Nothing happens when the form has no document or the document has no click handler; otherwise
// the handler gets the control and its on-click text.
void ThtmlForm::ControlClicked(TFormControlObj* control) {
    if (Document == nullptr) {
        return;
    }
    TFormEvents& events = FormsOf(*Document).Events;
    if (events.OnObjectClick) {
        events.OnObjectClick(control, control->OnClickText);
    }
}

void ThtmlForm::ResetControls() {
    for (const auto& c : Controls) {
        c->ResetValue();
    }
}

// Each control is asked for pair after pair by index until SubmitPair returns false; an empty pair
// is skipped but does not end the loop. Disabled controls give nothing unless all is true.
std::vector<std::string> ThtmlForm::Pairs(bool all) const {
    std::vector<std::string> results;
    for (const auto& c : Controls) {
        if (c->Disabled && !all) {
            continue;
        }
        std::string text;
        // A control yields a bounded number of pairs (a list box one per option).
        for (int i = 0; i < 100000; ++i) {
            text.clear();
            if (!c->SubmitPair(i, text)) {
                break;
            }
            if (!text.empty()) {
                results.push_back(text);
            }
        }
    }
    return results;
}

// The controls' pairs, without disabled ones, go to the document's submit handler with the form's
// action, target, encoding and method; a non-empty extra pair is added last. Without a document or
// a handler nothing is sent.
void ThtmlForm::SubmitTheForm(const std::string& extra) {
    if (Document == nullptr) {
        return;
    }
    TFormEvents& events = FormsOf(*Document).Events;
    if (!events.OnFormSubmit) {
        return;
    }
    std::vector<std::string> results = Pairs(false);
    if (!extra.empty()) {
        results.push_back(extra);
    }
    events.OnFormSubmit(Action, Target, EncType, Method, results);
}

// Lines are "name=value". Every control is first told a restore begins. Then each control gets, in
// order, the lines whose name matches its own (ASCII case ignored), with a running index: for
// lines a=1, b=2, a=3, a control named "A" gets RestoreValue(0, "1") and then RestoreValue(1,
// "3"). A line without '=' is all name and gives an empty value.
void ThtmlForm::SetFormData(const std::vector<std::string>& lines) {
    for (const auto& c : Controls) {
        c->BeginRestore();
    }
    for (const auto& c : Controls) {
        int n = 0;
        for (const std::string& line : lines) {
            const auto eq = line.find('=');
            const std::string_view name =
                std::string_view(line).substr(0, eq == std::string::npos ? line.size() : eq);
            if (SameTextAscii(name, c->Name)) {
                c->RestoreValue(n, eq == std::string::npos ? std::string() : line.substr(eq + 1));
                ++n;
            }
        }
    }
}

// ---- document record ----

TDocumentForms::TDocumentForms() = default;
TDocumentForms::~TDocumentForms() = default;

// The lists of raw control pointers are emptied before the forms that own those controls are
// destroyed.
void TDocumentForms::Clear() {
    TabOrder.clear();
    AllControls.clear();
    Forms.clear();
}

ThtmlForm* TDocumentForms::NewForm(TSectionList* document, const TAttributeList* attributes) {
    Forms.push_back(std::make_unique<ThtmlForm>(document, attributes));
    return Forms.back().get();
}

// Goes through AllControls, so every control of every form is sized, in the order the controls
// were added.
void TDocumentForms::FitAll() {
    for (TFormControlObj* c : AllControls) {
        c->FitSize();
    }
}

void TDocumentForms::ResetAll() {
    for (const auto& form : Forms) {
        form->ResetControls();
    }
}

// Entries are sorted by their key with stable_sort, so equal keys keep the order they were added
// in; consecutive tab orders from 0 go only to entries that have a window. Keys 3, 1, 3 give the
// key-1 entry order 0 and the two key-3 entries 1 and 2, in the order they were added. The list is
// then emptied, so a second call does nothing.
void TDocumentForms::ApplyTabOrder() {
    if (TabOrder.empty()) {
        return;
    }
    std::stable_sort(TabOrder.begin(), TabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int order = 0;
    for (const auto& entry : TabOrder) {
        if (TWinControl* w = entry.second->Control()) {
            w->SetTabOrder(order++);
        }
    }
    TabOrder.clear();
}

// Gives one submission list per form, in the order the forms were made; RestoreState hands them
// back by that index and ignores forms or lists beyond the shorter of the two.
std::vector<std::vector<std::string>> TDocumentForms::SaveState() const {
    std::vector<std::vector<std::string>> state;
    for (const auto& form : Forms) {
        state.push_back(form->GetFormSubmission());
    }
    return state;
}

void TDocumentForms::RestoreState(const std::vector<std::vector<std::string>>& state) {
    for (std::size_t i = 0; i < Forms.size() && i < state.size(); ++i) {
        Forms[i]->SetFormData(state[i]);
    }
}

// The record is made on first use, so callers never see a document without one.
TDocumentForms& FormsOf(TSectionList& document) {
    if (!document.Forms) {
        document.Forms = std::make_unique<TDocumentForms>();
    }
    return *document.Forms;
}

// ---- creating controls ----

namespace {

// Pos is taken before AddChar, so it is the offset of the placeholder character in Buff. Each
// control is placed at the current end of Buff, so appending keeps FormControls in order of Pos,
// which the lower_bound search below needs.
void Place(TSection& section, TFormControlObj* control, int sourcePosition) {
    control->Pos = static_cast<int>(section.Buff.size());
    section.FormControls.push_back(control);
    section.AddChar(FormControlChar, sourcePosition);
}

} // namespace

// A SELECT becomes a list box when it has MULTIPLE or a SIZE above 1, and a combo box otherwise:
// SIZE=1 gives a combo, SIZE=4 a list. Each control is added to the form and, except for hidden
// and image inputs, placed in the section's text with a placeholder character.
TFormControlObj* AddFormControl(TSection& section, ThtmlForm& form, TSymbol tag,
                                const TAttributeList& attributes, TProperties& props,
                                int sourcePosition, bool inLink) {
    TSectionList* doc = section.Document;
    const int codePage = props.CodePage;
    if (tag == S::Select) {
        const TAttribute* size = attributes.Find(S::Size);
        std::unique_ptr<TFormControlObj> control;
        if (attributes.Find(S::Multiple) != nullptr || (size != nullptr && size->NumValue > 1)) {
            control = std::make_unique<TListBoxFormControlObj>(doc, &form, attributes,
                                                               sourcePosition, codePage);
        } else {
            control = std::make_unique<TComboFormControlObj>(doc, &form, attributes,
                                                             sourcePosition, codePage);
        }
        TFormControlObj* raw = form.AddControl(std::move(control));
        Place(section, raw, sourcePosition);
        return raw;
    }
    if (tag == S::TextArea) {
        TFormControlObj* raw = form.AddControl(std::make_unique<TTextAreaFormControlObj>(
            doc, &form, attributes, sourcePosition, codePage));
        Place(section, raw, sourcePosition);
        return raw;
    }
    const TAttribute* type = attributes.Find(S::Type);
    // Without a TYPE attribute the kind comes from an empty string.
    const TFormControlKind kind = InputKindOf(type != nullptr ? type->Value : std::string());
    switch (kind) {
    // Hidden inputs only join the form; they take no place in the text.
    case TFormControlKind::Hidden:
        return form.AddControl(std::make_unique<THiddenFormControlObj>(
            doc, &form, kind, attributes, sourcePosition, codePage));
    // An image input has no placeholder character. Instead an image object carries it into the
    // section as a floating object, and the control and the image point at each other.
    case TFormControlKind::Image: {
        auto* control = static_cast<TImageFormControlObj*>(form.AddControl(
            std::make_unique<TImageFormControlObj>(doc, &form, attributes, sourcePosition,
                                                   codePage)));
        auto image = std::make_unique<TImageObj>(doc, attributes, 0, inLink);
        image->ApplyProperties(props);
        image->FormControl = control;
        control->Image = image.get();
        section.AddFloatingObj(std::move(image), sourcePosition);
        return control;
    }
    case TFormControlKind::CheckBox: {
        TFormControlObj* raw = form.AddControl(std::make_unique<TCheckBoxFormControlObj>(
            doc, &form, kind, attributes, sourcePosition, codePage));
        Place(section, raw, sourcePosition);
        return raw;
    }
    case TFormControlKind::Radio: {
        TFormControlObj* raw = form.AddControl(std::make_unique<TRadioButtonFormControlObj>(
            doc, &form, attributes, sourcePosition, codePage));
        Place(section, raw, sourcePosition);
        return raw;
    }
    case TFormControlKind::Submit:
    case TFormControlKind::Reset:
    case TFormControlKind::Button: {
        TFormControlObj* raw = form.AddControl(std::make_unique<TButtonFormControlObj>(
            doc, &form, kind, attributes, sourcePosition, codePage));
        Place(section, raw, sourcePosition);
        return raw;
    }
    // A file input is two controls at the same source position, the edit and a Browse button, each
    // with its own placeholder and linked both ways; the edit is returned.
    case TFormControlKind::File: {
        auto* edit = static_cast<TEditFormControlObj*>(form.AddControl(
            std::make_unique<TEditFormControlObj>(doc, &form, kind, attributes, sourcePosition,
                                                  codePage)));
        Place(section, edit, sourcePosition);
        auto* browse = static_cast<TButtonFormControlObj*>(form.AddControl(
            std::make_unique<TButtonFormControlObj>(doc, &form, TFormControlKind::Browse,
                                                    attributes, sourcePosition, codePage)));
        browse->LinkedEdit = edit;
        edit->BrowseButton = browse;
        Place(section, browse, sourcePosition);
        return edit;
    }
    default: {
        TFormControlObj* raw = form.AddControl(std::make_unique<TEditFormControlObj>(
            doc, &form, kind, attributes, sourcePosition, codePage));
        Place(section, raw, sourcePosition);
        return raw;
    }
    }
}

// ---- the section's controls ----

std::size_t ControlIndexFrom(const TSection& section, int pos) {
    // Returns the index of the first control whose Pos is at least pos, or the list's size when
    // there is none.
    const auto& list = section.FormControls;
    auto it = std::lower_bound(list.begin(), list.end(), pos,
                               [](const TFormControlObj* c, int p) { return c->Pos < p; });
    return static_cast<std::size_t>(it - list.begin());
}

// Only a control sitting exactly at pos is returned; otherwise null.
TFormControlObj* ControlAt(const TSection& section, int pos) {
    const std::size_t i = ControlIndexFrom(section, pos);
    return i < section.FormControls.size() && section.FormControls[i]->Pos == pos
               ? section.FormControls[i]
               : nullptr;
}

// Returns the distance from pos to the next control at or after it: 0 when one sits at pos, and
// 9999 when none follows.
int CharsToNextControl(const TSection& section, int pos) {
    const std::size_t i = ControlIndexFrom(section, pos);
    return i < section.FormControls.size() ? section.FormControls[i]->Pos - pos : 9999;
}

// newIndex maps each old buffer offset to a new one. A Pos outside it is first clamped to the
// nearest end, so with ten entries a Pos of 12 takes newIndex[9]. An empty map leaves every Pos as
// it is.
void RemapControlOffsets(TSection& section, const std::vector<int>& newIndex) {
    if (newIndex.empty()) {
        return;
    }
    const int last = static_cast<int>(newIndex.size()) - 1;
    for (TFormControlObj* c : section.FormControls) {
        c->Pos = newIndex[static_cast<std::size_t>(std::clamp(c->Pos, 0, last))];
    }
}

// Only percent widths that are not negative are sized. The width is that percentage of
// usableWidth, no more than usableWidth less the control's side margins and no less than 10. With
// usableWidth 400 and margins of 20, 50% gives 200 and 100% gives 380. maxWidth is raised to the
// widest control.
void SizePercentControls(TSection& section, int usableWidth, int& maxWidth) {
    for (TFormControlObj* c : section.FormControls) {
        if (!c->PercentWidth || c->SpecWidth < 0) {
            continue;
        }
        const int spaces = c->MarginLeft + c->MarginRight;
        c->Width = std::max(10, std::min(usableWidth * c->SpecWidth / 100, usableWidth - spaces));
        maxWidth = std::max(maxWidth, c->Width);
    }
}

} // namespace qv
