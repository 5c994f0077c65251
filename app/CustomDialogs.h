#pragma once
// The viewer's own message and input dialogs, whose button captions come from the book's
// language table rather than from the platform. Both are laid out in dialog units of
// their font (DialogLayout.h).
//
// A test (or a headless run) installs a handler that answers in place of the user.

#include "app/DialogLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class TForm;
class TFont;

int CustomMessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                     TMsgDlgButtons buttons, const std::vector<std::string>& captions,
                     int helpContext);
// A non-negative x or y replaces the centred position.
int CustomMessageDlgPos(const std::string& caption, const std::string& message, TMsgDlgType type,
                        TMsgDlgButtons buttons, const std::vector<std::string>& captions,
                        int helpContext, int x, int y, const std::string& helpFile);
// True when the first button was pressed; `value` then holds the text typed.
bool CustomInputQuery(const std::string& caption, const std::string& prompt,
                      const std::vector<std::string>& captions, bool masked, std::string& value);

// The dialog forms themselves, built but not shown (for showing, and for tests).
std::unique_ptr<TForm> CreateMessageDialog(const std::string& caption, const std::string& message,
                                           TMsgDlgType type, TMsgDlgButtons buttons,
                                           const std::vector<std::string>& captions);
std::unique_ptr<TForm> CreateInputDialog(const std::string& caption, const std::string& prompt,
                                         const std::vector<std::string>& captions, bool masked,
                                         const std::string& value);

// Dialog units of a font: average width of the 52 ASCII letters, and their height.
TDialogUnits DialogUnitsOf(const TFont& font);

struct TDialogRequest {
    bool Input = false;
    std::string Caption;
    std::string Text; // message or prompt
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    TMsgDlgButtons Buttons = 0;
    std::vector<std::string> Captions;
    bool Masked = false;
};
struct TDialogAnswer {
    int ModalResult = mrCancel; // message dialogs
    std::optional<std::string> Value; // input dialogs: the text accepted, or none for cancel
};
using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest&)>;
TDialogHandler SetDialogHandler(TDialogHandler handler);

} // namespace qv
