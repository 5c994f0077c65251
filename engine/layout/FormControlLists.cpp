// SELECT as a list box or a drop-down list, and TEXTAREA as a multi-line edit.

#include "engine/layout/FormControls.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/Properties.h"
#include "platform/CodePage.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "platform/Memo.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

using S = TSymbol;

namespace {

// Sizes count a vertical scroll bar as the classic 16 pixels, whatever the platform style
// draws, so that a page lays out the same everywhere.
constexpr int ControlScrollBarWidth = 16;


// The change goes to the viewer's OnObjectChange with the control's change script text; a control
// outside a document, or a viewer without that handler, raises nothing.
void RaiseChange(TFormControlObj& control) {
    if (control.Document == nullptr) {
        return;
    }
    TFormEvents& events = FormsOf(*control.Document).Events;
    if (events.OnObjectChange) {
        events.OnObjectChange(&control, control.OnChangeText);
    }
}

} // namespace

// ---- options ----

void ThtOptionStringList::Add(const std::string& text, std::unique_ptr<TOptionObj> option) {
    // An empty display text is kept as a single space; texts and options are pushed together, so
    // index i names the same option in both vectors.
    Texts.push_back(text.empty() ? std::string(" ") : text);
    Options.push_back(std::move(option));
}

void TOptionsFormControlObj::AddOption(std::u16string_view text, const std::string* value,
                                       bool selected, std::vector<std::string> attributeLines) {
    auto option = std::make_unique<TOptionObj>();
    const std::string shown = Utf16ToUtf8(text);
    // Without VALUE the submitted value is the shown text turned back into document bytes, so an
    // option "Red" with no VALUE submits "Red" in the page's code page.
    option->Value = value != nullptr ? *value : FromControlText(shown);
    option->Selected = selected;
    option->AttributeLines = std::move(attributeLines);
    Options.Add(shown, std::move(option));
}

void TOptionsFormControlObj::ApplyProperties(TProperties& props) {
    TFormControlObj::ApplyProperties(props);
    // The style's background reaches the window only when a window exists and the style set a
    // colour; clNone leaves the platform's own.
    if (Window && BkColor != clNone) {
        Window->SetColor(BkColor);
    }
}

// Each display text is measured in the control's font; no options gives 0, so the box is then just
// scroll bar and padding wide.
int TOptionsFormControlObj::WidestOption() {
    int widest = 0;
    for (std::size_t i = 0; i < Options.Count(); ++i) {
        widest = std::max(widest, TextWidthOf(Options.Text(i)));
    }
    return widest;
}

// ---- list box ----

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList* document, ThtmlForm* form,
                                               const TAttributeList& attributes,
                                               int sourcePosition, int codePage)
    : TOptionsFormControlObj(document, form, TFormControlKind::ListBox, attributes,
                             sourcePosition, codePage) {
    // MULTIPLE counts by its presence alone, whatever its value.
    Multiple = attributes.Find(S::Multiple) != nullptr;
    if (const TAttribute* size = attributes.Find(S::Size)) {
        SizeAttr = std::min(size->NumValue, 1000); // keeps the height far from overflowing
    }
    // MakeWindow yields null where no window can be made; the multi-select rule then lives only in
    // Multiple, which SetSelected consults.
    if (TListBox* list = MakeWindow<TListBox>()) {
        list->SetMultiSelect(Multiple);
    }
}

TListBox* TListBoxFormControlObj::List() const {
    return static_cast<TListBox*>(Window.get());
}

// Reads the window when there is one, else the stored flags; an index beyond the flags, which only
// resets and SetSelected size, reads as unselected.
bool TListBoxFormControlObj::Selected(int index) const {
    if (Window) {
        return List()->Selected(index);
    }
    return index >= 0 && index < static_cast<int>(SelectedState.size()) &&
           SelectedState[static_cast<std::size_t>(index)];
}

void TListBoxFormControlObj::SetSelected(int index, bool value) {
    if (index < 0 || index >= static_cast<int>(Options.Count())) {
        return;
    }
    // Grows the flags to the option count, so options added since the last reset can be selected.
    SelectedState.resize(Options.Count(), false);
    // A single-selection box clears every flag before setting one; deselecting never touches the
    // others.
    if (!Multiple && value) {
        std::fill(SelectedState.begin(), SelectedState.end(), false);
    }
    SelectedState[static_cast<std::size_t>(index)] = value;
    if (Window) {
        List()->SetSelected(index, value);
    }
}

