#pragma once
// HTML forms shown with real platform controls. A form control object stands in the
// document for one INPUT, SELECT or TEXTAREA: it owns the platform window, knows its name
// and initial value, takes its box from the style, reports focus, clicks and changes to the
// viewer's events and yields its name=value pairs when its form is submitted. Forms group
// the controls in document order and collect the pairs.
//
// Windows exist only where windows can be made (a running GUI application); a headless
// parse keeps the objects and their initial values, so layout and submitting still work.

#include "engine/layout/LayoutTypes.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/Symbols.h"
#include "platform/Colors.h"
#include "platform/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TAttributeList;
class TBitmap;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TListBox;
class TMemo;
class TProperties;
class TRadioButton;
class TWinControl;
class ThtmlForm;

// Vertical alignment codes of a control in its line (the style's numbering).
enum : int { CtlAlignTop = 1, CtlAlignMiddle = 2, CtlAlignBaseline = 3, CtlAlignBottom = 4 };

enum class TFormControlKind {
    Text,
    Password,
    File,
    Submit,
    Reset,
    Button,
    Browse, // the button of a file input
    CheckBox,
    Radio,
    Hidden,
    Image,
    ListBox,
    Combo,
    TextArea
};

// The INPUT type for a TYPE text: lower-cased, its first 20 characters; anything unknown
// is a text edit.
TFormControlKind InputKindOf(std::string_view type);

// What the document passes on to the viewer; empty slots do nothing.
struct TFormEvents {
    std::function<void(TFormControlObj* control, const std::string& text)> OnObjectClick;
    std::function<void(TFormControlObj* control, const std::string& text)> OnObjectFocus;
    std::function<void(TFormControlObj* control, const std::string& text)> OnObjectBlur;
    std::function<void(TFormControlObj* control, const std::string& text)> OnObjectChange;
    std::function<void(TFormControlObj* control, std::string& text)> OnFileBrowse;
    std::function<void(const std::string& action, const std::string& target,
                       const std::string& encType, const std::string& method,
                       const std::vector<std::string>& results)>
        OnFormSubmit;
    // A control got the focus: the viewer scrolls it into view.
    std::function<void(TFormControlObj* control)> OnControlFocus;
};

class TFormControlObj : public TIDObject {
public:
    TFormControlObj(TSectionList* document, ThtmlForm* form, TFormControlKind kind,
                    const TAttributeList& attributes, int sourcePosition, int codePage);
    ~TFormControlObj() override;
    TFormControlObj(const TFormControlObj&) = delete;
    TFormControlObj& operator=(const TFormControlObj&) = delete;

    // Slots in the order the design gives them.
    virtual int PositionY() const { return YValue; }
    virtual TWinControl* Control() const { return Window.get(); }
    // Losing the focus: raises OnObjectChange when the value differs from the remembered one.
    virtual void ReportChange() {}
    // Gaining the focus: remembers the value ReportChange compares with.
    virtual void RememberValue() {}
    virtual void ApplyProperties(TProperties& props);
    // Draws the control's picture with its top-left corner at (x, y) (printing).
    virtual void PaintImage(TCanvas& canvas, int x, int y);
    virtual void ResetValue() {}
    // Pair `index` of this control in `text` (empty for none); false when there are no more.
    virtual bool SubmitPair(int index, std::string& text);
    virtual void RestoreValue(int index, const std::string& text);
    virtual void BeginRestore() {}
    // Works out Width and Height before layout.
    virtual void FitSize() {}

    int YPosition() const override { return PositionY(); }
    bool Hidden() const { return Kind == TFormControlKind::Hidden; }
    bool HasWindow() const { return Window != nullptr; }
    int FullWidth() const { return Width + MarginLeft + MarginRight; }
    int FullHeight() const { return Height + MarginTop + MarginBottom; }

    // Text as the control shows it (UTF-8) from document bytes, and back.
    std::string ToControlText(std::string_view bytes) const;
    std::string FromControlText(std::string_view utf8) const;

    // Platform events (public so that forms and tests can drive them).
    void HandleEnter();
    void HandleExit();
    virtual void HandleClick();

