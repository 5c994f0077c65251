// The part every form control shares: attributes, the box from the style, the platform
// window and its focus, blur and click events.

#include "engine/layout/FormControls.h"

#include "engine/layout/Section.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/FontInfo.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "platform/Button.h"
#include "platform/CodePage.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Memo.h"
#include "platform/RadioButton.h"
#include "platform/SystemMetrics.h"
#include "platform/TextMetrics.h"

#include <algorithm>
#include <cstdio>

namespace qv {

using S = TSymbol;

namespace {

// Only A to Z are lowered; every other byte passes through unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Pixel sizes and margins a style may give a control are kept below this, so that sums
// over a line never overflow.
constexpr int MaxControlExtent = 32000;

// An absent attribute leaves the control enabled. A present one disables it unless its value is
// "no" or "0" in any case, so a bare DISABLED with an empty value disables the control.
bool DisabledValue(const TAttribute* a) {
    if (a == nullptr) {
        return false;
    }
    const std::string v = Lower(a->Value);
    return v != "no" && v != "0";
}

} // namespace

TFormControlKind InputKindOf(std::string_view type) {
    // Only the first 20 characters are compared, without regard to case. Any unknown or empty type
    // becomes Text, so "Email" gives Text and "CheckBox" gives CheckBox.
    const std::string t = Lower(type.substr(0, 20));
    if (t == "password") {
        return TFormControlKind::Password;
    }
    if (t == "file") {
        return TFormControlKind::File;
    }
    if (t == "submit") {
        return TFormControlKind::Submit;
    }
    if (t == "reset") {
        return TFormControlKind::Reset;
    }
    if (t == "button") {
        return TFormControlKind::Button;
    }
    if (t == "checkbox") {
        return TFormControlKind::CheckBox;
    }
    if (t == "radio") {
        return TFormControlKind::Radio;
    }
    if (t == "hidden") {
        return TFormControlKind::Hidden;
    }
    if (t == "image") {
        return TFormControlKind::Image;
    }
    return TFormControlKind::Text;
}

TFormControlObj::TFormControlObj(TSectionList* document, ThtmlForm* form, TFormControlKind kind,
                                 const TAttributeList& attributes, int sourcePosition,
                                 int codePage)
    : Document(document), Form(form), Kind(kind), SourcePosition(sourcePosition),
      CodePage(codePage) {
    // Returning early also keeps the browse button out of the ID list and the tab order.
    if (kind == TFormControlKind::Browse) {
        return; // the browse button has no name, value or ID of its own
    }
    for (const TAttribute* a : Ptrs(attributes)) {
        switch (a->Symbol) {
        case S::Name:
            Name = a->Value;
            break;
        case S::Value:
            Value = a->Value;
            break;
        case S::Title:
            Title = a->Value;
            break;
        case S::Id:
            ID = a->Value;
            break;
        case S::OnClick:
            OnClickText = a->Value;
            break;
        case S::OnFocus:
            OnFocusText = a->Value;
            break;
        case S::OnBlur:
            OnBlurText = a->Value;
            break;
        case S::OnChange:
            OnChangeText = a->Value;
            break;
        case S::ReadOnly:
            ReadOnly = true;
            break;
        default:
            break;
        }
    }
    Disabled = DisabledValue(attributes.Find(S::Disabled));
    // The whole attribute list is kept as text as well as in the fields read above.
    AttributeLines = attributes.CreateStringList();
    if (document != nullptr) {
        if (!ID.empty()) {
            document->IDNameList.AddObject(ID, this);
        }
        // Only a positive TABINDEX enters the tab order, and only when the control has a document.
        if (const TAttribute* tab = attributes.Find(S::TabIndex); tab != nullptr && tab->NumValue > 0) {
            TDocumentForms& forms = FormsOf(*document);
            char key[32];
            // The key is the index zero-padded to five digits followed by the arrival count padded
            // to three, so TABINDEX 7 with 3 entries already present gives "00007003". Ordering
            // the keys as text therefore sorts by index first and by arrival second.
            std::snprintf(key, sizeof key, "%.5d%.3d", tab->NumValue,
                          static_cast<int>(forms.TabOrder.size()));
            forms.TabOrder.emplace_back(key, this);
        }
    }
}

TFormControlObj::~TFormControlObj() {
    // The window goes after this object's derived parts: no event may reach them.
    if (Window) {
        Window->OnEnter = nullptr;
        Window->OnExit = nullptr;
        Window->OnClick = nullptr;
        // OnKeyDown is cleared as well, because edits and radio buttons set it to lambdas that
        // capture this.
        Window->OnKeyDown = nullptr;
    }
}

// The text is decoded with the control's code page, falling back to the system code page when that
// decoding does not succeed. The result is converted to UTF-8 for the widgets.
std::string TFormControlObj::ToControlText(std::string_view bytes) const {
    std::u16string wide;
    if (!TryDecodeCodePage(bytes, CodePage, wide)) {
        wide = DecodeCodePage(bytes, SystemCodePage());
    }
    return Utf16ToUtf8(wide);
}

// This reverses ToControlText for submission: UTF-8 goes back to bytes in the control's code page,
// or in the system page when that page is not supported.
std::string TFormControlObj::FromControlText(std::string_view utf8) const {
    const std::u16string wide = Utf8ToUtf16(utf8);
    if (IsCodePageSupported(CodePage)) {
        return EncodeCodePage(wide, CodePage);
    }
    return EncodeCodePage(wide, SystemCodePage());
}

// Returns null when no widgets are available, and each caller checks for that. Otherwise Window
// owns the new widget, which stays hidden at x = -4000 with the current Font, enabled state and
// hint until the control is placed.
template <class T> T* TFormControlObj::MakeWindow() {
    if (!WidgetsAvailable()) {
        return nullptr;
    }
    auto window = std::make_unique<T>(nullptr);
    T* raw = window.get();
    Window = std::move(window);
    TDocumentForms* forms = Document != nullptr ? Document->Forms.get() : nullptr;
    if (forms != nullptr && forms->Surface != nullptr) {
        raw->SetParent(forms->Surface);
    }
    raw->SetVisible(false);
    raw->SetBounds(-4000, 0, raw->Width(), raw->Height());
    raw->SetFont(Font);
    raw->SetEnabled(!Disabled);
    if (!Title.empty()) {
        raw->SetHint(ToControlText(Title));
        raw->SetShowHint(true);
    }
    // HookWindow dereferences Window, so it must run after the assignment above.
    HookWindow();
    return raw;
}

// The template is defined in this file, so every widget type used by the controls is instantiated
// here explicitly.
template TEdit* TFormControlObj::MakeWindow<TEdit>();
template TButton* TFormControlObj::MakeWindow<TButton>();
template TCheckBox* TFormControlObj::MakeWindow<TCheckBox>();
template TRadioButton* TFormControlObj::MakeWindow<TRadioButton>();
template TListBox* TFormControlObj::MakeWindow<TListBox>();
template TComboBox* TFormControlObj::MakeWindow<TComboBox>();
template TMemo* TFormControlObj::MakeWindow<TMemo>();

void TFormControlObj::HookWindow() {
    Window->OnEnter = [this](TComponent*) { HandleEnter(); };
    Window->OnExit = [this](TComponent*) { HandleExit(); };
    Window->OnClick = [this](TComponent*) {
        // Quiet is set while code changes a widget's text or check state, so those changes do not
        // count as user clicks.
        if (!Quiet) {
            HandleClick();
        }
    };
}

void TFormControlObj::HandleEnter() {
    // Copies of the document and detached controls fire no focus events and do not remember a
    // value.
    if (Document == nullptr || Document->IsCopy) {
        return;
    }
    Focused = true;
    TFormEvents& events = FormsOf(*Document).Events;
    if (events.OnControlFocus) {
        events.OnControlFocus(this);
    }
    if (events.OnObjectFocus && !OnFocusText.empty()) {
        events.OnObjectFocus(this, OnFocusText);
    }
    if (!OnChangeText.empty()) {
        // The value at focus time is stored so that HandleExit can tell whether it changed.
        RememberValue();
    }
}

void TFormControlObj::HandleExit() {
    Focused = false;
    if (Document == nullptr) {
        return;
    }
    // The change event fires before the blur event.
    if (!OnChangeText.empty()) {
        ReportChange();
    }
    TFormEvents& events = FormsOf(*Document).Events;
    if (events.OnObjectBlur && !OnBlurText.empty()) {
        events.OnObjectBlur(this, OnBlurText);
    }
}

void TFormControlObj::HandleClick() {
    if (Document == nullptr) {
        return;
    }
    TFormEvents& events = FormsOf(*Document).Events;
    if (events.OnObjectClick) {
        events.OnObjectClick(this, OnClickText);
    }
}

void TFormControlObj::ApplyProperties(TProperties& props) {
    using P = TPropIndex;
    Font = ToPlatformFont(props.Font());
    if (Window) {
        Window->SetFont(Font);
    }
    // Percentages are resolved against 100 in both directions.
    const TBoxValues box = props.GetBoxValues(100, 100, props.EmPixels, props.ExPixels);
    auto margin = [&](P p, int unset) {
        const int v = box[p];
        // An unassigned or negative margin takes the default, 0 horizontally and 1 vertically.
        // Larger values are capped, so margin-left 40000 becomes 32000.
        return v < 0 || !props.IsAssigned(p) ? unset : std::min(v, MaxControlExtent);
    };
    MarginLeft = margin(P::MarginLeft, 0);
    MarginRight = margin(P::MarginRight, 0);
    MarginTop = margin(P::MarginTop, 1);
    MarginBottom = margin(P::MarginBottom, 1);
    BorderStyled = props.GetBorderStyle() != TCssBorderStyle::None;
    if (BorderStyled) {
        BorderLeft = std::clamp(box[P::BorderLeftWidth], 0, MaxControlExtent);
        BorderRight = std::clamp(box[P::BorderRightWidth], 0, MaxControlExtent);
        BorderTop = std::clamp(box[P::BorderTopWidth], 0, MaxControlExtent);
        BorderBottom = std::clamp(box[P::BorderBottomWidth], 0, MaxControlExtent);
        // Border widths are folded into the margins: an unset top margin (1) plus a 2 pixel top
        // border gives MarginTop 3.
        MarginLeft += BorderLeft;
        MarginRight += BorderRight;
        MarginTop += BorderTop;
        MarginBottom += BorderBottom;
    }
    // Numbers are clamped to 0 to 32000. Text has its trailing spaces trimmed, and "auto" or empty
    // text keeps the current value. A percent is accepted only from 1 to 100 and only when percent
    // is non-null, so "50%" gives SpecWidth 50 with PercentWidth set and "120%" is ignored. Other
    // lengths go through LengthConv, and a negative result is ignored.
    auto length = [&](P p, int& value, bool* percent) {
        if (!props.IsAssigned(p)) {
            return;
        }
        const TPropValue& v = props[p];
        if (v.IsNumber()) {
            value = std::clamp(v.AsInt(), 0, MaxControlExtent);
            return;
        }
        std::string t(v.Text());
        while (!t.empty() && t.back() == ' ') {
            t.pop_back();
        }
        if (t.empty() || t == "auto") {
            return;
        }
        if (t.back() == '%') {
            const int n = LengthConv(t, false, 100, -1, props.EmPixels, props.ExPixels);
            if (percent != nullptr && n > 0 && n <= 100) {
                value = n;
                *percent = true;
            }
            return;
        }
        const int n = LengthConv(t, false, 0, -1, props.EmPixels, props.ExPixels);
        if (n >= 0) {
            value = std::min(n, MaxControlExtent);
        }
    };
    length(P::Width, SpecWidth, &PercentWidth);
    int h = -1;
    // Height gets no percent flag, so a percent height never applies.
    length(P::Height, h, nullptr);
    if (h >= 0) {
        // The vertical borders come out of the height, so 30 with 2 pixel top and bottom borders
        // gives 26, and the result never goes below 0.
        SpecHeight = std::max(0, h - BorderTop - BorderBottom);
    }
    if (const auto va = props.GetVertAlign()) {
        // Only these four alignments are mapped; any other leaves VertAlign unchanged.
        switch (*va) {
        case TVerticalAlign::Top:
            VertAlign = CtlAlignTop;
            break;
        case TVerticalAlign::Middle:
            VertAlign = CtlAlignMiddle;
            break;
        case TVerticalAlign::Baseline:
            VertAlign = CtlAlignBaseline;
            break;
        case TVerticalAlign::Bottom:
            VertAlign = CtlAlignBottom;
            break;
        default:
            break;
        }
    }
    if (props.IsAssigned(P::BackgroundColor)) {
        BkColor = props.GetBackgroundColor();
    }
    if (PercentWidth && Window) {
        // With a percent width the window is parked off screen 10 pixels wide and keeps its
        // height.
        Window->SetBounds(-4000, 0, 10, Window->Height());
    }
}

void TFormControlObj::PaintImage(TCanvas&, int, int) {}

// Callers ask for index 0, 1 and so on; true means text holds the pair for that index, false means
// there are no more. The base yields only one pair, for hidden inputs: Name "a" with Value "b"
// gives "a=b".
bool TFormControlObj::SubmitPair(int index, std::string& text) {
    // Hidden inputs (and the base behaviour): Name=Value once.
    if (index != 0 || Kind != TFormControlKind::Hidden) {
        return false;
    }
    text = Name + "=" + Value;
    return true;
}

void TFormControlObj::RestoreValue(int, const std::string& text) {
    // Only hidden inputs keep a restored value here; other kinds must handle it themselves.
    if (Kind == TFormControlKind::Hidden) {
        Value = text;
    }
}

int TFormControlObj::TextHeight() {
    // These metrics use the control's Font with whichever text metrics provider is current.
    return TextMetrics().Face(Font).Metric().Height;
}

int TFormControlObj::AverageCharWidth() {
    return TextMetrics().Face(Font).Metric().AveCharWidth;
}

int TFormControlObj::TextWidthOf(const std::string& utf8) {
    return TextMetrics().Face(Font).TextWidth(Utf8ToUtf16(utf8));
}

} // namespace qv