void TListBoxFormControlObj::ResetValue() {
    // Every flag is cleared and the window's items rebuilt from the display texts before the
    // SELECTED options are applied.
    SelectedState.assign(Options.Count(), false);
    if (Window) {
        std::vector<std::string> items;
        for (std::size_t i = 0; i < Options.Count(); ++i) {
            items.push_back(Options.Text(i));
        }
        List()->SetItems(items);
        List()->ClearSelection();
    }
    bool any = false;
    for (std::size_t i = 0; i < Options.Count(); ++i) {
        if (Options.Option(i).Selected) {
            SetSelected(static_cast<int>(i), true); // in a single-selection box the last wins
            any = true;
        }
    }
    // With no SELECTED option the first one is selected; on an empty list SetSelected rejects
    // index 0 and nothing is selected.
    if (!any) {
        SetSelected(0, true);
    }
    if (Window) {
        List()->SetTopIndex(0);
    }
}

void TListBoxFormControlObj::RememberValue() {
    const int n = static_cast<int>(Options.Count());
    RememberedCount = n;
    // Keeps the option count and the flags of at most the first 51 options; ReportChange sees a
    // change in the count or in those flags, not in options past the 51st.
    Remembered.assign(static_cast<std::size_t>(std::min(n, 51)), false);
    for (int i = 0; i < std::min(n, 51); ++i) {
        Remembered[static_cast<std::size_t>(i)] = Selected(i);
    }
}

void TListBoxFormControlObj::ReportChange() {
    const int n = static_cast<int>(Options.Count());
    bool changed = n != RememberedCount;
    for (int i = 0; !changed && i < std::min(n, 51); ++i) {
        changed = Remembered[static_cast<std::size_t>(i)] != Selected(i);
    }
    if (changed) {
        RaiseChange(*this);
    }
}

// One pair slot per option: index i yields "name=value" when option i is selected and an empty
// text otherwise, and false past the last option ends the walk.
bool TListBoxFormControlObj::SubmitPair(int index, std::string& text) {
    if (index < 0 || index >= static_cast<int>(Options.Count())) {
        return false;
    }
    text = Selected(index) ? Name + "=" + Options.Option(static_cast<std::size_t>(index)).Value
                           : std::string();
    return true;
}

void TListBoxFormControlObj::RestoreValue(int index, const std::string& text) {
    // The first restored line (index 0) starts from a clean state with option 0 selected, so a
    // value matching no option still leaves a selection.
    if (index == 0) {
        SelectedState.assign(Options.Count(), false);
        if (Window) {
            List()->ClearSelection();
        }
        SetSelected(0, true);
    }
    // Only the first match of the first line clears option 0; matches of later lines add to the
    // selection, except that a single-selection box keeps just the last one set.
    bool first = index == 0;
    for (std::size_t i = 0; i < Options.Count(); ++i) {
        // Values are compared ASCII case-insensitively with every option, so several options
        // sharing the matching value all get selected.
        if (SameTextAscii(Options.Option(i).Value, text)) {
            if (first) {
                SetSelected(0, false); // the stand-in selection gives way to a real one
                first = false;
            }
            SetSelected(static_cast<int>(i), true);
        }
    }
}

void TListBoxFormControlObj::FitSize() {
    const int itemHeight = TextHeight();
    if (SpecWidth >= 0 && !PercentWidth) {
        Width = SpecWidth;
    } else {
        // Width from content: widest text plus scroll bar plus 10 pixels of padding; a percent
        // width also takes this natural width here.
        Width = WidestOption() + ControlScrollBarWidth + 10;
    }
    int size = SizeAttr;
    // Without a usable SIZE the box shows between one and eight rows: 3 options give 3, 12 give 8,
    // none gives 1.
    if (size < 1) {
        size = std::max(1, std::min(8, static_cast<int>(Options.Count())));
    }
    const int frame = 4;
    // E.g. a 16-pixel text height and size 3 give 16 * 3 + 4 = 52 pixels; an explicit height
    // replaces only the rows, the frame is still added.
    Height = (SpecHeight > 0 ? SpecHeight : itemHeight * size) + frame;
}

