#pragma once
// Geometry of the viewer's own message and input dialogs. Sizes are given in dialog
// units derived from the dialog font (cx = average width of the 52 ASCII letters, cy =
// their height): a horizontal unit is cx/4 pixels, a vertical one cy/8, so the dialogs
// scale with their font. Measuring is the caller's job; this is the arithmetic.

#include "platform/ControlTypes.h"
#include "platform/IntMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

enum class TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button kinds by bit number in the button set.
enum class TMsgDlgBtn : std::uint8_t {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = std::uint16_t;
constexpr TMsgDlgButtons ButtonBit(TMsgDlgBtn b) {
    return static_cast<TMsgDlgButtons>(1u << static_cast<unsigned>(b));
}
inline constexpr int kButtonKinds = 11;

int ModalResultOf(TMsgDlgBtn button);


struct TDialogUnits {
    int Cx = 0;
    int Cy = 0;
    int H(int units) const { return MulDiv(units, Cx, 4); }
    int V(int units) const { return MulDiv(units, Cy, 8); }
};

// A placed control: position and size.
struct TBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBox&) const = default;
};

struct TDialogButtonPlace {
    TMsgDlgBtn Kind;
    std::string Caption;
    TBox Bounds;
    int ModalResult;
    bool IsDefault = false;
    bool IsCancel = false;
};

struct TMessageDialogLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    bool HasIcon = false;
    TBox Icon;
    TBox Message;
    std::vector<TDialogButtonPlace> Buttons;
};

struct TMessageDialogInput {
    TDialogUnits Units;
    TMsgDlgType Type = TMsgDlgType::mtError;
    TMsgDlgButtons Buttons = 0;
    std::vector<std::string> Captions;    // one per button present, in bit order
    std::vector<int> CaptionWidths;       // measured text width of each caption
    int TextWidth = 0;                    // wrapped message size, wrapped at screen width / 2
    int TextHeight = 0;
};

TMessageDialogLayout LayoutMessageDialog(const TMessageDialogInput& input);

// Which button Enter and Esc press: default OK, else Yes, else Retry; cancel Cancel,
// else No, else OK. Either may name an absent button, which then marks none.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons);
TMsgDlgBtn CancelButtonOf(TMsgDlgButtons buttons);

struct TInputDialogLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int PromptLeft = 0, PromptTop = 0;
    TBox Edit;
    TBox Accept;
    TBox Cancel;
    static constexpr int kMaxLength = 255;
};

TInputDialogLayout LayoutInputDialog(const TDialogUnits& units, int editHeight);

} // namespace qv
