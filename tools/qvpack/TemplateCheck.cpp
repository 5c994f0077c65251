#include "tools/qvpack/TemplateCheck.h"

#include "app/uQVviewMain.h"
#include "engine/view/FramView.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVPictureButton.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentReader.h"
#include "platform/SpeedButton.h"

#include <cstdlib>
#include <memory>
#include <span>

namespace qv::pack {
namespace {

// The window system connection the main window's controls need. A tool never shows a
// window, so it uses the off-screen platform unless the caller chose one.
void EnsureWindowSystem() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int argc = 1;
    static char name[] = "qvpack";
    static char* argv[] = {name, nullptr};
    Application().Initialize(argc, argv);
}

void AddKey(TTemplateFacts& facts, const std::string& text, const char* suffix) {
    if (!text.empty()) {
        facts.LanguageKeys.push_back(text + suffix);
    }
}

} // namespace

TTemplateFacts ProbeTemplate(std::string_view entry) {
    TTemplateFacts facts;
    EnsureWindowSystem();
    RegisterViewerClasses(ClassRegistry());
    auto form = std::make_unique<TFrmMain>(nullptr);
    try {
        ReadComponentRes(
            std::span(reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()), *form);
    } catch (const EClassNotFound& e) {
        facts.Problem = "unknown class " + e.ClassName();
        facts.UnknownName = e.ClassName();
        return facts;
    } catch (const std::exception& e) {
        facts.Problem = e.what();
        return facts;
    }
    facts.Readable = true;
    // As the binding walks them: every component but the first, which the viewer makes
    // itself before it reads the template (here there is none of that, so all count).
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        if (dynamic_cast<TFrameViewer*>(c) != nullptr) {
            facts.HasView = true;
        } else if (dynamic_cast<TQVPagecontrol*>(c) != nullptr) {
            facts.HasNavPane = true;
        } else if (auto* b = dynamic_cast<TButton*>(c)) {
            AddKey(facts, b->Hint(), ".hint");
            AddKey(facts, b->Caption(), ".caption");
        } else if (auto* s = dynamic_cast<TSpeedButton*>(c)) {
            AddKey(facts, s->Hint(), ".hint");
            AddKey(facts, s->Caption(), ".caption");
        } else if (auto* p = dynamic_cast<TQVPictureButton*>(c)) {
            AddKey(facts, p->Hint(), ".hint");
        }
    }
    return facts;
}

} // namespace qv::pack