// ---- combo box ----

TComboFormControlObj::TComboFormControlObj(TSectionList* document, ThtmlForm* form,
                                           const TAttributeList& attributes, int sourcePosition,
                                           int codePage)
    : TOptionsFormControlObj(document, form, TFormControlKind::Combo, attributes, sourcePosition,
                             codePage) {
    // A null result leaves a combo without a window, which keeps its selection in Index.
    if (TComboBox* combo = MakeWindow<TComboBox>()) {
        (void)combo;
    }
}

TComboBox* TComboFormControlObj::Combo() const {
    return static_cast<TComboBox*>(Window.get());
}

int TComboFormControlObj::ItemIndex() const {
    return Window ? Combo()->ItemIndex() : Index;
}

// Any index outside -1..count-1 becomes -1 (no selection), so Index never points past the options.
void TComboFormControlObj::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(Options.Count())) {
        index = -1;
    }
    Index = index;
    if (Window) {
        Combo()->SetItemIndex(index);
    }
}

void TComboFormControlObj::ResetValue() {
    if (Window) {
        std::vector<std::string> items;
        for (std::size_t i = 0; i < Options.Count(); ++i) {
            items.push_back(Options.Text(i));
        }
        Combo()->SetItems(items);
    }
    // The last SELECTED option wins; with none the first is chosen, and an empty list gets -1.
    int selected = Options.Count() > 0 ? 0 : -1;
    for (std::size_t i = 0; i < Options.Count(); ++i) {
        if (Options.Option(i).Selected) {
            selected = static_cast<int>(i);
        }
    }
    SetItemIndex(selected);
}

void TComboFormControlObj::RememberValue() {
    Remembered = ItemIndex();
}

void TComboFormControlObj::ReportChange() {
    if (ItemIndex() != Remembered) {
        RaiseChange(*this);
    }
}

// A combo has exactly one pair slot; with no valid selection the slot holds an empty text but is
// still reported, so the walk moves on.
bool TComboFormControlObj::SubmitPair(int index, std::string& text) {
    if (index != 0) {
        return false;
    }
    const int i = ItemIndex();
    text = i >= 0 && i < static_cast<int>(Options.Count())
               ? Name + "=" + Options.Option(static_cast<std::size_t>(i)).Value
               : std::string();
    return true;
}

void TComboFormControlObj::RestoreValue(int, const std::string& text) {
    // The first option whose value matches ASCII case-insensitively is chosen; with no match the
    // current selection stays.
    for (std::size_t i = 0; i < Options.Count(); ++i) {
        if (SameTextAscii(Options.Option(i).Value, text)) {
            SetItemIndex(static_cast<int>(i));
            return;
        }
    }
}

void TComboFormControlObj::FitSize() {
    if (SpecWidth >= 0 && !PercentWidth) {
        Width = SpecWidth;
    } else {
        // Widest text plus scroll bar, 10 pixels of padding and 4 more for the frame.
        Width = WidestOption() + ControlScrollBarWidth + 10 + 4;
    }
    // A specified height of 9 pixels or less is ignored in favour of text height plus 8, e.g. 16 +
    // 8 = 24.
    Height = SpecHeight > 9 ? SpecHeight : TextHeight() + 8;
}

