/*
 * Registers the streamable classes of the form framework with a TClassRegistry. Each class is
 * given its base plus the named properties, events and stored values a form stream may contain,
 * each bound to a getter and setter. Registration runs in groups: graphics helpers, control bases,
 * the form, menus, then concrete controls. Many properties use Ignored accessors, which return a
 * fixed value and discard what is read, so streams that contain them still load. Parent hooks
 * attach each control or menu item to the component it was read inside.
 */
#include "platform/StandardClasses.h"

#include "platform/Bevel.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/IdentTables.h"
#include "platform/Image.h"
#include "platform/ImageList.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/Panel.h"
#include "platform/Picture.h"
#include "platform/RadioGroup.h"
#include "platform/Shape.h"
#include "platform/SpeedButton.h"
#include "platform/Splitter.h"
#include "platform/StatusBar.h"
#include "platform/TreeView.h"
#include "platform/ValueReader.h"

namespace qv {

namespace {

// Size limits design tools store; the viewer does not enforce them.
class TSizeConstraints : public TPersistent {
public:
    // The reader writes these through the registrations below; no control consults them.
    int MaxHeight = 0;
    int MaxWidth = 0;
    int MinHeight = 0;
    int MinWidth = 0;
};

// Every control's Constraints resolve to this one instance, so each control read overwrites the
// values from the previous one.
TSizeConstraints& IgnoredConstraints() {
    static TSizeConstraints constraints;
    return constraints;
}

// Getter and setter of a property that is accepted and has no effect here.
template <class C, class V> auto Ignored(V value = V()) {
    // The getter returns the captured default (V() unless one is given, so 0 or false) and the
    // setter drops its argument. They are returned as a pair so callers can bind both with
    // structured bindings.
    return std::make_pair([value](C&) { return value; }, [](C&, V) {});
}

// Registers a boolean that reads as false and discards whatever is stored.
template <class C, class B> void IgnoreBoolean(B& b, const char* name) {
    auto [get, set] = Ignored<C, bool>();
    b.Boolean(name, get, set);
}

// Registers an integer that reads as 0 and discards whatever is stored.
template <class C, class B> void IgnoreInteger(B& b, const char* name) {
    auto [get, set] = Ignored<C, int>();
    b.Integer(name, get, set);
}

// The identifier names are still given to the builder, but the getter reads 0 and the setter drops
// the value.
template <class C, class B>
void IgnoreEnumeration(B& b, const char* name, std::vector<std::string> names) {
    auto [get, set] = Ignored<C, int>();
    b.Enumeration(name, std::move(names), get, set);
}

// These lists are shared: kAlignmentNames serves TStatusPanel, TLabel and TPanel,
// kBorderStyleNames serves TListBox and TPanel, and kBevelCutNames serves both TPanel bevels.
const std::vector<std::string> kAlignNames = {"alNone", "alTop",   "alBottom",
                                              "alLeft", "alRight", "alClient"};
const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kBorderStyleNames = {"bsNone", "bsSingle"};
const std::vector<std::string> kBevelCutNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

void RegisterGraphics(TClassRegistry& reg) {
    {
        auto b = RegisterClass<TFont, TPersistent>(reg, "TFont");
        // Colour, charset and cursor properties throughout this file pass an identifier table
        // alongside the accessors.
        b.Integer("Charset", &TFont::Charset, &TFont::SetCharset, &CharsetIdents());
        b.Integer("Color", &TFont::Color, &TFont::SetColor, &ColorIdents());
        b.Integer("Height", &TFont::Height, &TFont::SetHeight);
        b.String("Name", &TFont::Name, &TFont::SetName);
        b.Enumeration("Pitch", {"fpDefault", "fpVariable", "fpFixed"}, &TFont::Pitch,
                      &TFont::SetPitch);
        b.Integer("Size", &TFont::Size, &TFont::SetSize);
        // Style is a set, with one name per flag in the listed order.
        b.Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, &TFont::Style,
              &TFont::SetStyle);
    }
    {
        auto b = RegisterClass<TPicture, TPersistent>(reg, "TPicture");
        // A broken picture leaves the picture empty: decoration is not worth a failed start.
        b.StoredValue("Data",
                      [](TPicture& p, TValueReader& r) { p.LoadFromStreamedData(r.ReadBinary()); });
    }
    // TGraphic has no properties of its own and is registered before TBitmap, which derives from
    // it.
    RegisterClass<TGraphic, TPersistent>(reg, "TGraphic", false);
    {
        auto b = RegisterClass<TBitmap, TGraphic>(reg, "TBitmap", false);
        // Only the part that SplitBitmapData picks out is loaded; when the split fails, the bitmap
        // is left as it was.
        b.StoredValue("Data", [](TBitmap& bitmap, TValueReader& r) {
            const std::string data = r.ReadBinary();
            std::string_view bmp;
            if (SplitBitmapData(data, bmp)) {
                bitmap.LoadFromBytes(bmp);
            }
        });
    }
    {
        auto b = RegisterClass<TShapePen, TPersistent>(reg, "TPen");
        b.Integer("Color", &TShapePen::Color, &TShapePen::SetColor, &ColorIdents());
        b.Integer("Width", &TShapePen::Width, &TShapePen::SetWidth);
        b.Enumeration(
            "Style",
            {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
            &TShapePen::Style, &TShapePen::SetStyle);
        // Every pen mode name is listed so that any of them is accepted, but the value is dropped.
        IgnoreEnumeration<TShapePen>(b, "Mode",
                                     {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                                      "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen",
                                      "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                                      "pmNotMask", "pmXor", "pmNotXor"});
    }
    {
        auto b = RegisterClass<TShapeBrush, TPersistent>(reg, "TBrush");
        b.Integer("Color", &TShapeBrush::Color, &TShapeBrush::SetColor, &ColorIdents());
        b.Enumeration("Style",
                      {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                       "bsBDiagonal", "bsCross", "bsDiagCross"},
                      &TShapeBrush::Style, &TShapeBrush::SetStyle);
    }
    {
        auto b = RegisterClass<TItemStrings, TPersistent>(reg, "TItemStrings");
        // A Strings value arrives whole and replaces all lines through SetLines.
        b.StoredValue("Strings",
                      [](TItemStrings& s, TValueReader& r) { s.SetLines(r.ReadStrings()); });
    }
    {
        auto b = RegisterClass<TSizeConstraints, TPersistent>(reg, "TSizeConstraints");
        // Plain field member pointers serve as both the getter and the setter.
        b.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::MaxHeight);
        b.Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::MaxWidth);
        b.Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::MinHeight);
        b.Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::MinWidth);
    }
}

