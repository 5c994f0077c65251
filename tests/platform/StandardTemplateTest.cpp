// Window templates that use the standard classes: the controls they create, where they
// go, the properties design tools store, and the handlers they name.

#include "platform/Bevel.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentReader.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/Picture.h"
#include "platform/RadioGroup.h"
#include "platform/Shape.h"
#include "platform/SpeedButton.h"
#include "platform/Splitter.h"
#include "platform/StandardClasses.h"
#include "platform/StatusBar.h"
#include "platform/TemplateText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace qv {
namespace {

// The form class the templates name, with two methods that templates bind to events by name.
class TTemplateForm : public TForm {
public:
    using TForm::TForm;
    // Records the Name of each sender, so the test sees which components' events were bound to
    // this method.
    void ButtonClick(TComponent* sender) { clicked.push_back(sender->Name()); }
    // Keeps the x of the last mouse press; the template binds it to the list's OnMouseDown.
    void ViewMouseDown(TComponent*, TMouseButton, TShiftState, int x, int) { lastX = x; }
    std::vector<std::string> clicked;
    int lastX = -1;
};

class StandardTemplateTest : public ::testing::Test {
protected:
    // The registry holds the standard classes plus TTemplateForm, with its methods under the names
    // the templates' event properties use. A template that names a method not listed here fails to
    // read.
    StandardTemplateTest() {
        RegisterStandardClasses(reg);
        auto b = RegisterClass<TTemplateForm, TForm>(reg, "TTemplateForm", false);
        b.Method("ButtonClick", &TTemplateForm::ButtonClick);
        b.Method("ViewMouseDown", &TTemplateForm::ViewMouseDown);
    }
    void Read(const std::string& text) {
        // The template's text is compiled to its binary form, which is then loaded into `form`,
        // creating the components it lists.
        const std::string bytes = CompileTemplateText(text);
        ReadComponentRes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, form,
                         reg);
    }
    template <class T> T* Find(const char* name) {
        // dynamic_cast gives null when the component found is not a T.
        return dynamic_cast<T*>(form.FindComponent(name));
    }

    TClassRegistry reg;
    TTemplateForm form{nullptr};
};

// A 2 x 1 pixel 24-bit BMP file (red, blue).
std::string TwoPixelBmp() {
    std::string bmp = {'B', 'M'};
    auto u32 = [&bmp](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    auto u16 = [&bmp](std::uint16_t v) {
        bmp += static_cast<char>(v & 0xFF);
        bmp += static_cast<char>(v >> 8);
    };
    // Each header value is written little-endian, in the order the BMP file and info headers lay
    // them out.
    u32(62);
    u32(0);
    u32(54);
    u32(40);
    u32(2);
    u32(1);
    u16(1);
    u16(24);
    u32(0);
    u32(8);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Each pixel is stored as blue, green, red, so two pixels take 6 bytes and the row is padded
    // to 8, a multiple of 4.
    bmp += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8); // red, blue, row padding
    return bmp;
}

// A bitmap's stored data: a 4-byte length, then the BMP file.
std::string WithLength(const std::string& bmp) {
    std::string data;
    // The length prefix is the BMP's size as a 4-byte little-endian number.
    const auto size = static_cast<std::uint32_t>(bmp.size());
    for (int i = 0; i < 4; ++i) {
        data += static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return data + bmp;
}

// Writes two upper-case hex digits per byte, the form the template text uses inside braces for
// binary data.
std::string Hex(const std::string& data) {
    std::string hex;
    char buf[3];
    for (unsigned char c : data) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        hex += buf;
    }
    return hex;
}