    TSectionList* Document;
    ThtmlForm* Form;
    TFormControlKind Kind;
    int SourcePosition;
    int CodePage;
    std::string Name;
    std::string Value;
    std::string Title;
    std::string ID;
    std::string OnClickText;
    std::string OnFocusText;
    std::string OnBlurText;
    std::string OnChangeText;
    bool Disabled = false;
    bool ReadOnly = false;
    std::vector<std::string> AttributeLines;
    // The box: margins (borders included when the style gives one), borders, size.
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginTop = 1;
    int MarginBottom = 1;
    int BorderLeft = 0;
    int BorderRight = 0;
    int BorderTop = 0;
    int BorderBottom = 0;
    bool BorderStyled = false; // the style gives a border: the platform border goes
    int Width = 10;
    int Height = 10;
    int SpecWidth = -1; // pixels, or percent when PercentWidth
    int SpecHeight = -1;
    bool PercentWidth = false;
    int VertAlign = CtlAlignBottom;
    TColor BkColor = clNone;
    bool Focused = false;
    TFont Font;
    // Where layout put it: the section offset of its placeholder, the line's document y.
    int Pos = 0;
    int YValue = 0;
    // Where painting put it last (window coordinates) and whether this pass did.
    int DrawLeft = -4000;
    int DrawTop = 0;
    bool Painted = false;
    // Raises no events while code changes the control (reset, restore).
    bool Quiet = false;

protected:
    // Makes the window (when windows can be made) parented to the document's surface and
    // placed off screen; hooks focus and blur.
    template <class T> T* MakeWindow();
    void HookWindow();
    int TextHeight();
    int AverageCharWidth();
    int TextWidthOf(const std::string& utf8);

    std::unique_ptr<TWinControl> Window;
};

class TEditFormControlObj : public TFormControlObj {
public:
    TEditFormControlObj(TSectionList* document, ThtmlForm* form, TFormControlKind kind,
                        const TAttributeList& attributes, int sourcePosition, int codePage);
    void ReportChange() override;
    void RememberValue() override;
    void ApplyProperties(TProperties& props) override;
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void ResetValue() override;
    bool SubmitPair(int index, std::string& text) override;
    void RestoreValue(int index, const std::string& text) override;
    void FitSize() override;
    // The text shown (UTF-8).
    std::string Text() const;
    void SetText(const std::string& utf8);

    int Size = 0;
    int MaxLength = 0;
    TFormControlObj* BrowseButton = nullptr;

private:
    TEdit* Edit() const;
    std::string ShownText; // without a window
    std::string Remembered;
};

class TButtonFormControlObj : public TFormControlObj {
public:
    TButtonFormControlObj(TSectionList* document, ThtmlForm* form, TFormControlKind kind,
                          const TAttributeList& attributes, int sourcePosition, int codePage);
    void PaintImage(TCanvas& canvas, int x, int y) override;
    bool SubmitPair(int index, std::string& text) override;
    void FitSize() override;
    void HandleClick() override;

    std::string Caption; // UTF-8
    TEditFormControlObj* LinkedEdit = nullptr; // browse buttons

private:
    std::shared_ptr<TBitmap> Picture;
};

class TCheckBoxFormControlObj : public TFormControlObj {
public:
    TCheckBoxFormControlObj(TSectionList* document, ThtmlForm* form, TFormControlKind kind,
                            const TAttributeList& attributes, int sourcePosition, int codePage);
    void ReportChange() override;
    void RememberValue() override;
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void ResetValue() override;
    bool SubmitPair(int index, std::string& text) override;
    void RestoreValue(int index, const std::string& text) override;
    void BeginRestore() override;
    void FitSize() override;
    bool Checked() const;
    void SetChecked(bool value);

    bool InitialChecked = false;

protected:
    bool CheckedState = false; // without a window
    bool Remembered = false;
};

class TRadioButtonFormControlObj : public TCheckBoxFormControlObj {
public:
    TRadioButtonFormControlObj(TSectionList* document, ThtmlForm* form,
                               const TAttributeList& attributes, int sourcePosition,
                               int codePage);
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void FitSize() override;
    void HandleClick() override;
    void SetTabStop(bool value);
    // Arrow keys move the check inside the group; false for other keys.
    bool HandleArrow(std::uint16_t key);
};

