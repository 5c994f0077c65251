// Form buttons in topics that act as links. A book cannot run scripts, so a button whose
// onclick text sets the page address is turned into a submit button of its form with
// that address as the action; the submit then arrives here and goes where a link would.

#include "app/uQVviewMain.h"
#include "engine/layout/FormControls.h"
#include "engine/parse/UrlHelpers.h"

namespace qv {

namespace {

constexpr std::string_view kGoToAddress = "self.location.href=";

// The address of "self.location.href='topic.htm'": what lies between the quote after
// "=" and the closing quote, or nothing when the text is too short to hold one.
std::string AddressOfOnClick(const std::string& onClick) {
    const std::size_t start = kGoToAddress.size() + 1;
    if (onClick.size() <= start) {
        return {};
    }
    return onClick.substr(start, onClick.size() - start - 1);
}

} // namespace

void TFrmMain::VIEWObjectClick(TComponent*, TFormControlObj* obj, const std::string& onClick) {
    auto* button = dynamic_cast<TButtonFormControlObj*>(obj);
    if (button == nullptr || button->Kind == TFormControlKind::Browse || button->Form == nullptr ||
        LowerAscii(onClick.substr(0, kGoToAddress.size())) != kGoToAddress) {
        return;
    }
    // The button's own click handling goes on after this and submits the form.
    button->Kind = TFormControlKind::Submit;
    button->Form->Action = AddressOfOnClick(onClick);
}

void TFrmMain::VIEWFormSubmit(TComponent* sender, const std::string& action,
                              const std::string& target, const std::string&, const std::string&,
                              const std::vector<std::string>&) {
    bool handled = false;
    VIEWHotSpotTargetClick(sender, target, action, handled);
    // The contents tree and the font-size commands follow the topic the form went to.
    if (!handled && LoadTopic(action)) {
        SyncTopic(action);
    }
}

} // namespace qv