void RegisterControlBases(TClassRegistry& reg) {
    {
        // Properties registered on TControl apply to every control class registered below.
        auto b = RegisterClass<TControl, TComponent>(reg, "TControl", false);
        b.Integer("Left", &TControl::Left, &TControl::SetLeft);
        b.Integer("Top", &TControl::Top, &TControl::SetTop);
        b.Integer("Width", &TControl::Width, &TControl::SetWidth);
        b.Integer("Height", &TControl::Height, &TControl::SetHeight);
        b.Enumeration("Align", kAlignNames, &TControl::Align, &TControl::SetAlign);
        b.Set("Anchors", {"akLeft", "akTop", "akRight", "akBottom"}, &TControl::Anchors,
              &TControl::SetAnchors);
        b.Boolean("Visible", &TControl::Visible, &TControl::SetVisible);
        b.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled);
        b.Integer("Color", &TControl::Color, &TControl::SetColor, &ColorIdents());
        b.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
        // A Font object that is read is copied into the control with SetFont; a null result leaves
        // the control's font as it was.
        b.Object<TFont>("Font", &TControl::Font, [](TControl& c, TFont* font) {
            if (font != nullptr) {
                c.SetFont(*font);
            }
        });
        b.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
        b.String("Caption", &TControl::Caption, &TControl::SetCaption);
        b.String("Hint", &TControl::Hint, &TControl::SetHint);
        b.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
        b.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
        b.Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, &CursorIdents());
        b.Object<TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
        // There is no setter, and every control returns the shared constraints object.
        b.Object<TSizeConstraints>(
            "Constraints", [](TControl&) { return &IgnoredConstraints(); }, nullptr);
        {
            // DragCursor keeps the cursor identifier table even though it is ignored, like the
            // live Cursor property above it.
            auto [get, set] = Ignored<TControl, int>();
            b.Integer("DragCursor", get, set, &CursorIdents());
        }
        IgnoreEnumeration<TControl>(b, "DragKind", {"dkDrag", "dkDock"});
        IgnoreEnumeration<TControl>(b, "DragMode", {"dmManual", "dmAutomatic"});
        IgnoreInteger<TControl>(b, "HelpContext");
        IgnoreEnumeration<TControl>(
            b, "BiDiMode",
            {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
        IgnoreBoolean<TControl>(b, "ParentBiDiMode");
        b.Event<void(TComponent*)>("OnClick", &TControl::OnClick);
        b.Event<void(TComponent*)>("OnDblClick", &TControl::OnDblClick);
        b.Event<void(TComponent*, TMouseButton, TShiftState, int, int)>("OnMouseDown",
                                                                        &TControl::OnMouseDown);
        b.Event<void(TComponent*, TShiftState, int, int)>("OnMouseMove", &TControl::OnMouseMove);
        b.Event<void(TComponent*, TMouseButton, TShiftState, int, int)>("OnMouseUp",
                                                                        &TControl::OnMouseUp);
        b.Event<void(TComponent*)>("OnResize", &TControl::OnResize);
        // IsControl has no effect here; its value is read and dropped.
        b.StoredValue("IsControl", [](TControl&, TValueReader& r) { r.ReadBoolean(); });
        // A control read inside another component becomes its child. A parent that is not a
        // TWinControl aborts loading with EReadError, naming the control.
        b.ParentHook([](TControl& control, TComponent& parent) {
            auto* win = dynamic_cast<TWinControl*>(&parent);
            if (win == nullptr) {
                throw EReadError("Control " + control.Name() + " has no parent window");
            }
            control.SetParent(win);
        });
    }
    {
        auto b = RegisterClass<TWinControl, TControl>(reg, "TWinControl", false);
        b.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
        b.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
        // Ctl3D flags are accepted and have no effect.
        IgnoreBoolean<TWinControl>(b, "Ctl3D");
        IgnoreBoolean<TWinControl>(b, "ParentCtl3D");
        b.Event<void(TComponent*, std::uint16_t&, TShiftState)>("OnKeyDown",
                                                                &TWinControl::OnKeyDown);
        b.Event<void(TComponent*, char16_t&)>("OnKeyPress", &TWinControl::OnKeyPress);
        b.Event<void(TComponent*, std::uint16_t&, TShiftState)>("OnKeyUp", &TWinControl::OnKeyUp);
        b.Event<void(TComponent*)>("OnEnter", &TWinControl::OnEnter);
        b.Event<void(TComponent*)>("OnExit", &TWinControl::OnExit);
    }
    // These two have no properties of their own; the concrete controls below derive from them.
    RegisterClass<TGraphicControl, TControl>(reg, "TGraphicControl", false);
    RegisterClass<TCustomControl, TWinControl>(reg, "TCustomControl", false);
}

