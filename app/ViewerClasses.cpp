// The classes a book's window template may name, and the main window's published methods
// that its event properties may bind to.

#include "app/OneInstance.h"
#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "flash/FlashControl.h"
#include "navpane/NavPaneClasses.h"
#include "platform/ClassRegistry.h"
#include "platform/StandardClasses.h"

namespace qv {

// Registration happens only once: a registry that already knows TFrmMain is left as it is. The
// standard classes are added only when TForm is missing. Every other class the window may use is
// registered before TFrmMain, which is registered as derived from TForm.
void RegisterViewerClasses(TClassRegistry& registry) {
    if (registry.FindType(typeid(TFrmMain)) != nullptr) {
        return;
    }
    if (registry.FindType(typeid(TForm)) == nullptr) {
        RegisterStandardClasses(registry);
    }
    RegisterNavPaneClasses(registry);
    RegisterFrameViewer(registry);
    RegisterOneInstance(registry);
    RegisterFlashControl(registry);
    auto main = RegisterClass<TFrmMain, TForm>(registry, "TFrmMain", false);
    // Each string is the name a template's event property uses to bind to the member. Renaming a
    // string therefore breaks any template that uses the old name.
    main.Method("FormCreate", &TFrmMain::FormCreate);
    main.Method("FormDestroy", &TFrmMain::FormDestroy);
    main.Method("CloseSplashForm", &TFrmMain::CloseSplashForm);
    main.Method("CommandButtonClick", &TFrmMain::CommandButtonClick);
    main.Method("OpenFile", &TFrmMain::OpenFile);
    main.Method("CloseFile", &TFrmMain::CloseFile);
    main.Method("ConnectMainForm", &TFrmMain::ConnectMainForm);
    main.Method("ExecCommand", &TFrmMain::ExecCommand);
    // Lang and GetDataType are published through lambdas that spell out the exact signature,
    // rather than through a member pointer.
    main.MethodAs<std::string(const std::string&)>(
        "Lang", [](TFrmMain& form, const std::string& key) { return form.Lang(key); });
    main.Method("MessBox", &TFrmMain::MessBox);
    main.Method("PlayWAV", &TFrmMain::PlayWAV);
    main.Method("ContentTreeChange", &TFrmMain::ContentTreeChange);
    main.Method("KeywordListClick", &TFrmMain::KeywordListClick);
    main.Method("SearchListClick", &TFrmMain::SearchListClick);
    main.Method("keywordmenuClick", &TFrmMain::keywordmenuClick);
    main.Method("freekeywordmenu", &TFrmMain::freekeywordmenu);
    main.Method("LoadTopic", &TFrmMain::LoadTopic);
    main.Method("SyncTopic", &TFrmMain::SyncTopic);
    main.MethodAs<std::uint8_t(const std::string&)>(
        "GetDataType",
        [](TFrmMain& form, const std::string& name) { return form.GetDataType(name); });
    main.Method("VIEWStreamRequest", &TFrmMain::VIEWStreamRequest);
    main.Method("VIEWImageRequest", &TFrmMain::VIEWImageRequest);
    main.Method("VIEWHistoryChange", &TFrmMain::VIEWHistoryChange);
    main.Method("EnableControl", &TFrmMain::EnableControl);
    main.Method("VIEWHotSpotTargetClick", &TFrmMain::VIEWHotSpotTargetClick);
    main.Method("VIEWHotSpotTargetCovered", &TFrmMain::VIEWHotSpotTargetCovered);
    main.Method("VIEWMenuPopup", &TFrmMain::VIEWMenuPopup);
    main.Method("VIEWMenuClick", &TFrmMain::VIEWMenuClick);
    main.Method("VIEWKeyDown", &TFrmMain::VIEWKeyDown);
    main.Method("ExecuteScript", &TFrmMain::ExecuteScript);
    main.Method("VIEWPanelCreate", &TFrmMain::VIEWPanelCreate);
    main.Method("VIEWPanelPrint", &TFrmMain::VIEWPanelPrint);
    main.Method("VIEWMouseDown", &TFrmMain::VIEWMouseDown);
    main.Method("VIEWMouseMove", &TFrmMain::VIEWMouseMove);
    main.Method("VIEWMouseUp", &TFrmMain::VIEWMouseUp);
    main.Method("VIEWObjectClick", &TFrmMain::VIEWObjectClick);
    main.Method("VIEWFormSubmit", &TFrmMain::VIEWFormSubmit);
    main.Method("OneInstanceInstanceStarted", &TFrmMain::OneInstanceInstanceStarted);
}

} // namespace qv