class THiddenFormControlObj : public TFormControlObj {
public:
    using TFormControlObj::TFormControlObj;
};

class TImageFormControlObj : public TFormControlObj {
public:
    TImageFormControlObj(TSectionList* document, ThtmlForm* form,
                         const TAttributeList& attributes, int sourcePosition, int codePage);
    bool SubmitPair(int index, std::string& text) override;
    // A click at (x, y) inside the picture: focus, OnObjectClick, then submit unless disabled.
    void ImageClick(int x, int y);

    TImageObj* Image = nullptr;
    // The point inside the picture of the last hit test that found it.
    int HitX = 0;
    int HitY = 0;

private:
    int ClickX = -1;
    int ClickY = -1;
};

// The options of a SELECT: display texts (UTF-8, a space for an empty one) with their
// submitted value, selected flag and attribute lines.
struct TOptionObj {
    std::string Value; // document bytes
    bool Selected = false;
    std::vector<std::string> AttributeLines;
};

class ThtOptionStringList {
public:
    void Add(const std::string& text, std::unique_ptr<TOptionObj> option);
    std::size_t Count() const { return Texts.size(); }
    const std::string& Text(std::size_t i) const { return Texts[i]; }
    TOptionObj& Option(std::size_t i) const { return *Options[i]; }

private:
    std::vector<std::string> Texts;
    std::vector<std::unique_ptr<TOptionObj>> Options;
};

// What list boxes and combo boxes share: the options and their widest text.
class TOptionsFormControlObj : public TFormControlObj {
public:
    using TFormControlObj::TFormControlObj;
    // An option read by the parser: its text, VALUE when given (document bytes), the
    // SELECTED flag and the attribute lines.
    void AddOption(std::u16string_view text, const std::string* value, bool selected,
                   std::vector<std::string> attributeLines);
    void ApplyProperties(TProperties& props) override;

    ThtOptionStringList Options;
    int SizeAttr = 0;

protected:
    int WidestOption();
};

class TListBoxFormControlObj : public TOptionsFormControlObj {
public:
    TListBoxFormControlObj(TSectionList* document, ThtmlForm* form,
                           const TAttributeList& attributes, int sourcePosition, int codePage);
    void ReportChange() override;
    void RememberValue() override;
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void ResetValue() override;
    bool SubmitPair(int index, std::string& text) override;
    void RestoreValue(int index, const std::string& text) override;
    void FitSize() override;
    bool Selected(int index) const;
    void SetSelected(int index, bool value);

    bool Multiple = false;

private:
    TListBox* List() const;
    std::vector<bool> SelectedState; // without a window
    std::vector<bool> Remembered;
    int RememberedCount = 0;
};

class TComboFormControlObj : public TOptionsFormControlObj {
public:
    TComboFormControlObj(TSectionList* document, ThtmlForm* form,
                         const TAttributeList& attributes, int sourcePosition, int codePage);
    void ReportChange() override;
    void RememberValue() override;
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void ResetValue() override;
    bool SubmitPair(int index, std::string& text) override;
    void RestoreValue(int index, const std::string& text) override;
    void FitSize() override;
    int ItemIndex() const;
    void SetItemIndex(int index);

private:
    TComboBox* Combo() const;
    int Index = -1; // without a window
    int Remembered = -1;
};

enum class TTextAreaWrap { Off, Soft, Hard };

class TTextAreaFormControlObj : public TFormControlObj {
public:
    TTextAreaFormControlObj(TSectionList* document, ThtmlForm* form,
                            const TAttributeList& attributes, int sourcePosition, int codePage);
    // Text read by the parser (UTF-16 with CR LF line ends).
    void AddText(std::u16string_view text) { InitialText += text; }
    void ReportChange() override;
    void RememberValue() override;
    void ApplyProperties(TProperties& props) override;
    void PaintImage(TCanvas& canvas, int x, int y) override;
    void ResetValue() override;
    bool SubmitPair(int index, std::string& text) override;
    void RestoreValue(int index, const std::string& text) override;
    void FitSize() override;
    std::string Text() const;
    void SetText(const std::string& utf8);

