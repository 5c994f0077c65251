/*
 * Turns measured text and caption sizes into pixel geometry for the message and input dialogs,
 * converting every fixed size from dialog units through TDialogUnits. LayoutMessageDialog sizes
 * the icon-and-text block and the button row, takes the wider of the two, and centres the row
 * beneath, asking DefaultButtonOf, CancelButtonOf and ModalResultOf about each button it places.
 */
#include "app/DialogLayout.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

int ModalResultOf(TMsgDlgBtn button) {
    // Indexed by the enum's value, so entries follow TMsgDlgBtn order; mbHelp, the last, gives
    // mrNone.
    static constexpr int results[kButtonKinds] = {mrYes,   mrNo,    mrOk,    mrCancel,
                                                  mrAbort, mrRetry, mrIgnore, mrAll,
                                                  mrNoToAll, mrYesToAll, mrNone};
    return results[static_cast<int>(button)];
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
    if (buttons & ButtonBit(TMsgDlgBtn::mbOK)) {
        return TMsgDlgBtn::mbOK;
    }
    if (buttons & ButtonBit(TMsgDlgBtn::mbYes)) {
        return TMsgDlgBtn::mbYes;
    }
    return TMsgDlgBtn::mbRetry;
}

TMsgDlgBtn CancelButtonOf(TMsgDlgButtons buttons) {
    if (buttons & ButtonBit(TMsgDlgBtn::mbCancel)) {
        return TMsgDlgBtn::mbCancel;
    }
    if (buttons & ButtonBit(TMsgDlgBtn::mbNo)) {
        return TMsgDlgBtn::mbNo;
    }
    return TMsgDlgBtn::mbOK;
}

TMessageDialogLayout LayoutMessageDialog(const TMessageDialogInput& in) {
    const TDialogUnits& u = in.Units;
    const int hMargin = u.H(8);
    const int vMargin = u.V(8);
    const int hSpacing = u.H(10);
    const int vSpacing = u.V(10);
    const int buttonWidth = u.H(50);
    const int buttonHeight = u.V(14);
    const int buttonSpacing = u.H(4);

    TMessageDialogLayout out;
    out.HasIcon = in.Type != TMsgDlgType::mtCustom;
    int iconTextWidth = in.TextWidth;
    int iconTextHeight = in.TextHeight;
    if (out.HasIcon) {
        iconTextWidth += hSpacing + 32;
        iconTextHeight = std::max(iconTextHeight, 32);
    }

    std::vector<int> widths;
    std::size_t captionIndex = 0;
    // Captions and widths are taken one per present button, so the index counts present buttons,
    // not bits; a missing width counts as zero.
    for (int bit = 0; bit < kButtonKinds; ++bit) {
        if (!(in.Buttons & (1u << bit))) {
            continue;
        }
        const int captionWidth =
            captionIndex < in.CaptionWidths.size() ? in.CaptionWidths[captionIndex] : 0;
        // At least 50 units, else the caption plus 16 units of padding: with Cx = 8, 50 units is
        // 100 px and a 30 px caption needs 62, so the button stays 100.
        widths.push_back(std::max(buttonWidth, captionWidth + 4 * buttonSpacing));
        ++captionIndex;
    }
    int groupWidth = 0;
    for (int w : widths) {
        groupWidth += w;
    }
    if (!widths.empty()) {
        groupWidth += (static_cast<int>(widths.size()) - 1) * buttonSpacing;
    }

    out.ClientWidth = std::max(iconTextWidth, groupWidth) + 2 * hMargin;
    out.ClientHeight = iconTextHeight + buttonHeight + vSpacing + 2 * vMargin;
    out.Icon = {hMargin, vMargin, 32, 32};
    // The offset iconTextWidth - TextWidth is the icon plus its gap, or zero without an icon.
    out.Message = {iconTextWidth - in.TextWidth + hMargin, vMargin, in.TextWidth, in.TextHeight};

    const TMsgDlgBtn def = DefaultButtonOf(in.Buttons);
    const TMsgDlgBtn cancel = CancelButtonOf(in.Buttons);
    // Two 100 px buttons and an 8 px gap make 208; a 200 px message beside the icon makes 252, so
    // with 16 px margins the client is 284 and the row starts at (284 - 208) / 2 = 38.
    int left = (out.ClientWidth - groupWidth) / 2;
    const int top = iconTextHeight + vMargin + vSpacing;
    std::size_t index = 0;
    for (int bit = 0; bit < kButtonKinds; ++bit) {
        if (!(in.Buttons & (1u << bit))) {
            continue;
        }
        const auto kind = static_cast<TMsgDlgBtn>(bit);
        TDialogButtonPlace place{kind,
                                 index < in.Captions.size() ? in.Captions[index] : std::string(),
                                 {left, top, widths[index], buttonHeight},
                                 ModalResultOf(kind)};
        place.IsDefault = kind == def;
        place.IsCancel = kind == cancel;
        out.Buttons.push_back(place);
        left += widths[index] + buttonSpacing;
        ++index;
    }
    return out;
}

TInputDialogLayout LayoutInputDialog(const TDialogUnits& u, int editHeight) {
    TInputDialogLayout out;
    out.ClientWidth = u.H(180);
    out.ClientHeight = u.V(63);
    out.PromptLeft = u.H(8);
    out.PromptTop = u.V(8);
    out.Edit = {u.H(8), u.V(19), u.H(164), editHeight};
    // Two 50-unit buttons with a 4-unit gap span 38 to 142 of 180 units, leaving 38 on each side.
    out.Accept = {u.H(38), u.V(41), u.H(50), u.V(14)};
    out.Cancel = {u.H(92), u.V(41), u.H(50), u.V(14)};
    return out;
}

} // namespace qv