void RegisterForm(TClassRegistry& reg) {
    auto b = RegisterClass<TForm, TWinControl>(reg, "TForm", false);
    b.Enumeration("BorderStyle",
                  {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
                  &TForm::BorderStyle, &TForm::SetBorderStyle);
    b.Enumeration("FormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"},
                  &TForm::FormStyle, &TForm::SetFormStyle);
    b.Enumeration("WindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, &TForm::WindowState,
                  &TForm::SetWindowState);
    b.Enumeration("Position",
                  {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                   "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                  &TForm::Position, &TForm::SetPosition);
    // Client sizes go through the form's own setters rather than Width and Height.
    b.Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
    b.Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
    b.Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview);
    b.Object<TMainMenu>("Menu", &TForm::Menu, &TForm::SetMenu);
    // There is no setter, so the reader has only the Icon object the getter returns.
    b.Object<TPicture>("Icon", &TForm::Icon, nullptr);
    // BorderIcons always reads back as the fixed set value 7, and any stored set is dropped.
    b.Set(
        "BorderIcons", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"},
        [](TForm&) { return std::uint32_t{7}; }, [](TForm&, std::uint32_t) {});
    IgnoreBoolean<TForm>(b, "OldCreateOrder");
    IgnoreBoolean<TForm>(b, "Scaled");
    IgnoreBoolean<TForm>(b, "AutoScroll");
    {
        // PixelsPerInch reads back as DefaultPixelsPerInch rather than 0, and stored values are
        // dropped.
        auto [get, set] = Ignored<TForm, int>(DefaultPixelsPerInch);
        b.Integer("PixelsPerInch", get, set);
    }
    // TextHeight and IgnoreFontProperty are read and discarded.
    b.StoredValue("TextHeight", [](TForm&, TValueReader& r) { r.ReadInteger(); });
    b.StoredValue("IgnoreFontProperty", [](TForm&, TValueReader& r) { r.ReadBoolean(); });
    b.Event<void(TComponent*)>("OnCreate", &TForm::OnCreate);
    b.Event<void(TComponent*)>("OnDestroy", &TForm::OnDestroy);
    b.Event<void(TComponent*, TCloseAction&)>("OnClose", &TForm::OnClose);
    b.Event<void(TComponent*, bool&)>("OnCloseQuery", &TForm::OnCloseQuery);
    b.Event<void(TComponent*)>("OnShow", &TForm::OnShow);
    b.Event<void(TComponent*)>("OnHide", &TForm::OnHide);
    b.Event<void(TComponent*)>("OnActivate", &TForm::OnActivate);
    b.Event<void(TComponent*)>("OnDeactivate", &TForm::OnDeactivate);
}

void RegisterMenus(TClassRegistry& reg) {
    {
        auto b = RegisterClass<TMenuItem, TComponent>(reg, "TMenuItem");
        b.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
        b.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
        b.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
        b.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
        b.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
        b.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
        // Shortcuts, grouping, help context, radio, default and auto-check flags are all accepted
        // without effect.
        IgnoreInteger<TMenuItem>(b, "ShortCut");
        IgnoreInteger<TMenuItem>(b, "GroupIndex");
        IgnoreInteger<TMenuItem>(b, "HelpContext");
        IgnoreBoolean<TMenuItem>(b, "RadioItem");
        IgnoreBoolean<TMenuItem>(b, "Default");
        IgnoreBoolean<TMenuItem>(b, "AutoCheck");
        b.Event<void(TComponent*)>("OnClick", &TMenuItem::OnClick);
        // An item read directly inside a menu joins the menu's Items. One read inside another item
        // is added to that item. Anything else aborts loading with EReadError.
        b.ParentHook([](TMenuItem& item, TComponent& parent) {
            if (auto* menu = dynamic_cast<TMenu*>(&parent)) {
                menu->Items()->Add(&item);
            } else if (auto* owner = dynamic_cast<TMenuItem*>(&parent)) {
                owner->Add(&item);
            } else {
                throw EReadError("Menu item " + item.Name() + " is not inside a menu");
            }
        });
    }
    {
        auto b = RegisterClass<TMenu, TComponent>(reg, "TMenu", false);
        // Images always reads as null and stored references are dropped, so menus get no image
        // list from a stream.
        b.Object<TImageList>(
            "Images", [](TMenu&) -> TImageList* { return nullptr; }, [](TMenu&, TImageList*) {});
        IgnoreBoolean<TMenu>(b, "OwnerDraw");
        IgnoreEnumeration<TMenu>(b, "AutoHotkeys", {"maAutomatic", "maManual", "maParent"});
        IgnoreEnumeration<TMenu>(b, "AutoLineReduction", {"maAutomatic", "maManual", "maParent"});
    }
    // TMainMenu adds nothing beyond TMenu.
    RegisterClass<TMainMenu, TMenu>(reg, "TMainMenu");
    {
        auto b = RegisterClass<TPopupMenu, TMenu>(reg, "TPopupMenu");
        // AutoPopup is the only popup setting that takes effect; Alignment is dropped.
        b.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
        IgnoreEnumeration<TPopupMenu>(b, "Alignment", {"paLeft", "paRight", "paCenter"});
        b.Event<void(TComponent*)>("OnPopup", &TPopupMenu::OnPopup);
    }
}

void RegisterStandardControls(TClassRegistry& reg) {
    {
        auto b = RegisterClass<TStatusPanel, TPersistent>(reg, "TStatusPanel");
        b.String("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
        b.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
        b.Enumeration("Alignment", kAlignmentNames, &TStatusPanel::Alignment,
                      &TStatusPanel::SetAlignment);
        b.Enumeration("Bevel", {"pbNone", "pbLowered", "pbRaised"}, &TStatusPanel::Bevel,
                      &TStatusPanel::SetBevel);
        IgnoreEnumeration<TStatusPanel>(b, "Style", {"psText", "psOwnerDraw"});
    }
    {
        auto b = RegisterClass<TStatusPanels, TPersistent>(reg, "TStatusPanels");
        // Panels are read as a collection through Clear and Add rather than as named properties.
        b.Collection(&TStatusPanels::Clear, &TStatusPanels::Add);
    }
    {
        auto b = RegisterClass<TStatusBar, TWinControl>(reg, "TStatusBar");
        // There is no setter; the reader has only the Panels object returned by the getter.
        b.Object<TStatusPanels>("Panels", &TStatusBar::Panels, nullptr);
        b.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
        b.String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
        b.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip);
        IgnoreBoolean<TStatusBar>(b, "UseSystemFont");
        IgnoreBoolean<TStatusBar>(b, "AutoHint");
    }
    {
        auto b = RegisterClass<TImageList, TComponent>(reg, "TImageList");
        b.Integer("Width", &TImageList::Width, &TImageList::SetWidth);
        b.Integer("Height", &TImageList::Height, &TImageList::SetHeight);
        b.Integer("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, &ColorIdents());
        {
            // BlendColor reads back as clNone and takes colour identifiers, but any stored value
            // is dropped.
            auto [get, set] = Ignored<TImageList, int>(static_cast<int>(clNone));
            b.Integer("BlendColor", get, set, &ColorIdents());
        }
        IgnoreEnumeration<TImageList>(b, "DrawingStyle",
                                      {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"});
        IgnoreEnumeration<TImageList>(b, "ImageType", {"itImage", "itMask"});
        IgnoreBoolean<TImageList>(b, "Masked");
        IgnoreBoolean<TImageList>(b, "ShareImages");
        IgnoreInteger<TImageList>(b, "AllocBy");
        // Images drawn at design time; the viewer fills its lists in code.
        b.StoredValue("Bitmap", [](TImageList&, TValueReader& r) { r.ReadBinary(); });
    }
    {
        auto b = RegisterClass<TListBox, TWinControl>(reg, "TListBox");
        // Items has a getter only, as do the RadioGroup Items, Image Picture and Shape Brush and
        // Pen below.
        b.Object<TItemStrings>("Items", &TListBox::ItemStrings, nullptr);
        b.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
        b.Boolean("Sorted", &TListBox::Sorted, &TListBox::SetSorted);
        b.Enumeration("BorderStyle", kBorderStyleNames, &TListBox::BorderStyle,
                      &TListBox::SetBorderStyle);
        // Multi-column, multi-select and owner-draw settings are accepted and ignored.
        IgnoreInteger<TListBox>(b, "Columns");
        IgnoreBoolean<TListBox>(b, "IntegralHeight");
        IgnoreBoolean<TListBox>(b, "MultiSelect");
        IgnoreBoolean<TListBox>(b, "ExtendedSelect");
        IgnoreEnumeration<TListBox>(b, "Style",
                                    {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable",
                                     "lbVirtual", "lbVirtualOwnerDraw"});
    }
    {
        auto b = RegisterClass<TRadioGroup, TWinControl>(reg, "TRadioGroup");
        b.Object<TItemStrings>("Items", &TRadioGroup::ItemStrings, nullptr);
        b.Integer("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex);
        b.Integer("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns);
    }
    {
        auto b = RegisterClass<TCheckBox, TWinControl>(reg, "TCheckBox");
        b.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
        // Both Checked and State are registered, each through its own setter.
        b.Enumeration("State", {"cbUnchecked", "cbChecked", "cbGrayed"}, &TCheckBox::State,
                      &TCheckBox::SetState);
        b.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
        // Only the two justify names are accepted here, unlike kAlignmentNames, which also has
        // taCenter.
        b.Enumeration("Alignment", {"taLeftJustify", "taRightJustify"}, &TCheckBox::Alignment,
                      &TCheckBox::SetAlignment);
    }
    {
        auto b = RegisterClass<TLabel, TGraphicControl>(reg, "TLabel");
        b.Enumeration("Alignment", kAlignmentNames, &TLabel::Alignment, &TLabel::SetAlignment);
        b.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
        b.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
        b.Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
        b.Enumeration("Layout", {"tlTop", "tlCenter", "tlBottom"}, &TLabel::Layout,
                      &TLabel::SetLayout);
        b.Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
        // FocusControl reads as null and is dropped.
        b.Object<TWinControl>(
            "FocusControl", [](TLabel&) -> TWinControl* { return nullptr; },
            [](TLabel&, TWinControl*) {});
    }
    {
        auto b = RegisterClass<TButton, TWinControl>(reg, "TButton");
        b.Boolean("Default", &TButton::Default, &TButton::SetDefault);
        b.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel);
        // ModalResult is stored as a plain integer with no identifier table.
        b.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
    }
    {
        auto b = RegisterClass<TSpeedButton, TGraphicControl>(reg, "TSpeedButton");
        b.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
        // The setter is SetGlyph, which copies with Assign, so the button keeps its own bitmap.
        b.Object<TBitmap>("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
        b.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs);
        b.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
        // SetDown keeps Down false while GroupIndex is 0, so Down takes effect only if GroupIndex
        // is already set when it is applied.
        b.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
        b.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
        b.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing);
        // Margin, Transparent and Layout are dropped; PaintHandle always places the glyph to the
        // left of the caption.
        IgnoreInteger<TSpeedButton>(b, "Margin");
        IgnoreBoolean<TSpeedButton>(b, "Transparent");
        IgnoreEnumeration<TSpeedButton>(
            b, "Layout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
    }
    {
        auto b = RegisterClass<TImage, TGraphicControl>(reg, "TImage");
        b.Object<TPicture>("Picture", &TImage::Picture, nullptr);
        b.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch);
        b.Boolean("Center", &TImage::Center, &TImage::SetCenter);
        b.Boolean("Proportional", &TImage::Proportional, &TImage::SetProportional);
        b.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent);
        b.Boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
        // IncrementalDisplay is accepted and ignored.
        IgnoreBoolean<TImage>(b, "IncrementalDisplay");
    }
    {
        auto b = RegisterClass<TShape, TGraphicControl>(reg, "TShape");
        b.Enumeration(
            "Shape",
            {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"},
            &TShape::Shape, &TShape::SetShape);
        b.Object<TShapeBrush>("Brush", &TShape::Brush, nullptr);
        b.Object<TShapePen>("Pen", &TShape::Pen, nullptr);
    }
    {
        auto b = RegisterClass<TBevel, TGraphicControl>(reg, "TBevel");
        // The bevel shape names include bsSpacer, which kBevelCutNames does not have.
        b.Enumeration("Shape",
                      {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                       "bsSpacer"},
                      &TBevel::Shape, &TBevel::SetShape);
        b.Enumeration("Style", {"bsLowered", "bsRaised"}, &TBevel::Style, &TBevel::SetStyle);
    }
    {
        auto b = RegisterClass<TSplitter, TGraphicControl>(reg, "TSplitter");
        // MinSize goes through SetMinSize, which raises values below 1 to 1.
        b.Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize);
        b.Boolean("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
        // AutoSnap and ResizeStyle are ignored; MoveBy always resizes immediately.
        IgnoreBoolean<TSplitter>(b, "AutoSnap");
        IgnoreEnumeration<TSplitter>(b, "ResizeStyle",
                                     {"rsNone", "rsLine", "rsUpdate", "rsPattern"});
        b.Event<void(TComponent*)>("OnMoved", &TSplitter::OnMoved);
    }
    {
        // Not for templates by themselves; the skinned panel derives from it.
        auto b = RegisterClass<TPanel, TCustomControl>(reg, "TPanel", false);
        b.Enumeration("Alignment", kAlignmentNames, &TPanel::Alignment, &TPanel::SetAlignment);
        b.Enumeration("BevelInner", kBevelCutNames, &TPanel::BevelInner, &TPanel::SetBevelInner);
        b.Enumeration("BevelOuter", kBevelCutNames, &TPanel::BevelOuter, &TPanel::SetBevelOuter);
        b.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
        b.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
        b.Enumeration("BorderStyle", kBorderStyleNames, &TPanel::BorderStyle,
                      &TPanel::SetBorderStyle);
        // FullRepaint is accepted and ignored.
        IgnoreBoolean<TPanel>(b, "FullRepaint");
    }
}

} // namespace

void RegisterStandardClasses(TClassRegistry& registry) {
    // Registration happens at most once per registry: finding TControl, which RegisterControlBases
    // adds, ends the call early.
    if (registry.Find("TControl") != nullptr) {
        return;
    }
    // The groups run so that each class comes after its base: TGraphic before TBitmap, TControl
    // before every control, and TMenu before TMainMenu and TPopupMenu.
    RegisterGraphics(registry);
    RegisterControlBases(registry);
    RegisterForm(registry);
    RegisterMenus(registry);
    RegisterStandardControls(registry);
}

void RegisterStandardClasses() {
    // Registers into the registry that ClassRegistry() returns.
    RegisterStandardClasses(ClassRegistry());
}

} // namespace qv