// ---- text area ----

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList* document, ThtmlForm* form,
                                                 const TAttributeList& attributes,
                                                 int sourcePosition, int codePage)
    : TFormControlObj(document, form, TFormControlKind::TextArea, attributes, sourcePosition,
                      codePage) {
    // WRAP is matched ASCII case-insensitively; only "off" and "hard" are recognised, any other
    // value keeps the default soft wrap.
    if (const TAttribute* wrap = attributes.Find(S::Wrap)) {
        if (SameTextAscii(wrap->Value, "off")) {
            Wrap = TTextAreaWrap::Off;
        } else if (SameTextAscii(wrap->Value, "hard")) {
            Wrap = TTextAreaWrap::Hard;
        }
    }
    // Non-positive ROWS or COLS are ignored and large ones capped at 1000, which keeps the
    // computed size from overflowing.
    if (const TAttribute* rows = attributes.Find(S::Rows); rows != nullptr && rows->NumValue > 0) {
        Rows = std::min(rows->NumValue, 1000);
    }
    if (const TAttribute* cols = attributes.Find(S::Cols); cols != nullptr && cols->NumValue > 0) {
        Cols = std::min(cols->NumValue, 1000);
    }
    if (TMemo* memo = MakeWindow<TMemo>()) {
        memo->SetWordWrap(Wrap != TTextAreaWrap::Off);
        // Without wrap, long lines need a horizontal scroll bar too; wrapped text needs only the
        // vertical one.
        memo->SetScrollBars(Wrap == TTextAreaWrap::Off ? ssBoth : ssVertical);
        memo->SetReadOnly(ReadOnly);
    }
}

TMemo* TTextAreaFormControlObj::Memo() const {
    return static_cast<TMemo*>(Window.get());
}

std::string TTextAreaFormControlObj::Text() const {
    return Window ? Memo()->Text() : ShownText;
}

void TTextAreaFormControlObj::SetText(const std::string& utf8) {
    ShownText = utf8;
    if (Window) {
        // Quiet stays set while the memo's text is replaced, so a change the window reports during
        // the call raises nothing; the caret then goes to the start so the text shows from its
        // beginning.
        Quiet = true;
        Memo()->SetText(utf8);
        Memo()->CaretToStart();
        Quiet = false;
    }
}

void TTextAreaFormControlObj::ApplyProperties(TProperties& props) {
    TFormControlObj::ApplyProperties(props);
    if (Window && BkColor != clNone) {
        Window->SetColor(BkColor);
    }
    // A percent-width area is parked off screen with a 50-pixel width at its current height until
    // PlaceControlWindow moves it into place.
    if (PercentWidth && Window) {
        Window->SetBounds(-4000, 0, 50, Window->Height());
    }
}

void TTextAreaFormControlObj::ResetValue() {
    // The parser's UTF-16 text becomes the shown UTF-8 text; this also resets what an area without
    // a window reports.
    SetText(Utf16ToUtf8(InitialText));
}

void TTextAreaFormControlObj::RememberValue() {
    Remembered = Text();
}

void TTextAreaFormControlObj::ReportChange() {
    if (Text() != Remembered) {
        RaiseChange(*this);
    }
}

bool TTextAreaFormControlObj::SubmitPair(int index, std::string& text) {
    if (index != 0) {
        return false;
    }
    std::string body;
    // Hard wrap submits the lines as the memo lays them out, joined by CR LF, so a break the
    // reader saw becomes a line end in the value; without a window the stored text is sent.
    if (Wrap == TTextAreaWrap::Hard && Window) {
        bool first = true;
        for (const std::string& line : Memo()->VisualLines()) {
            if (!first) {
                body += "\r\n";
            }
            body += line;
            first = false;
        }
    } else {
        body = Text();
    }
    // The UTF-8 text goes back to document bytes before it joins the name.
    text = Name + "=" + FromControlText(body);
    return true;
}

void TTextAreaFormControlObj::RestoreValue(int, const std::string& text) {
    // Restored text arrives as document bytes and is converted for the control; SetText keeps the
    // change quiet.
    SetText(ToControlText(text));
}

void TTextAreaFormControlObj::FitSize() {
    const int lineHeight = TextHeight();
    const int frame = 4;
    const int charWidth = AverageCharWidth();
    // The client width holds COLS characters; the frame and the vertical scroll bar (every
    // wrap mode shows one) come on top.
    Width = SpecWidth >= 0 && !PercentWidth
                ? SpecWidth
                : charWidth * Cols + 5 + frame + ControlScrollBarWidth;
    Height = SpecHeight > 0 ? SpecHeight : lineHeight * Rows + 5 + frame;
    if (Window && Width > 0) {
        // The visual lines of hard wrap follow the window's width even before it shows.
        Window->SetBounds(Window->Left(), Window->Top(), Width, Height);
    }
}

} // namespace qv