    std::u16string InitialText;
    TTextAreaWrap Wrap = TTextAreaWrap::Soft;
    int Rows = 5;
    int Cols = 30;

private:
    TMemo* Memo() const;
    std::string ShownText;
    std::string Remembered;
};

class ThtmlForm {
public:
    // A form from FORM's attributes, or an implicit one without attributes.
    ThtmlForm(TSectionList* document, const TAttributeList* attributes);
    ~ThtmlForm();

    TFormControlObj* AddControl(std::unique_ptr<TFormControlObj> control);
    void ControlClicked(TFormControlObj* control);
    void RadioClicked(TRadioButtonFormControlObj* radio);
    void ResetControls();
    // Submits with `extra` (a pressed button's pair) added last; nothing without a handler.
    void SubmitTheForm(const std::string& extra);
    // The pairs collected as for submitting; `all` includes disabled controls.
    std::vector<std::string> Pairs(bool all) const;
    std::vector<std::string> GetFormSubmission() const { return Pairs(true); }
    void SetFormData(const std::vector<std::string>& lines);

    TSectionList* Document;
    std::string Method = "Get";
    std::string Action;
    std::string Target;
    std::string EncType;
    std::vector<std::unique_ptr<TFormControlObj>> Controls;
    int NonHiddenCount = 0;
};

// The document's forms and controls, the viewer's surface and events.
class TDocumentForms {
public:
    TDocumentForms();
    ~TDocumentForms();

    void Clear();
    ThtmlForm* NewForm(TSectionList* document, const TAttributeList* attributes);
    // Before layout: every control fits its size to its font and attributes. Values stay:
    // a relayout (a resized window) must not lose what the reader typed.
    void FitAll();
    // Every form's controls return to their initial values.
    void ResetAll();
    // After layout: controls with TABINDEX get their tab order numbers in key order.
    void ApplyTabOrder();
    // The form state the history keeps, one list per form.
    std::vector<std::vector<std::string>> SaveState() const;
    void RestoreState(const std::vector<std::vector<std::string>>& state);

    TWinControl* Surface = nullptr; // the viewer's paint surface, not owned
    TFormEvents Events;
    std::vector<std::unique_ptr<ThtmlForm>> Forms;
    std::vector<TFormControlObj*> AllControls;
    // "%.5d%.3d" of (TABINDEX, entry count) with the control.
    std::vector<std::pair<std::string, TFormControlObj*>> TabOrder;
};

// The document's form record, made on first use.
TDocumentForms& FormsOf(TSectionList& document);

// Creates a control for INPUT (by TYPE), SELECT or TEXTAREA in `form` and enters it in
// `section` (placeholder 2; file inputs two of them; image inputs an image object; hidden
// inputs nothing). Returns the control the parser fills and applies properties to.
TFormControlObj* AddFormControl(TSection& section, ThtmlForm& form, TSymbol tag,
                                const TAttributeList& attributes, TProperties& props,
                                int sourcePosition, bool inLink);

// The section's controls by offset (the section keeps them in offset order).
TFormControlObj* ControlAt(const TSection& section, int pos);
std::size_t ControlIndexFrom(const TSection& section, int pos);
// Characters from pos to the next control (9999 when there is none).
int CharsToNextControl(const TSection& section, int pos);
// Characters were deleted: each control's offset moves to newIndex[old offset].
void RemapControlOffsets(TSection& section, const std::vector<int>& newIndex);
// Percentage widths at the usable width of a section's layout.
void SizePercentControls(TSection& section, int usableWidth, int& maxWidth);

// The window y of a control's top in a line with the given baseline and text top.
int ControlTop(const TFormControlObj& control, int baseline, int textTop, int textHeight);
// Painting: moves a control's window to (x, y) in window coordinates and shows it.
void PlaceControlWindow(TFormControlObj& control, int x, int y);
// After a paint pass with the controls-shown flag: hides the windows it did not place
// whose line lies outside the visible band top..bottom (document y); a pass that painted
// only part of the window leaves the others where they are.
void HideUnpaintedControls(TSectionList& document, int top, int bottom);
// Makes every control's window visible (off screen until painted).
void ShowControlWindows(TSectionList& document);

} // namespace qv