TEST_F(StandardTemplateTest, BuildsTheWindowFromATypicalTemplate) {
    // Picture.Data starts with the class name TBitmap after its one-byte length, followed by the
    // length-prefixed BMP. Glyph.Data holds the length-prefixed BMP alone.
    Read(R"(object FrmMain: TTemplateForm
  Left = 192
  Top = 107
  Width = 698
  Height = 367
  Caption = 'Q&V viewer'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 16
  object Panel: TStatusBar
    Left = 0
    Top = 301
    Width = 690
    Height = 19
    Panels = <
      item
        Width = 150
      end
      item
        Text = 'two'
        Width = 50
      end>
    SimplePanel = False
  end
  object GoBack: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Back'
    Hint = 'GoBack'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    OnClick = ButtonClick
  end
  object Title: TLabel
    Left = 100
    Top = 12
    Width = 60
    Height = 16
    Caption = '<%TITLE%>'
    Font.Style = [fsBold]
    ParentFont = False
    Transparent = True
  end
  object Kind: TRadioGroup
    Left = 8
    Top = 40
    Width = 185
    Height = 105
    Caption = 'Kind'
    ItemIndex = 1
    Items.Strings = (
      'one'
      'two')
    TabOrder = 1
  end
  object List: TListBox
    Left = 200
    Top = 40
    Width = 121
    Height = 97
    ItemHeight = 16
    Items.Strings = (
      'alpha'
      'beta')
    TabOrder = 2
    OnMouseDown = ViewMouseDown
  end
  object Check: TCheckBox
    Left = 330
    Top = 40
    Width = 97
    Height = 17
    Caption = 'Check'
    Checked = True
    State = cbChecked
    TabOrder = 3
  end
  object Logo: TImage
    Left = 330
    Top = 70
    Width = 105
    Height = 105
    Picture.Data = {)" +
         Hex("\x07TBitmap" + WithLength(TwoPixelBmp())) +
         R"(}
    Stretch = True
  end
  object Box: TShape
    Left = 440
    Top = 70
    Width = 65
    Height = 65
    Brush.Color = clYellow
    Pen.Width = 3
    Shape = stCircle
  end
  object Line: TBevel
    Left = 8
    Top = 150
    Width = 300
    Height = 2
    Shape = bsTopLine
  end
  object Print: TSpeedButton
    Left = 520
    Top = 8
    Width = 23
    Height = 22
    Flat = True
    Glyph.Data = {)" +
         Hex(WithLength(TwoPixelBmp())) + R"(}
    OnClick = ButtonClick
  end
  object Splitter1: TSplitter
    Left = 600
    Top = 0
    Width = 3
    Height = 301
    Align = alRight
  end
  object MainMenu1: TMainMenu
    Left = 16
    Top = 200
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
        OnClick = ButtonClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
    end
  end
  object Images: TImageList
    Left = 48
    Top = 200
  end
  object Popup: TPopupMenu
    Left = 80
    Top = 200
  end
end
)");
    EXPECT_EQ(form.Name(), "FrmMain");
    EXPECT_EQ(form.Caption(), "Q&V viewer");
    EXPECT_EQ(form.Width(), 698);
    EXPECT_EQ(form.Position(), poScreenCenter);
    EXPECT_EQ(form.Font()->Height(), -13);
    ASSERT_NE(form.Menu(), nullptr);
    EXPECT_EQ(form.Menu()->Items()->Count(), 1);
    EXPECT_EQ(form.Menu()->Items()->Items(0)->Count(), 2);
    // The second item under File has the dash caption, so it is a separator.
    EXPECT_TRUE(form.Menu()->Items()->Items(0)->Items(1)->IsLine());

    auto* status = Find<TStatusBar>("Panel");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Parent(), &form);
    EXPECT_EQ(status->PanelCount(), 2);
    EXPECT_EQ(status->Panel(1)->Text(), "two");
    EXPECT_EQ(status->Top() + status->Height(), form.ClientHeight());

    auto* back = Find<TButton>("GoBack");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ShowHint());
    // Clicking the button and the menu item both reach ButtonClick, the handler the template
    // names, in the order clicked.
    back->Click();
    Find<TMenuItem>("Exit1")->Click();
    EXPECT_EQ(form.clicked, (std::vector<std::string>{"GoBack", "Exit1"}));

    auto* title = Find<TLabel>("Title");
    EXPECT_FALSE(title->ParentFont());
    EXPECT_EQ(title->Font()->Style(), fsBold);
    EXPECT_EQ(title->Font()->Height(), -13); // the rest of the font came from the form

    auto* kind = Find<TRadioGroup>("Kind");
    EXPECT_EQ(kind->Items(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(kind->ItemIndex(), 1); // stored before its items, kept until loaded
    EXPECT_EQ(Find<TListBox>("List")->Count(), 2);
    EXPECT_TRUE(Find<TCheckBox>("Check")->Checked());

    auto* logo = Find<TImage>("Logo");
    EXPECT_EQ(logo->Picture()->Width(), 2);
    // With Stretch on, the two-pixel picture fills the whole 105 x 105 image control.
    EXPECT_EQ(logo->DestRect(), (TRect{0, 0, 105, 105}));
    EXPECT_EQ(Find<TShape>("Box")->Shape(), stCircle);
    EXPECT_EQ(Find<TShape>("Box")->Pen()->Width(), 3);
    EXPECT_EQ(Find<TSpeedButton>("Print")->Glyph()->Width(), 2);
    EXPECT_EQ(Find<TSplitter>("Splitter1")->Align(), alRight);
    EXPECT_EQ(Find<TBevel>("Line")->Shape(), bsTopLine);

    const std::string shot = ::testing::TempDir() + "/qv_template_form.png";
    ASSERT_TRUE(form.SaveScreenshot(shot));
    std::ifstream png(shot, std::ios::binary);
    char signature[4] = {};
    png.read(signature, 4);
    // Only the signature is checked: a PNG file starts with one byte followed by the letters PNG.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::remove(shot.c_str());
}

TEST_F(StandardTemplateTest, RejectsWhatTheToolkitDoesNotKnow) {
    // Reads the text into a fresh form and returns the message of the EReadError thrown, or an
    // empty string when reading succeeds.
    auto errorOf = [this](const std::string& text) -> std::string {
        TTemplateForm other(nullptr);
        const std::string bytes = CompileTemplateText(text);
        try {
            ReadComponentRes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                             other, reg);
        } catch (const EReadError& e) {
            return e.what();
        }
        return "";
    };
    // A known property of the registered form reads without error, so the nonempty results below
    // come from what each template adds.
    EXPECT_EQ(errorOf("object F: TTemplateForm\n  Caption = 'x'\nend\n"), "");
    // Panels and edits are toolkit classes, but not ones a template may create.
    EXPECT_NE(errorOf("object F: TTemplateForm\n  object P: TPanel\n  end\nend\n"), "");
    EXPECT_NE(errorOf("object F: TTemplateForm\n  object E: TEdit\n  end\nend\n"), "");
    // A property name the form does not have and a colour identifier that does not exist are both
    // read errors.
    EXPECT_NE(errorOf("object F: TTemplateForm\n  Colour = clRed\nend\n"), "");
    EXPECT_NE(errorOf("object F: TTemplateForm\n  Color = clNoSuchColour\nend\n"), "");
    // An event that names a method the form class did not register is refused.
    EXPECT_NE(errorOf("object F: TTemplateForm\n  object B: TButton\n    OnClick = Nothing\n"
                      "  end\nend\n"),
              "");
    // A control cannot sit inside a label.
    EXPECT_NE(errorOf("object F: TTemplateForm\n  object L: TLabel\n    object B: TButton\n"
                      "    end\n  end\nend\n"),
              "");
}

} // namespace
} // namespace qv
