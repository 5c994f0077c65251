// TFlashControl as a class a window template may name, with the properties and events
// a book can set.

#include "flash/FlashControl.h"
#include "platform/ClassRegistry.h"

namespace qv {

// Registration happens at most once per registry: if the type is already known, the function
// returns before adding anything, so a second call changes nothing.
void RegisterFlashControl(TClassRegistry& registry) {
    if (registry.FindType(typeid(TFlashControl)) != nullptr) {
        return;
    }
    // Registered under the name templates use, with TWinControl named as its base.
    auto b = RegisterClass<TFlashControl, TWinControl>(registry, "TFlashControl");
    b.String("Quality2", &TFlashControl::Quality2, &TFlashControl::SetQuality2);
    b.Integer("Quality", &TFlashControl::Quality, &TFlashControl::SetQuality);
    b.Boolean("Loop", &TFlashControl::Loop, &TFlashControl::SetLoop);
    b.Boolean("Playing", &TFlashControl::Playing, &TFlashControl::SetPlaying);
    b.Integer("FrameNum", &TFlashControl::FrameNum, &TFlashControl::SetFrameNum);
    // These plain fields pass the same member as both getter and setter, so templates read and
    // write them directly and the player never sees them.
    b.String("Movie", &TFlashControl::Movie, &TFlashControl::Movie);
    b.String("BGColor", &TFlashControl::BGColor, &TFlashControl::BGColor);
    b.String("FlashVars", &TFlashControl::FlashVars, &TFlashControl::FlashVars);
    b.String("Scale", &TFlashControl::Scale, &TFlashControl::Scale);
    b.String("SAlign", &TFlashControl::SAlign, &TFlashControl::SAlign);
    b.String("WMode", &TFlashControl::WMode, &TFlashControl::WMode);
    b.Boolean("Menu", &TFlashControl::Menu, &TFlashControl::Menu);
    // A null setter makes ReadyState read-only to templates; only the control's SetReadyState
    // changes it.
    b.Integer("ReadyState", &TFlashControl::ReadyState, nullptr);
    b.Event<void(TComponent*, int)>("OnReadyStateChange", &TFlashControl::OnReadyStateChange);
    b.Event<void(TComponent*, int)>("OnProgress", &TFlashControl::OnProgress);
    b.Event<void(TComponent*, const std::u16string&, const std::u16string&)>(
        "OnFSCommand", &TFlashControl::OnFSCommand);
}

} // namespace qv
